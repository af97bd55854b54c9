// The start-up steps every host shares, whatever its windows: taking the command line, the
// dialect's thread defaults, and starting the auto-execute section.
#pragma once

#include "host/command_line.h"

// Stores the switches and keeps the parameters, creating the variables 0, 1, 2, ...
// False when one of them cannot be created (the program then exits with code 2).
[[nodiscard]] bool TryApplyCommandLine(CommandLine command_line);

// Resets the current thread to the defaults of the script's dialect and makes them the
// defaults of every later thread. The dialect is known only once the script's names are.
void ResetThreadDefaults();

// Marks the script ready, points the clipboard variable at the system clipboard and runs the
// auto-execute section. False when that cannot start (the program then exits with code 2).
[[nodiscard]] bool TryStartAutoExecute();
