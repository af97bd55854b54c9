// The tray menu as the tray icon uses it.
#include "host/tray_menu_win.h"

#include "exec/error_reporting.h"
#include "ui/script_menu.h"
#include "ui/script_menu_win.h"

int TrayClickCount() { return TrayMenu().click_count; }

UINT TrayMenuDefaultItem() {
    ScriptMenu& tray = TrayMenu();
    if (tray.default_item)
        return tray.default_item->id;
    return tray.include_standard && g_main_window_allowed ? TrayOpenId : 0;
}

void ShowTrayMenu() { ShowScriptMenu(TrayMenu(), nullptr); }
