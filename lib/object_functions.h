// The object functions of the built-in function table: Object, Array, IsObject, Func, the
// Obj functions that run an Object's built-in methods directly, ObjAddRef and ObjRelease.
#pragma once

#include "lib/builtin_function_table.h"

extern const BuiltInFunctionTable ObjectFunctionTable;
