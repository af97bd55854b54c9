// Installing the Menu command, the threads of menu items, and the variables that read menus
// and the tray icon.
#include <windows.h>

#include "exec/command_dispatch.h"
#include "host/main_window_win.h"
#include "host/menu_commands_win.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "host/tray_icon_win.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "ui/menu_bar_win.h"
#include "ui/menu_command_win.h"
#include "ui/menus.h"
#include "ui/script_menu.h"
#include "vars/builtin_variables.h"

namespace {

MenuBarChoiceApplier g_menu_bar_choice_applier = nullptr;

struct MenuChoice {
    const ScriptMenuItem* item;
    void* window;  // a script window whose menu bar was used, or null
};

void ApplyMenuChoice(ThreadSettings& thread, const void* event) {
    const auto& choice = *static_cast<const MenuChoice*>(event);
    RecordMenuLaunch(choice.item->menu->name.c_str(), choice.item->name.c_str());
    if (choice.window && g_menu_bar_choice_applier)
        g_menu_bar_choice_applier(thread, choice.window);
}

int ThisMenuItemPosition() {
    ScriptMenu* menu = FindScriptMenu(g_event_names.this_menu);
    ScriptMenuItem* item = menu ? FindMenuItem(*menu, g_event_names.this_menu_item) : nullptr;
    return item ? MenuItemPosition(*item) : 0;
}

}  // namespace

void SetMenuBarChoiceApplier(MenuBarChoiceApplier applier) { g_menu_bar_choice_applier = applier; }

bool HandleMenuItemMessage(uint32_t, uintptr_t wparam, intptr_t lparam, void* window) {
    auto id = static_cast<uint16_t>(LOWORD(wparam) ? LOWORD(wparam) : LOWORD(lparam));
    if (id > LastMenuItemId) {
        // A standard item posted as the tray's default: it is a command, not a thread.
        RunMenuCommand(g_main_window, id, 0);
        return false;
    }
    ScriptMenuItem* item = FindMenuItemById(id);
    if (!item || !item->label)
        return false;
    LaunchRequest request;
    request.first_line = item->label->target_line;
    request.priority = item->priority;
    HWND source = static_cast<HWND>(window);
    MenuChoice choice{item, source && source != g_main_window ? window : nullptr};
    return LaunchEventThread(*item->label, request, ApplyMenuChoice, &choice) == LaunchVerdict::Launch;
}

void RegisterMenuRoutines() {
    SetCommandRoutine(ActionMenu, RunMenu);
    SetEventMessageHandler(EventMessage::MenuItem, HandleMenuItemMessage);
    SetMenuBarChoiceApplier(ApplyMenuBarChoice);
    TrayMenu();
}

void AddMenuVariableSources(BuiltInVariableSources& sources) {
    sources.menu_item_position = ThisMenuItemPosition;
    sources.icon_hidden = [] { return g_load_settings.no_tray_icon || !TrayIconExists(); };
    sources.icon_tip = [] { return std::string(g_custom_tray.tip); };
    sources.icon_file = [] { return std::string(g_custom_tray.file); };
    sources.icon_number = [] { return g_custom_tray.small_icon ? g_custom_tray.number : 0; };
}
