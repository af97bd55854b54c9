// The Menu command and the threads that menu items start.
#pragma once

#include <cstdint>

#include "exec/result_code.h"
#include "loader/script_model.h"

// Menu, MenuName, SubCommand [, Value1, Value2, Value3, Value4]
ResultCode RunMenu(Line& line);

// Whether "Menu, ..., UseErrorLevel" is in effect.
bool MenuUsesErrorLevel();

// Starts the thread of the menu item whose ID the menu message carries (in wParam's low word,
// else in lParam). `window` is the window the message came to: a script window's menu bar
// makes that window the thread's GUI window. True when a thread ran.
bool HandleMenuItemMessage(uint32_t message, uintptr_t wparam, intptr_t lparam, void* window);

// The GUI layer makes a script window the thread's last found, default and event window
// (A_GuiEvent "Normal") when an item of its menu bar was chosen.
struct ThreadSettings;
using MenuBarChoiceApplier = void (*)(ThreadSettings& thread, void* window);
void SetMenuBarChoiceApplier(MenuBarChoiceApplier applier);
