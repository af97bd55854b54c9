// The window-automation settings commands and the registration of every window command.
#pragma once

#include "exec/command_dispatch.h"
#include "loader/command_table.h"

ResultCode RunSetTitleMatchMode(Line& line);
ResultCode RunDetectHiddenWindows(Line& line);
ResultCode RunDetectHiddenText(Line& line);
ResultCode RunSetWinDelay(Line& line);
ResultCode RunSetControlDelay(Line& line);

// The settings commands, on every platform.
void RegisterWindowSettingRoutines();
// Every window, control and screen command and WinExist/WinActive where the system has them;
// the settings commands everywhere.
void RegisterWindowRoutines();
