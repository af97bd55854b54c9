// The hidden main window: the program's anchor for timers, tray messages and the
// older-instance protocol. Its class "Quillstone" and its title are how a newer copy finds it.
#pragma once

#include <windows.h>

extern HINSTANCE g_instance;
extern HWND g_main_window;

// Private notifications an instance posts to an older copy's main window as WM_COMMNOTIFY.
constexpr WPARAM NotifyExitForReload = 0x406;
constexpr WPARAM NotifyExitReplaced = 0x407;

// Registers the window class and creates the hidden main window. False on failure.
[[nodiscard]] bool TryCreateMainWindow();
