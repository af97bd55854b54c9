// The Menu command: building and changing the script's menus, showing them, and the tray's
// own settings (its icon, tip, click count and whether the main window may be opened).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "host/host_services.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "host/tray_icon_win.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "ui/dialog_options.h"
#include "ui/gui_window.h"
#include "ui/menu_command_win.h"
#include "ui/menu_bar_win.h"
#include "ui/menu_icons_win.h"
#include "ui/script_menu_win.h"
#include "vars/variable.h"
#include "windows/active_window_origin_win.h"

namespace {


bool g_use_error_level = false;

enum class MenuAction {
    Add, Rename, Check, Uncheck, ToggleCheck, Enable, Disable, ToggleEnable, Default, NoDefault, Delete,
    DeleteAll, Standard, NoStandard, Color, Icon, NoIcon, Show, Tip, Click, MainWindow, NoMainWindow,
    UseErrorLevel, Unknown,
};

MenuAction ActionOf(const char* word) {
    static const struct {
        const char* name;
        MenuAction action;
    } Words[] = {
        {"Add", MenuAction::Add},
        {"Rename", MenuAction::Rename},
        {"Check", MenuAction::Check},
        {"Uncheck", MenuAction::Uncheck},
        {"ToggleCheck", MenuAction::ToggleCheck},
        {"Enable", MenuAction::Enable},
        {"Disable", MenuAction::Disable},
        {"ToggleEnable", MenuAction::ToggleEnable},
        {"Default", MenuAction::Default},
        {"NoDefault", MenuAction::NoDefault},
        {"Delete", MenuAction::Delete},
        {"DeleteAll", MenuAction::DeleteAll},
        {"Standard", MenuAction::Standard},
        {"NoStandard", MenuAction::NoStandard},
        {"Color", MenuAction::Color},
        {"Icon", MenuAction::Icon},
        {"NoIcon", MenuAction::NoIcon},
        {"Show", MenuAction::Show},
        {"Tip", MenuAction::Tip},
        {"Click", MenuAction::Click},
        {"MainWindow", MenuAction::MainWindow},
        {"NoMainWindow", MenuAction::NoMainWindow},
        {"UseErrorLevel", MenuAction::UseErrorLevel},
    };
    for (const auto& row : Words)
        if (AsciiEqualIgnoringCase(word, row.name))
            return row.action;
    return MenuAction::Unknown;
}

// Misuse ends the thread, unless the script asked for ErrorLevel instead.
ResultCode Refuse(Line& line, Message message) {
    if (g_use_error_level)
        return SetErrorLevel(Outcome::Failure);
    return ReportError(&line, message, Severity::RunTimeError);
}

// Every menu whose realised form shows the standard items ("&Open" comes and goes with the
// main window's permission).
void RebuildMenusWithStandardItems() {
    for (ScriptMenu* menu = g_menus.first; menu; menu = menu->next)
        if (menu->include_standard)
            RebuildRealisedMenu(*menu);
}

// --- The tray ---

// Script windows made while the custom icon was set show it as their own.
bool IconInUseByWindow(HICON icon) {
    for (GuiWindow* window : GuiWindows()) {
        if (!window->hwnd)
            continue;
        for (WPARAM which : {ICON_BIG, ICON_SMALL})
            if (reinterpret_cast<HICON>(SendMessageA(window->hwnd, WM_GETICON, which, 0)) == icon)
                return true;
    }
    return false;
}

void ForgetCustomTrayIcon() {
    for (HICON icon : {g_custom_tray.small_icon, g_custom_tray.large_icon})
        if (icon && !IconInUseByWindow(icon))
            DestroyIcon(icon);
    g_custom_tray.small_icon = g_custom_tray.large_icon = nullptr;
    g_custom_tray.file[0] = '\0';
    g_custom_tray.number = 0;
    g_custom_tray.frozen = false;
}

void ApplyFreeze(const char* value) {
    if (!*value)
        return;
    g_custom_tray.frozen = TextToInteger(value) != 0;
}

// Menu, Tray, Icon [, FileName, IconNumber, Freeze]
ResultCode SetTrayIcon(Line& line, const char* file, const char* number_text, const char* freeze) {
    if (!*file) {
        ApplyFreeze(freeze);
        if (g_load_settings.no_tray_icon || !TrayIconExists()) {
            g_load_settings.no_tray_icon = false;
            if (TryAddTrayIcon())
                UpdateTrayIcon(TrayRefresh::Force);
        }
        return Ok;
    }
    if (strcmp(file, "*") == 0) {
        ForgetCustomTrayIcon();
        ApplyFreeze(freeze);
        UpdateTrayIcon(TrayRefresh::Force);
        return Ok;
    }
    if (*number_text && !IsNumber(number_text, AllowNegative))
        return Refuse(line, Message::IconNotLoaded);
    int number = static_cast<int>(TextToInteger(number_text));
    if (number == 0)
        number = 1;
    HICON small_icon =
        LoadIconFromFile(file, number, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    if (!small_icon)
        return Refuse(line, Message::IconNotLoaded);
    HICON large_icon = LoadIconFromFile(file, number, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    ForgetCustomTrayIcon();
    g_custom_tray.small_icon = small_icon;
    g_custom_tray.large_icon = large_icon ? large_icon : CopyIcon(small_icon);
    // A bare file name is found where the system finds libraries; A_IconFile tells where.
    char full_path[MAX_PATH];
    DWORD length = strpbrk(file, "\\/:") ? 0 : SearchPathA(nullptr, file, nullptr, sizeof full_path, full_path, nullptr);
    if (!length || length >= sizeof full_path)
        length = GetFullPathNameA(file, sizeof full_path, full_path, nullptr);
    snprintf(g_custom_tray.file, sizeof g_custom_tray.file, "%s", length && length < sizeof full_path ? full_path : file);
    g_custom_tray.number = number;
    ApplyFreeze(freeze);
    if (!g_load_settings.no_tray_icon)
        UpdateTrayIcon(TrayRefresh::Force);
    return Ok;
}

ResultCode RunTrayAction(Line& line, MenuAction action) {
    switch (action) {
    case MenuAction::Tip:
        snprintf(g_custom_tray.tip, sizeof g_custom_tray.tip, "%s", g_arg_text[2]);
        UpdateTrayTip();
        return Ok;
    case MenuAction::Click: {
        int64_t clicks = TextToInteger(g_arg_text[2]);
        TrayMenu().click_count = clicks < 1 ? 1 : clicks > 2 ? 2 : static_cast<int>(clicks);
        return Ok;
    }
    case MenuAction::MainWindow:
    case MenuAction::NoMainWindow:
        g_main_window_allowed = action == MenuAction::MainWindow;
        RebuildMenusWithStandardItems();
        return Ok;
    case MenuAction::NoIcon:
        g_load_settings.no_tray_icon = true;
        RemoveTrayIcon();
        return Ok;
    default: return SetTrayIcon(line, g_arg_text[2], g_arg_text[3], g_arg_text[4]);
    }
}

// --- Menu-level sub-commands ---

POINT ShowPosition(const char* x_text, const char* y_text, bool* given) {
    POINT mouse;
    GetCursorPos(&mouse);
    *given = *x_text || *y_text;
    if (!*given)
        return mouse;
    POINT origin = g_thread->coord_mode & CoordMenu ? POINT{0, 0} : ActiveWindowOrigin();
    return POINT{*x_text ? origin.x + static_cast<int>(TextToInteger(x_text)) : mouse.x,
                 *y_text ? origin.y + static_cast<int>(TextToInteger(y_text)) : mouse.y};
}

ResultCode DeleteAllItems(Line& line, ScriptMenu& menu) {
    if (menu.handle && MenuIsInUseAsMenuBar(menu))
        return Refuse(line, Message::ItemsInUse);
    while (menu.first)
        DeleteMenuItem(menu, *menu.first);
    return Ok;
}

ResultCode SetColor(Line& line, ScriptMenu& menu) {
    uint32_t rgb = ColorDefault;
    if (*g_arg_text[2] && !TryParseColor(g_arg_text[2], &rgb))
        return Refuse(line, Message::Parameter2Invalid);
    COLORREF color = rgb == ColorDefault ? DefaultMenuColor : RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    SetMenuColor(menu, color, AsciiEqualIgnoringCase(g_arg_text[3], "Single") ? ColorScope::Single
                                                                             : ColorScope::WithSubmenus);
    return Ok;
}

// --- Item-level sub-commands ---

// Options of Add: words separated by spaces or tabs; "P" and a number is the thread priority.
bool TryParsePriority(const char* options, int* priority) {
    bool found = false;
    for (const char* word = options; *word;) {
        word += strspn(word, " \t");
        size_t length = strcspn(word, " \t");
        if (length > 1 && AsciiLower(*word) == 'p') {
            char number[32];
            snprintf(number, sizeof number, "%.*s", static_cast<int>(length - 1), word + 1);
            *priority = static_cast<int>(TextToInteger(number));
            found = true;
        }
        word += length;
    }
    return found;
}

ResultCode AddItem(Line& line, ScriptMenu& menu, ScriptMenuItem* item) {
    const char* name = g_arg_text[2];
    const char* target = g_arg_text[3];
    const char* options = g_arg_text[4];
    int priority = 0;
    bool has_priority = TryParsePriority(options, &priority);
    if (item && !*target && *options) {
        if (has_priority)
            item->priority = priority;
        return Ok;
    }
    Label* label = nullptr;
    ScriptMenu* submenu = nullptr;
    if (*target == ':') {
        submenu = FindScriptMenu(target + 1);
        if (!submenu)
            return Refuse(line, Message::SubmenuMissing);
        if (MenuContains(*submenu, menu))
            return Refuse(line, Message::SubmenuHoldsParent);
    } else {
        label = g_script.LookupLabel(*target ? target : name);
        if (!label)
            return Refuse(line, Message::TargetLabelMissing);
    }
    if (item) {
        item->label = label;
        item->submenu = submenu;
        if (has_priority)
            item->priority = priority;
    } else {
        if (strlen(name) > MaxMenuItemNameLength)
            return Refuse(line, Message::ItemNameTooLong);
        if (!AppendMenuItemData(menu, name, label, submenu, priority))
            return Refuse(line, Message::TooManyItems);
    }
    RebuildRealisedMenu(menu);
    RefreshMenuBarAccelerators(menu);
    return Ok;
}

ResultCode RenameItem(Line& line, ScriptMenu& menu, ScriptMenuItem* item) {
    if (!item)
        return Refuse(line, Message::ItemMissing);
    const char* new_name = g_arg_text[3];
    ScriptMenuItem* holder = *new_name ? FindMenuItem(menu, new_name) : nullptr;
    if (strlen(new_name) > MaxMenuItemNameLength || (holder && holder != item))
        return Refuse(line, Message::ItemNameInUse);
    item->name = new_name;
    RebuildRealisedMenu(menu);
    RefreshMenuBarAccelerators(menu);
    return Ok;
}

void ReleaseItemIcon(ScriptMenuItem& item) {
    if (item.icon)
        DeleteObject(static_cast<HBITMAP>(item.icon));
    item.icon = nullptr;
}

// Menu, Name, Icon, ItemName, FileName [, IconNumber, IconWidth]
ResultCode SetItemIcon(Line& line, ScriptMenuItem& item) {
    const char* file = g_arg_text[3];
    if (!*file || strcmp(file, "*") == 0) {
        ReleaseItemIcon(item);
        ApplyItemToRealisedMenu(item);
        return Ok;
    }
    int number = static_cast<int>(TextToInteger(g_arg_text[4]));
    int width = *g_arg_text[5] ? static_cast<int>(TextToInteger(g_arg_text[5])) : GetSystemMetrics(SM_CXSMICON);
    if (width <= 0)
        width = GetSystemMetrics(SM_CXSMICON);
    HICON icon = LoadIconFromFile(file, number, width, width);
    if (!icon)
        return Refuse(line, Message::IconNotLoaded);
    int icon_width = width, icon_height = width;
    if (GetIconSize(icon, &icon_width, &icon_height) && icon_width > 0)
        icon_height = MulDiv(icon_height, width, icon_width);  // the height keeps the aspect ratio
    else
        icon_height = width;
    HBITMAP bitmap = IconToAlphaBitmap(icon, width, icon_height);
    DestroyIcon(icon);
    if (!bitmap)
        return Refuse(line, Message::IconNotLoaded);
    ReleaseItemIcon(item);
    item.icon = bitmap;
    ApplyItemToRealisedMenu(item);
    return Ok;
}

ResultCode RunItemAction(Line& line, ScriptMenu& menu, MenuAction action) {
    const char* name = g_arg_text[2];
    if (!*name)
        return Refuse(line, Message::ItemNameBlank);
    ScriptMenuItem* item = FindMenuItem(menu, name);
    if (action == MenuAction::Add)
        return AddItem(line, menu, item);
    if (action == MenuAction::Rename)
        return RenameItem(line, menu, item);
    if (!item)
        return Refuse(line, Message::ItemMissing);
    switch (action) {
    case MenuAction::Check: item->checked = true; break;
    case MenuAction::Uncheck: item->checked = false; break;
    case MenuAction::ToggleCheck: item->checked = !item->checked; break;
    case MenuAction::Enable: item->enabled = true; break;
    case MenuAction::Disable: item->enabled = false; break;
    case MenuAction::ToggleEnable: item->enabled = !item->enabled; break;
    case MenuAction::Default:
        menu.default_item = item;
        ApplyDefaultItem(menu);
        RedrawMenuBars(menu);
        return Ok;
    case MenuAction::Delete: DeleteMenuItem(menu, *item); return Ok;
    case MenuAction::Icon: return SetItemIcon(line, *item);
    case MenuAction::NoIcon:
        ReleaseItemIcon(*item);
        break;
    default: return Refuse(line, Message::Parameter2Invalid);
    }
    ApplyItemToRealisedMenu(*item);
    return Ok;
}

bool IsTrayName(const char* name) { return AsciiEqualIgnoringCase(name, "Tray"); }

// For the tray, Icon and NoIcon name the tray icon unless their first value names one of the
// tray menu's items.
bool IsTrayIconForm(MenuAction action) {
    if (action != MenuAction::Icon && action != MenuAction::NoIcon)
        return false;
    if (!IsTrayName(g_arg_text[0]))
        return false;
    return !*g_arg_text[2] || !FindMenuItem(TrayMenu(), g_arg_text[2]);
}

}  // namespace

// Menu, MenuName, SubCommand [, Value1, Value2, Value3, Value4]
ResultCode RunMenu(Line& line) {
    if (g_use_error_level)
        (void)SetErrorLevel(Outcome::Success);
    const char* menu_name = g_arg_text[0];
    MenuAction action = ActionOf(g_arg_text[1]);
    if (action == MenuAction::Unknown)
        return Refuse(line, Message::Parameter2Invalid);

    if (action == MenuAction::UseErrorLevel) {
        g_use_error_level = !AsciiEqualIgnoringCase(g_arg_text[2], "Off");
        if (g_use_error_level)
            (void)SetErrorLevel(Outcome::Success);
        return Ok;
    }
    switch (action) {
    case MenuAction::Tip:
    case MenuAction::Click:
    case MenuAction::MainWindow:
    case MenuAction::NoMainWindow:
        if (!IsTrayName(menu_name))
            return Refuse(line, Message::TrayOnly);
        return RunTrayAction(line, action);
    default: break;
    }
    if (IsTrayIconForm(action))
        return RunTrayAction(line, action);

    ScriptMenu* menu = FindScriptMenu(menu_name);
    if (!menu) {
        if (action != MenuAction::Add && action != MenuAction::Standard)
            return Refuse(line, Message::MenuMissing);
        menu = AddScriptMenu(menu_name);
        if (!menu)
            return Refuse(line, Message::MenuNameTooLong);
    }

    const char* item_name = g_arg_text[2];
    switch (action) {
    case MenuAction::Show: {
        bool given;
        POINT position = ShowPosition(g_arg_text[2], g_arg_text[3], &given);
        ShowScriptMenu(*menu, given ? &position : nullptr);
        return Ok;
    }
    case MenuAction::Add:
        if (*item_name)
            break;
        if (!AppendMenuItemData(*menu, "", nullptr, nullptr, 0))
            return Refuse(line, Message::OutOfMemory);
        RebuildRealisedMenu(*menu);
        return Ok;
    case MenuAction::Standard:
    case MenuAction::NoStandard:
        menu->include_standard = action == MenuAction::Standard;
        RebuildRealisedMenu(*menu);
        return Ok;
    case MenuAction::Color: return SetColor(line, *menu);
    case MenuAction::NoDefault:
        menu->default_item = nullptr;
        ApplyDefaultItem(*menu);
        RedrawMenuBars(*menu);
        return Ok;
    case MenuAction::Default:
        if (*item_name)
            break;
        menu->default_item = nullptr;
        ApplyDefaultItem(*menu);
        RedrawMenuBars(*menu);
        return Ok;
    case MenuAction::Delete:
        if (*item_name)
            break;
        if (IsTrayMenu(*menu))
            return Refuse(line, Message::TrayNotDeletable);
        DeleteMenu(*menu);
        return Ok;
    case MenuAction::DeleteAll: return DeleteAllItems(line, *menu);
    default: break;
    }
    return RunItemAction(line, *menu, action);
}

bool MenuUsesErrorLevel() { return g_use_error_level; }
