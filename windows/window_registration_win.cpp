// Installing the window, control and screen commands and WinExist/WinActive of the Windows
// build.
#include "lib/builtin_function_table.h"
#include "windows/window_commands_win.h"
#include "windows/window_settings.h"

void RegisterWindowRoutines() {
    RegisterWindowSettingRoutines();
    static const struct {
        ActionType action;
        CommandRoutine routine;
    } Commands[] = {
        {ActionIfWinExist, RunIfWindow},
        {ActionIfWinNotExist, RunIfWindow},
        {ActionIfWinActive, RunIfWindow},
        {ActionIfWinNotActive, RunIfWindow},
        {ActionWinGetPos, RunWinGetPos},
        {ActionWinGetTitle, RunWinGetTitle},
        {ActionWinGetClass, RunWinGetClass},
        {ActionGroupAdd, RunGroupAdd},
    };
    for (const auto& row : Commands)
        SetCommandRoutine(row.action, row.routine);
    SetBuiltInRoutine("WinExist", WinExistFunction);
    SetBuiltInRoutine("WinActive", WinActiveFunction);
}
