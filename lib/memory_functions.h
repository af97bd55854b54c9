// Raw memory access for scripts: NumGet and NumPut read and write numbers in a variable's
// buffer or at an address, StrGet and StrPut text, VarSetCapacity sizes a variable's buffer;
// and their table together with DllCall and RegisterCallback.
#pragma once

#include "lib/builtin_function_table.h"

struct EvalToken;

// NumGet(VarOrAddress [, Offset = 0] [, Type = "UInt"])
void NumGetFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);
// NumPut(Number, VarOrAddress [, Offset = 0] [, Type = "UInt"])
void NumPutFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);
// VarSetCapacity(Var [, RequestedCapacity, FillByte])
void VarSetCapacityFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);

// StrGet(Address [, Length] [, Encoding]) and StrPut(String [, Address] [, Length] [,
// Encoding]): the fourth letter of the name tells them apart.
void StrGetPutFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);

// StrGet, StrPut, NumGet, NumPut, VarSetCapacity, DllCall and RegisterCallback (the last two
// only on Windows).
extern const BuiltInFunctionTable MemoryFunctionTable;
// Installs the load-time resolver of DllCall's quoted function names.
void RegisterMemoryAndDllRoutines();
