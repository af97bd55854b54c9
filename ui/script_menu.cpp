// The menus as data: the list of menus, their items, and the menu IDs.
#include "ui/script_menu.h"

#include "exec/error_reporting.h"
#include "loader/ascii_text.h"

MenuList g_menus;

namespace {

ScriptMenu* g_tray_menu = nullptr;

void LinkMenu(ScriptMenu* menu) {
    if (g_menus.last)
        g_menus.last->next = menu;
    else
        g_menus.first = menu;
    g_menus.last = menu;
    ++g_menus.count;
}

bool IdInUse(uint16_t id) { return g_menus.items_by_id.count(id) != 0; }

void FreeItems(ScriptMenu& menu) {
    for (ScriptMenuItem* item = menu.first; item;) {
        ScriptMenuItem* next = item->next;
        g_menus.items_by_id.erase(item->id);
        delete item;
        item = next;
    }
    menu.first = menu.last = nullptr;
    menu.item_count = 0;
    menu.default_item = nullptr;
}

}  // namespace

ScriptMenu& TrayMenu() {
    if (!g_tray_menu) {
        g_tray_menu = new ScriptMenu;
        g_tray_menu->name = "Tray";
        g_tray_menu->include_standard = true;
        LinkMenu(g_tray_menu);
    }
    return *g_tray_menu;
}

bool IsTrayMenu(const ScriptMenu& menu) { return &menu == g_tray_menu; }

ScriptMenu* FindScriptMenu(const char* name) {
    TrayMenu();  // the tray menu always exists
    for (ScriptMenu* menu = g_menus.first; menu; menu = menu->next)
        if (AsciiEqualIgnoringCase(menu->name.c_str(), name))
            return menu;
    return nullptr;
}

ScriptMenuItem* FindMenuItem(const ScriptMenu& menu, const char* name) {
    for (ScriptMenuItem* item = menu.first; item; item = item->next)
        if (AsciiEqualIgnoringCase(item->name.c_str(), name))
            return item;
    return nullptr;
}

ScriptMenuItem* FindMenuItemById(uint16_t id) {
    auto found = g_menus.items_by_id.find(id);
    return found == g_menus.items_by_id.end() ? nullptr : found->second;
}

ScriptMenu* AddScriptMenu(const char* name) {
    TrayMenu();
    std::string text(name);
    if (text.size() > MaxMenuNameLength)
        return nullptr;
    auto* menu = new ScriptMenu;
    menu->name = std::move(text);
    LinkMenu(menu);
    return menu;
}

bool MenuContains(const ScriptMenu& menu, const ScriptMenu& target) {
    if (&menu == &target)
        return true;
    for (const ScriptMenuItem* item = menu.first; item; item = item->next)
        if (item->submenu && MenuContains(*item->submenu, target))
            return true;
    return false;
}

bool TryNextMenuItemId(uint16_t* id) {
    uint16_t candidate = g_menus.last_id;
    for (int tries = 0; tries < MenuItemIdCount; ++tries) {
        candidate = candidate >= LastMenuItemId || candidate < FirstMenuItemId ? FirstMenuItemId
                                                                              : static_cast<uint16_t>(candidate + 1);
        if (!IdInUse(candidate)) {
            g_menus.last_id = candidate;
            *id = candidate;
            return true;
        }
    }
    return false;
}

ScriptMenuItem* AppendMenuItemData(ScriptMenu& menu, const char* name, Label* label, ScriptMenu* submenu,
                                   int priority) {
    uint16_t id;
    if (!TryNextMenuItemId(&id))
        return nullptr;
    auto* item = new ScriptMenuItem;
    item->name = name;
    item->id = id;
    item->label = label;
    item->submenu = submenu;
    item->menu = &menu;
    item->priority = priority;
    if (menu.last)
        menu.last->next = item;
    else
        menu.first = item;
    menu.last = item;
    ++menu.item_count;
    g_menus.items_by_id[id] = item;
    return item;
}

void RemoveMenuItemData(ScriptMenu& menu, ScriptMenuItem& item) {
    ScriptMenuItem* previous = nullptr;
    for (ScriptMenuItem* each = menu.first; each && each != &item; each = each->next)
        previous = each;
    if (previous)
        previous->next = item.next;
    else
        menu.first = item.next;
    if (menu.last == &item)
        menu.last = previous;
    if (menu.default_item == &item)
        menu.default_item = nullptr;
    --menu.item_count;
    g_menus.items_by_id.erase(item.id);
    delete &item;
}

void DeleteScriptMenuData(ScriptMenu& menu) {
    for (ScriptMenu* holder = g_menus.first; holder; holder = holder->next) {
        for (ScriptMenuItem* item = holder->first; item;) {
            ScriptMenuItem* next = item->next;
            if (item->submenu == &menu)
                RemoveMenuItemData(*holder, *item);
            item = next;
        }
    }
    ScriptMenu* previous = nullptr;
    for (ScriptMenu* each = g_menus.first; each && each != &menu; each = each->next)
        previous = each;
    if (previous)
        previous->next = menu.next;
    else
        g_menus.first = menu.next;
    if (g_menus.last == &menu)
        g_menus.last = previous;
    --g_menus.count;
    if (&menu == g_tray_menu)
        g_tray_menu = nullptr;
    FreeItems(menu);
    delete &menu;
}

int StandardItemCount(const ScriptMenu& menu) {
    if (!menu.include_standard)
        return 0;
    return g_main_window_allowed ? 4 : 3;
}

int MenuItemPosition(const ScriptMenuItem& item) {
    int position = StandardItemCount(*item.menu);
    for (const ScriptMenuItem* each = item.menu->first; each; each = each->next) {
        ++position;
        if (each == &item)
            return position;
    }
    return 0;
}

void ClearScriptMenus() {
    for (ScriptMenu* menu = g_menus.first; menu;) {
        ScriptMenu* next = menu->next;
        FreeItems(*menu);
        delete menu;
        menu = next;
    }
    g_menus.first = g_menus.last = nullptr;
    g_menus.count = 0;
    g_menus.last_id = FirstMenuItemId - 1;
    g_menus.items_by_id.clear();
    g_tray_menu = nullptr;
}
