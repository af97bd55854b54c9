// The built-in text functions: StrLen, SubStr, Trim, LTrim, RTrim, InStr, Asc and Chr.
#pragma once

#include "lib/builtin_function_table.h"

extern const BuiltInFunctionTable StringFunctionTable;
