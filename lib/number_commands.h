// The arithmetic commands: the compound assignments += -= *= /= (with date arithmetic for
// += and -=), SetFormat and Random.
#pragma once

#include "exec/result_code.h"

struct Line;

[[nodiscard]] ResultCode RunAddCommand(Line& line);
[[nodiscard]] ResultCode RunSubtractCommand(Line& line);
[[nodiscard]] ResultCode RunMultiplyCommand(Line& line);
[[nodiscard]] ResultCode RunDivideCommand(Line& line);
[[nodiscard]] ResultCode RunSetFormat(Line& line);
[[nodiscard]] ResultCode RunRandom(Line& line);
