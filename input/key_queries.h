// The key queries of the language: GetKeyName, GetKeyVK and GetKeySC (portable), and the
// GetKeyState function and command and KeyWait (which read the system's key state).
#pragma once

#include "exec/result_code.h"
#include "lib/builtin_function_table.h"

struct EvalToken;
struct Line;

// GetKeyName, GetKeyVK, GetKeySC: one routine told apart by the function name's 7th letter.
void GetKeyFunction(EvalToken& result, EvalToken* parameters[], int count);

void GetKeyStateFunction(EvalToken& result, EvalToken* parameters[], int count);
// Their rows of the built-in function table; GetKeyState has its routine only on Windows.
extern const BuiltInFunctionTable KeyFunctionTable;
ResultCode RunGetKeyState(Line& line);
ResultCode RunKeyWait(Line& line);

// The routines that need the system's key state and hotkeys (GetKeyState, KeyWait, Hotkey);
// natively none is registered and the console host refuses them.
void RegisterSystemInputRoutines();
