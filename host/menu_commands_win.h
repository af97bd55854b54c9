// The commands of the main window's menu and accelerators and of the tray menu's standard
// items: open and views, help, Window Spy, reload, edit, suspend, pause, exit and the web
// site. Other menu commands belong to the script's own menus.
#pragma once

#include <windows.h>

// Carries out WM_COMMAND as the main window received it. A standard command (65300 to 65412)
// runs here; a command of a script menu is posted back as the menu message for the message
// loop to start its thread.
void RunMenuCommand(HWND window, WPARAM wparam, LPARAM lparam);

// The address "&Web Site" opens.
constexpr const char* ProductWebSite = "https://quillstone.example/";
