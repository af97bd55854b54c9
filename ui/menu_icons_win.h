// Icons for menus, the tray and status bars, loaded from files by the picture loader (an icon
// by number from an .ico, .exe or .dll file; other pictures become icons), and the 32-bit
// bitmap with alpha that a menu item shows.
#pragma once

#include <windows.h>

// Loads icon `number` (1-based; a negative number is a resource ID) of `file` at width x
// height. A picture that is not an icon is turned into one. Null when nothing could be loaded.
HICON LoadIconFromFile(const char* file, int number, int width, int height);

// The icon's size in pixels; false when it cannot be read.
bool GetIconSize(HICON icon, int* width, int* height);

// A 32-bit top-down bitmap with premultiplied alpha showing `icon` at width x height, for
// MIIM_BITMAP. Null on failure.
HBITMAP IconToAlphaBitmap(HICON icon, int width, int height);
