// The ComObj built-in functions: their routines, which exist only on Windows, and their rows
// of the built-in function table.
#pragma once

#include "lib/builtin_function_table.h"

struct EvalToken;

void ComObjCreateFunction(EvalToken& result, EvalToken* parameters[], int count);
void ComObjGetFunction(EvalToken& result, EvalToken* parameters[], int count);
// ComObjConnect(ComObject [, PrefixOrObject]).
void ComObjConnectFunction(EvalToken& result, EvalToken* parameters[], int count);
void ComObjErrorFunction(EvalToken& result, EvalToken* parameters[], int count);
void ComObjTypeFunction(EvalToken& result, EvalToken* parameters[], int count);
void ComObjValueFunction(EvalToken& result, EvalToken* parameters[], int count);
void ComObjFlagsFunction(EvalToken& result, EvalToken* parameters[], int count);
void ComObjArrayFunction(EvalToken& result, EvalToken* parameters[], int count);
void ComObjQueryFunction(EvalToken& result, EvalToken* parameters[], int count);
// Every other ComObj name: chosen by the parameters.
void GeneralComFunction(EvalToken& result, EvalToken* parameters[], int count);

// Their rows; "ComObj" is the general row that answers every unlisted ComObj name.
extern const BuiltInFunctionTable ComFunctionTable;
