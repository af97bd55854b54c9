// The tray menu's standard items.
#include "host/tray_menu_win.h"

#include "host/error_reporting.h"
#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "host/pseudo_threads.h"
#include "host/thread_settings.h"

int g_tray_click_count = 2;

namespace {

HMENU BuildTrayMenu() {
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    if (g_main_window_allowed) {
        AppendMenuA(menu, MF_STRING, TrayOpenId, "&Open");
        SetMenuDefaultItem(menu, TrayOpenId, FALSE);
    }
    AppendMenuA(menu, MF_STRING | (g_hotkeys_suspended ? MF_CHECKED : 0), TraySuspendId, "&Suspend Hotkeys");
    AppendMenuA(menu, MF_STRING | (g_thread->paused ? MF_CHECKED : 0), TrayPauseId, "&Pause Script");
    AppendMenuA(menu, MF_STRING, TrayExitId, "E&xit");
    return menu;
}

// Only the foreground window's menus close when the user clicks elsewhere.
void TakeForeground() {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground)
        GetWindowThreadProcessId(foreground, &process);
    if (process == GetCurrentProcessId())
        return;
    if (!SetForegroundWindow(g_main_window)) {
        // A short pause serving messages lets the shell finish the click; no thread may start
        // in it, or the menu would open over whatever that thread shows.
        bool interruption_was_allowed = g_interruption_allowed;
        g_interruption_allowed = false;
        PumpMessages(10, PumpMode::ReturnAfterMessages);
        g_interruption_allowed = interruption_was_allowed;
        SetForegroundWindow(g_main_window);
    }
}

}  // namespace

UINT TrayMenuDefaultItem() { return g_main_window_allowed ? TrayOpenId : 0; }

void ShowTrayMenu() {
    HMENU menu = BuildTrayMenu();
    if (!menu)
        return;
    POINT position;
    GetCursorPos(&position);
    TakeForeground();
    g_popup_menu_showing = true;
    TrackPopupMenuEx(menu, TPM_LEFTBUTTON, position.x, position.y, g_main_window, nullptr);
    g_popup_menu_showing = false;
    DestroyMenu(menu);
    // Without this the menu may not close when the user clicks away from it.
    PostMessageA(g_main_window, WM_NULL, 0, 0);
    // The chosen item arrives as a posted WM_COMMAND: serve it now.
    PumpMessages(-1, PumpMode::ReturnAfterMessages);
}
