// Built-in functions that ask about the script itself: its labels, functions and parameters.
#pragma once

#include "lib/builtin_function_table.h"

// IsLabel, IsFunc and IsByRef.
extern const BuiltInFunctionTable IntrospectionFunctionTable;
