// Where coordinates relative to the active window start, for the commands whose coordinate
// mode is relative.
#pragma once

#include <windows.h>

// The top-left corner of the active window; the screen's corner (0, 0) when no window is
// active or the active one is minimised.
inline POINT ActiveWindowOrigin() {
    HWND active = GetForegroundWindow();
    RECT rect;
    if (active && !IsIconic(active) && GetWindowRect(active, &rect))
        return POINT{rect.left, rect.top};
    return POINT{0, 0};
}
