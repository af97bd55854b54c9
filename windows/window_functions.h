// The window-search functions WinExist and WinActive: their routines, which exist only on
// Windows, and their rows of the built-in function table.
#pragma once

#include "lib/builtin_function_table.h"

struct EvalToken;

void WinExistFunction(EvalToken& result, EvalToken* parameters[], int count);
void WinActiveFunction(EvalToken& result, EvalToken* parameters[], int count);

extern const BuiltInFunctionTable WindowFunctionTable;
