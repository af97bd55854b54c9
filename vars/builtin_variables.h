// Installs the getters of the built-in variables that read the thread, the script and the
// system, and the sources through which subsystems outside the variables supply the rest.
#pragma once

#include <cstdint>
#include <string>

#include "vars/variable.h"

// What other subsystems supply. A source left null gives the variable's value for a program
// without that subsystem: no main window, no custom tray icon, no key history, no caret, no
// hook, no GUI window.
struct BuiltInVariableSources {
    uintptr_t (*script_window)() = nullptr;        // A_ScriptHwnd; without it 0
    bool (*icon_hidden)() = nullptr;               // A_IconHidden; without it, #NoTrayIcon's setting
    std::string (*icon_tip)() = nullptr;           // A_IconTip; without it empty
    std::string (*icon_file)() = nullptr;          // A_IconFile; without it empty
    int (*icon_number)() = nullptr;                // A_IconNumber; 0 or no source: empty
    std::string (*prior_key)() = nullptr;          // A_PriorKey; without it empty
    std::string (*end_char)() = nullptr;           // A_EndChar; without it empty
    // A_ThisMenuItemPos: the 1-based position of the last chosen item in its menu; without
    // it, or 0, empty.
    int (*menu_item_position)() = nullptr;
    // A_CaretX and A_CaretY; false (empty values) when there is no caret or no source.
    bool (*caret_position)(int* x, int* y) = nullptr;
    // A_TimeIdlePhysical while a hook is installed; without it A_TimeIdle's value.
    uint32_t (*physical_idle_time)() = nullptr;
    // A_Gui and A_GuiControl for the current thread's GUI window and control; without them
    // empty.
    std::string (*gui_name)() = nullptr;
    std::string (*gui_control)() = nullptr;
    // A_GuiEvent for a drop-files event: the dropped paths; without it empty.
    std::string (*dropped_files)() = nullptr;
    // A_GuiWidth and A_GuiHeight: the Size event's client size, width in the low 16 bits;
    // without it the event information.
    uint32_t (*gui_size)() = nullptr;
};
// Filled from the host interface when it is installed.
extern BuiltInVariableSources g_builtin_variable_sources;

// Puts every getter of this file's variables and of the time variables into the built-in
// table. Called once at start-up, before the script is loaded.
void RegisterBuiltInVariables();

// The time variables' half of RegisterBuiltInVariables.
void RegisterBuiltInTimeVariables();

// Whether `getter` is A_EventInfo's, whose value the evaluator takes as a number.
bool IsEventInfoGetter(BuiltInVariableGetter getter);
