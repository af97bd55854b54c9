// Realising, updating and showing the script's menus as Windows menus.
#include "ui/script_menu_win.h"

#include <vector>

#include "exec/error_reporting.h"
#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "host/tray_menu_win.h"

namespace {

HMENU HandleOf(const ScriptMenu& menu) { return static_cast<HMENU>(menu.handle); }

// Items are addressed by position: a submenu item has no command ID of its own.
UINT PositionOf(const ScriptMenuItem& item) { return static_cast<UINT>(MenuItemPosition(item) - 1); }

using SetMenuInfoFunction = BOOL(WINAPI*)(HMENU, LPCMENUINFO);

SetMenuInfoFunction MenuInfoSetter() {
    static SetMenuInfoFunction setter = [] {
        HMODULE user32 = GetModuleHandleA("user32");
        return user32 ? reinterpret_cast<SetMenuInfoFunction>(
                            reinterpret_cast<void*>(GetProcAddress(user32, "SetMenuInfo")))
                      : nullptr;
    }();
    return setter;
}

void ApplyMenuInfo(const ScriptMenu& menu) {
    SetMenuInfoFunction set_menu_info = MenuInfoSetter();
    if (!set_menu_info || !menu.handle)
        return;
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND | MIM_STYLE;
    info.hbrBack = static_cast<HBRUSH>(menu.brush);
    // Item images take the check mark's place instead of adding a column of their own.
    info.dwStyle = MNS_CHECKORBMP;
    set_menu_info(HandleOf(menu), &info);
}

void AppendStandardItems(HMENU handle) {
    if (g_main_window_allowed)
        AppendMenuA(handle, MF_STRING, TrayOpenId, MessageText(Message::TrayOpenItem));
    AppendMenuA(handle, MF_STRING, TraySuspendId, MessageText(Message::TraySuspendItem));
    AppendMenuA(handle, MF_STRING, TrayPauseId, MessageText(Message::TrayPauseItem));
    AppendMenuA(handle, MF_STRING, TrayExitId, MessageText(Message::TrayExitItem));
}

void AppendItem(HMENU handle, ScriptMenuItem& item) {
    if (item.name.empty()) {
        AppendMenuA(handle, MF_SEPARATOR, 0, nullptr);
        return;
    }
    UINT flags = MF_STRING | (item.enabled ? 0 : MF_DISABLED | MF_GRAYED) | (item.checked ? MF_CHECKED : 0);
    UINT_PTR id = item.id;
    if (item.submenu) {
        if (HMENU submenu = RealiseMenu(*item.submenu, MenuKind::Popup)) {
            flags |= MF_POPUP;
            id = reinterpret_cast<UINT_PTR>(submenu);
        }
    }
    AppendMenuA(handle, flags, id, item.name.c_str());
    if (item.icon) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = static_cast<HBITMAP>(item.icon);
        SetMenuItemInfoA(handle, static_cast<UINT>(GetMenuItemCount(handle) - 1), TRUE, &info);
    }
}

void FillMenu(ScriptMenu& menu) {
    HMENU handle = HandleOf(menu);
    if (menu.include_standard)
        AppendStandardItems(handle);
    for (ScriptMenuItem* item = menu.first; item; item = item->next)
        AppendItem(handle, *item);
    ApplyDefaultItem(menu);
    ApplyMenuInfo(menu);
}

