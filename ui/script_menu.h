// The script's menus as data: named menus of items that run labels or open submenus, the
// tray menu among them, and the menu IDs that tie a chosen Windows menu item back to its item.
// Nothing here touches the system; the Windows menus are realised from this data on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct Label;

constexpr size_t MaxMenuNameLength = 260;
constexpr size_t MaxMenuItemNameLength = 260;
// Items are numbered from here; lower command IDs are GUI controls'. From LastMenuItemId + 1
// on the IDs are the standard commands of the main window and the tray menu.
constexpr uint16_t FirstMenuItemId = 11003;
constexpr uint16_t LastMenuItemId = 65299;
constexpr int MenuItemIdCount = LastMenuItemId - FirstMenuItemId + 1;
// The system's "no colour chosen" value: the menu keeps the system's background.
constexpr uint32_t DefaultMenuColor = 0xFF000000;

enum class MenuKind : uint8_t { None = 0, Popup = 1, Bar = 2 };

struct ScriptMenu;

struct ScriptMenuItem {
    std::string name;  // empty: a separator
    uint16_t id = 0;
    Label* label = nullptr;           // none for a separator or a submenu item
    ScriptMenu* submenu = nullptr;
    ScriptMenu* menu = nullptr;       // the menu that holds the item
    int priority = 0;                 // of the thread the item starts
    bool enabled = true;
    bool checked = false;
    ScriptMenuItem* next = nullptr;
    void* icon = nullptr;             // the realised item image (a bitmap), owned by the item
};

struct ScriptMenu {
    std::string name;
    ScriptMenuItem* first = nullptr;
    ScriptMenuItem* last = nullptr;
    int item_count = 0;
    ScriptMenuItem* default_item = nullptr;
    bool include_standard = false;    // the tray's standard items come first
    int click_count = 2;              // tray only: clicks on the icon that run the default item
    void* handle = nullptr;           // the realised Windows menu, or none
    MenuKind kind = MenuKind::None;
    uint32_t color = DefaultMenuColor;
    void* brush = nullptr;            // the background brush, owned by the menu
    ScriptMenu* next = nullptr;
};

// Every menu of the script, in creation order; the tray menu is the first.
struct MenuList {
    ScriptMenu* first = nullptr;
    ScriptMenu* last = nullptr;
    int count = 0;
    uint16_t last_id = FirstMenuItemId - 1;
    std::unordered_map<uint16_t, ScriptMenuItem*> items_by_id;
};
extern MenuList g_menus;

// The tray menu ("Tray"), created with its standard items on first use.
ScriptMenu& TrayMenu();
bool IsTrayMenu(const ScriptMenu& menu);

// Case-insensitive lookups. Null when there is none.
ScriptMenu* FindScriptMenu(const char* name);
ScriptMenuItem* FindMenuItem(const ScriptMenu& menu, const char* name);
ScriptMenuItem* FindMenuItemById(uint16_t id);

// Appends a new, empty menu. Null when the name is longer than MaxMenuNameLength.
ScriptMenu* AddScriptMenu(const char* name);

// Whether `menu` is `target` or holds it as a submenu, directly or deeper down.
bool MenuContains(const ScriptMenu& menu, const ScriptMenu& target);

// The next free item ID: counting on from the last one handed out, wrapping from the end of
// the range to its start and skipping IDs in use. False when every ID is taken.
bool TryNextMenuItemId(uint16_t* id);

// Appends an item with a fresh ID (a separator when `name` is empty). Null when no ID is free.
ScriptMenuItem* AppendMenuItemData(ScriptMenu& menu, const char* name, Label* label, ScriptMenu* submenu,
                                   int priority);

// Frees an item and unlinks it from its menu. The caller has released its realised image.
void RemoveMenuItemData(ScriptMenu& menu, ScriptMenuItem& item);

// Unlinks the menu from the list and frees it with its items; every item that opened it as a
// submenu is removed from its menu first. The caller has released what was realised.
void DeleteScriptMenuData(ScriptMenu& menu);

// The standard items a menu shows before its own ("&Open" only while the main window is allowed).
int StandardItemCount(const ScriptMenu& menu);

// The item's 1-based position among the items its menu shows, the standard ones included.
int MenuItemPosition(const ScriptMenuItem& item);

// Frees every menu and item (at exit, and between unit tests).
void ClearScriptMenus();
