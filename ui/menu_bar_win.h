// Menu bars of script windows: attaching a script menu with Gui, Menu (and the accelerators
// its items' names give), and the thread of an item chosen from a window's menu bar.
#pragma once

#include "exec/result_code.h"

struct GuiWindow;
struct Line;
struct ScriptMenu;
struct ThreadSettings;

// Gui, Menu, MenuName: an empty name removes the menu bar. "Menu does not exist." for a
// missing menu or the tray menu.
ResultCode AttachMenuBar(GuiWindow& window, const char* menu_name, Line& line);

// The window whose menu bar was used becomes the thread's last found, default and event
// window (A_Gui, with A_GuiEvent "Normal"), as a GUI event would make it.
void ApplyMenuBarChoice(ThreadSettings& thread, void* window);

// After items of `menu` were added or renamed: the windows whose menu bar shows it build their
// accelerators again, since an item's name may have gained or lost one.
void RefreshMenuBarAccelerators(const ScriptMenu& menu);