// Takes every item out without destroying the submenus they open.
void EmptyMenu(HMENU handle) {
    for (int count = GetMenuItemCount(handle); count > 0; --count)
        RemoveMenu(handle, 0, MF_BYPOSITION);
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

ScriptMenu* MenuWithHandle(HMENU handle) {
    for (ScriptMenu* menu = g_menus.first; menu; menu = menu->next)
        if (menu->handle == handle)
            return menu;
    return nullptr;
}

// The windows whose menu bar shows `menu` itself or a menu that holds it.
std::vector<HWND> WindowsShowing(const ScriptMenu& menu) {
    std::vector<HWND> showing;
    for (HWND window : ThreadWindows()) {
        HMENU bar = GetMenu(window);
        if (!bar || window == g_main_window)
            continue;
        if (ScriptMenu* bar_menu = MenuWithHandle(bar); bar_menu && MenuContains(*bar_menu, menu))
            showing.push_back(window);
    }
    return showing;
}

void ReleaseItemImage(ScriptMenuItem& item) {
    if (item.icon)
        DeleteObject(static_cast<HBITMAP>(item.icon));
    item.icon = nullptr;
}

// Only the foreground window's menus close when the user clicks elsewhere. True when the
// script took the foreground from another program's window.
bool TakeForeground() {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground)
        GetWindowThreadProcessId(foreground, &process);
    if (process == GetCurrentProcessId())
        return false;
    if (!SetForegroundWindow(g_main_window)) {
        // A short pause serving messages lets the shell finish the click; no thread may start
        // in it, or the menu would open over whatever that thread shows.
        bool interruption_was_allowed = g_interruption_allowed;
        g_interruption_allowed = false;
        PumpMessages(10, PumpMode::ReturnAfterMessages);
        g_interruption_allowed = interruption_was_allowed;
        SetForegroundWindow(g_main_window);
    }
    return true;
}

}  // namespace

HMENU RealiseMenu(ScriptMenu& menu, MenuKind kind) {
    if (menu.handle && (menu.kind == kind || IsTrayMenu(menu)))
        return HandleOf(menu);
    if (menu.handle)
        UnrealiseMenu(menu);
    if (IsTrayMenu(menu))
        kind = MenuKind::Popup;
    HMENU handle = kind == MenuKind::Bar ? CreateMenu() : CreatePopupMenu();
    if (!handle)
        return nullptr;
    menu.handle = handle;
    menu.kind = kind;
    FillMenu(menu);
    return handle;
}

void RebuildRealisedMenu(ScriptMenu& menu) {
    if (!menu.handle)
        return;
    EmptyMenu(HandleOf(menu));
    FillMenu(menu);
    RedrawMenuBars(menu);
}

void UnrealiseMenu(ScriptMenu& menu) {
    if (!menu.handle)
        return;
    HMENU handle = HandleOf(menu);
    // A window must not keep a menu bar that is about to be destroyed.
    for (HWND window : WindowsShowing(menu))
        if (GetMenu(window) == handle)
            SetMenu(window, nullptr);
    EmptyMenu(handle);
    DestroyMenu(handle);
    menu.handle = nullptr;
    menu.kind = MenuKind::None;
    // The menus that opened it hold a handle that is gone: they realise it again.
    for (ScriptMenu* holder = g_menus.first; holder; holder = holder->next) {
        if (!holder->handle || holder == &menu)
            continue;
        for (ScriptMenuItem* item = holder->first; item; item = item->next) {
            if (item->submenu == &menu) {
                RebuildRealisedMenu(*holder);
                break;
            }
        }
    }
}

bool MenuIsInUseAsMenuBar(const ScriptMenu& menu) { return !WindowsShowing(menu).empty(); }

void ApplyItemToRealisedMenu(const ScriptMenuItem& item) {
    HMENU handle = HandleOf(*item.menu);
    if (!handle)
        return;
    UINT position = PositionOf(item);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_BITMAP;
    info.fType = item.name.empty() ? MFT_SEPARATOR : MFT_STRING;
    info.fState = (item.enabled ? MFS_ENABLED : MFS_DISABLED | MFS_GRAYED) | (item.checked ? MFS_CHECKED : 0) |
                  (item.menu->default_item == &item ? MFS_DEFAULT : 0);
    info.dwTypeData = const_cast<char*>(item.name.c_str());
    info.hbmpItem = static_cast<HBITMAP>(item.icon);
    SetMenuItemInfoA(handle, position, TRUE, &info);
    RedrawMenuBars(*item.menu);
}

void ApplyDefaultItem(ScriptMenu& menu) {
    HMENU handle = HandleOf(menu);
    if (!handle)
        return;
    if (menu.default_item)
        SetMenuDefaultItem(handle, PositionOf(*menu.default_item), TRUE);
    else if (IsTrayMenu(menu) && menu.include_standard && g_main_window_allowed)
        SetMenuDefaultItem(handle, TrayOpenId, FALSE);
    else
        SetMenuDefaultItem(handle, static_cast<UINT>(-1), FALSE);
}

