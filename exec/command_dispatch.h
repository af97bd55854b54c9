// The command dispatcher: a table from action id to the implementation of each command that
// is not control flow. Each subsystem installs the implementations of the commands it owns;
// a command without one is refused at run time rather than skipped.
#pragma once

#include "exec/result_code.h"
#include "loader/script_model.h"

// A command's implementation. It reads the line's expanded arguments (g_arg_text,
// g_arg_variable) and returns Ok, or Fail after reporting a run-time error or raising an
// exception.
using CommandRoutine = ResultCode (*)(Line& line);

void SetCommandRoutine(ActionType action, CommandRoutine routine);
CommandRoutine CommandRoutineOf(ActionType action);

// Runs `line`'s command, whose arguments are expanded. An id outside 1 to 221 gives Fail; a
// command without an implementation is the run-time error "This command is not available.
// The current thread will exit." with the command's name.
[[nodiscard]] ResultCode DispatchCommand(Line& line);
