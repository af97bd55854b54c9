// Running the linked line list: RunLines walks lines from a starting line, handles control
// flow itself and hands every other command to the command dispatcher.
#pragma once

#include "exec/result_code.h"

struct Line;

// Runs lines from `start` in `mode`. Returns Ok at the end of what the mode asks for,
// Returned after a Return, ThreadExit after an Exit in a resident script, or Fail after a
// run-time error has been reported.
[[nodiscard]] ResultCode RunLines(Line* start, ExecMode mode);
