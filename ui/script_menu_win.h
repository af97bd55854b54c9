// The script's menus as Windows menus: realising a menu from its data when it is shown or
// attached, keeping a realised menu in step with every later change, showing a menu as a
// context menu, and releasing what was realised when items or menus go.
#pragma once

#include <windows.h>

#include "ui/script_menu.h"

// The Windows menu of `menu` as the kind asked for, realised (with its submenus) if it was
// not. Asking for the other kind recreates it, except for the tray menu, which stays a popup.
// Null on failure.
HMENU RealiseMenu(ScriptMenu& menu, MenuKind kind);

// Rebuilds a realised menu's items in place, so that windows and parent menus that hold its
// handle see the change. Nothing for a menu that is not realised.
void RebuildRealisedMenu(ScriptMenu& menu);

// Destroys the realised Windows menu (its submenus stay realised) and forgets the handle;
// the realised menus that hold it as a submenu are destroyed too.
void UnrealiseMenu(ScriptMenu& menu);

// Whether a window of this program shows the menu, or a menu holding it, as its menu bar.
bool MenuIsInUseAsMenuBar(const ScriptMenu& menu);

// Puts one item's name, check mark, grey state and image into the realised menu.
void ApplyItemToRealisedMenu(const ScriptMenuItem& item);
// Marks the menu's default item (or none) in the realised menu.
void ApplyDefaultItem(ScriptMenu& menu);
// Redraws every window that shows the menu as its menu bar.
void RedrawMenuBars(const ScriptMenu& menu);

// Releases an item's image and takes it out of the realised menu, then frees it.
void DeleteMenuItem(ScriptMenu& menu, ScriptMenuItem& item);
// Takes the menu out of the menus that hold it and frees it with everything realised.
void DeleteMenu(ScriptMenu& menu);

// Shows the menu as a context menu at the given screen position, or at the mouse for what is
// not given, and serves the chosen item's command. Nothing for an empty menu.
void ShowScriptMenu(ScriptMenu& menu, const POINT* position);

// Frees the background brush and sets the colour's brush (CLR_DEFAULT: none) on the realised
// menu and, unless `single`, on its submenus.
enum class ColorScope { WithSubmenus, Single };
void SetMenuColor(ScriptMenu& menu, COLORREF color, ColorScope scope);

// Destroys every menu at exit.
void DestroyAllMenus();
