// Turning the argument texts of a statement into the LineArg records of its Line.
#pragma once

#include "exec/result_code.h"

struct Line;

// Builds `line->args` from the `count` argument texts (escapes already resolved; literal_maps,
// when given, holds one map per argument marking the characters that came from an escape).
// `line` has its action, count and position set but is not linked yet. Returns Fail after
// reporting a load error. Memory comes from the script's arena and is never freed.
[[nodiscard]] ResultCode ParseLineArguments(Line* line, char* arg_texts[], int count, char* literal_maps[]);