void RedrawMenuBars(const ScriptMenu& menu) {
    for (HWND window : WindowsShowing(menu))
        if (IsWindowVisible(window))
            DrawMenuBar(window);
}

void DeleteMenuItem(ScriptMenu& menu, ScriptMenuItem& item) {
    bool realised = menu.handle != nullptr;
    ReleaseItemImage(item);
    RemoveMenuItemData(menu, item);
    if (realised)
        RebuildRealisedMenu(menu);
}

void DeleteMenu(ScriptMenu& menu) {
    // The windows that show it lose their menu bar rather than keep a destroyed handle.
    for (HWND window : WindowsShowing(menu))
        if (GetMenu(window) == menu.handle)
            SetMenu(window, nullptr);
    std::vector<ScriptMenu*> holders;
    for (ScriptMenu* holder = g_menus.first; holder; holder = holder->next)
        for (ScriptMenuItem* item = holder->first; item; item = item->next)
            if (item->submenu == &menu && holder->handle) {
                holders.push_back(holder);
                break;
            }
    if (menu.handle) {
        EmptyMenu(HandleOf(menu));
        DestroyMenu(HandleOf(menu));
        menu.handle = nullptr;
    }
    for (ScriptMenuItem* item = menu.first; item; item = item->next)
        ReleaseItemImage(*item);
    if (menu.brush)
        DeleteObject(static_cast<HBRUSH>(menu.brush));
    DeleteScriptMenuData(menu);
    for (ScriptMenu* holder : holders)
        RebuildRealisedMenu(*holder);
}

void ShowScriptMenu(ScriptMenu& menu, const POINT* position) {
    if (menu.item_count == 0 && StandardItemCount(menu) == 0)
        return;
    HMENU handle = RealiseMenu(menu, MenuKind::Popup);
    if (!handle)
        return;
    if (menu.include_standard) {
        CheckMenuItem(handle, TraySuspendId, MF_BYCOMMAND | (g_hotkeys_suspended ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(handle, TrayPauseId, MF_BYCOMMAND | (g_thread->paused ? MF_CHECKED : MF_UNCHECKED));
    }
    POINT point;
    if (position)
        point = *position;
    else
        GetCursorPos(&point);
    HWND previous_foreground = GetForegroundWindow();
    bool took_foreground = TakeForeground();
    g_popup_menu_showing = true;
    TrackPopupMenuEx(handle, TPM_LEFTBUTTON, point.x, point.y, g_main_window, nullptr);
    g_popup_menu_showing = false;
    if (IsTrayMenu(menu)) {
        // Without this the menu may not close when the user clicks away from it.
        PostMessageA(g_main_window, WM_NULL, 0, 0);
    } else if (took_foreground && previous_foreground && GetForegroundWindow() == g_main_window) {
        SetForegroundWindow(previous_foreground);
    }
    // The chosen item arrives as a posted WM_COMMAND: serve it now.
    PumpMessages(-1, PumpMode::ReturnAfterMessages);
}

void SetMenuColor(ScriptMenu& menu, COLORREF color, ColorScope scope) {
    if (menu.brush)
        DeleteObject(static_cast<HBRUSH>(menu.brush));
    menu.brush = nullptr;
    menu.color = color;
    if (color != DefaultMenuColor)
        menu.brush = CreateSolidBrush(color);
    ApplyMenuInfo(menu);
    if (scope == ColorScope::Single)
        return;
    for (ScriptMenuItem* item = menu.first; item; item = item->next)
        if (item->submenu && item->submenu != &menu)
            SetMenuColor(*item->submenu, color, ColorScope::WithSubmenus);
}

void DestroyAllMenus() {
    for (ScriptMenu* menu = g_menus.first; menu; menu = menu->next) {
        if (menu->handle) {
            EmptyMenu(HandleOf(*menu));
            DestroyMenu(HandleOf(*menu));
            menu->handle = nullptr;
        }
        for (ScriptMenuItem* item = menu->first; item; item = item->next)
            ReleaseItemImage(*item);
        if (menu->brush)
            DeleteObject(static_cast<HBRUSH>(menu->brush));
        menu->brush = nullptr;
    }
    ClearScriptMenus();
}
