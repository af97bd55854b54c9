// The built-in arithmetic functions: Round, Floor, Ceil, Mod, Abs, the trigonometric functions,
// Exp, Sqrt, Log and Ln.
#pragma once

#include "lib/builtin_function_table.h"

extern const BuiltInFunctionTable MathFunctionTable;
