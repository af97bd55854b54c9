// The commands that reach the lifecycle: OnExit and Reload. Each returns Ok, or Fail
// after reporting a run-time error.
#pragma once

#include "exec/result_code.h"

struct Line;

// OnExit [Label]: the subroutine ExitApp runs first; no label removes it.
[[nodiscard]] ResultCode RunOnExitCommand(Line& line);
// Reload: starts a new copy of the program, which closes this one once it has loaded.
[[nodiscard]] ResultCode RunReloadCommand(Line& line);
