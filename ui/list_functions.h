// The built-in functions of ListViews, TreeViews, status bars and image lists, as routines
// of the built-in function table.
#pragma once

#include "exec/eval_token.h"
#include "lib/builtin_function_table.h"

void LvAddFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvInsertFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvModifyFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvDeleteFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvGetCountFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvGetNextFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvGetTextFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvSetImageListFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvInsertColFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvModifyColFunction(EvalToken& result, EvalToken* parameters[], int count);
void LvDeleteColFunction(EvalToken& result, EvalToken* parameters[], int count);

void TvAddFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvModifyFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvDeleteFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvGetSelectionFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvGetCountFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvGetRelativeFunction(EvalToken& result, EvalToken* parameters[], int count);  // TV_GetParent, TV_GetChild, TV_GetPrev
void TvGetNextFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvGetTextFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvGetFunction(EvalToken& result, EvalToken* parameters[], int count);
void TvSetImageListFunction(EvalToken& result, EvalToken* parameters[], int count);

void SbSetTextFunction(EvalToken& result, EvalToken* parameters[], int count);
void SbSetPartsFunction(EvalToken& result, EvalToken* parameters[], int count);
void SbSetIconFunction(EvalToken& result, EvalToken* parameters[], int count);

void IlCreateFunction(EvalToken& result, EvalToken* parameters[], int count);
void IlDestroyFunction(EvalToken& result, EvalToken* parameters[], int count);
void IlAddFunction(EvalToken& result, EvalToken* parameters[], int count);

// Their rows of the built-in function table; the routines exist only on Windows.
extern const BuiltInFunctionTable ListFunctionTable;
