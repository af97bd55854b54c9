// Raw memory access for scripts: NumGet and NumPut read and write numbers in a variable's
// buffer or at an address, StrGet and StrPut text, VarSetCapacity sizes a variable's buffer;
// and the registration of these together with DllCall and RegisterCallback.
#pragma once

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

// Installs StrGet, StrPut, NumGet, NumPut, VarSetCapacity, DllCall and RegisterCallback in the built-in
// function table, and the load-time resolver of DllCall's quoted function names.
void RegisterMemoryAndDllRoutines();
