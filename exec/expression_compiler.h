// Compiling expressions: every argument that the argument parser marks as an expression is
// turned once, at load time, into a postfix array of EvalToken records that the evaluator
// walks each time its line runs.
#pragma once

#include <cstddef>

#include "exec/eval_token.h"
#include "exec/result_code.h"

struct Line;
struct LineArg;

// Compiles `argument` of `line`. The function references inside it must already be bound to
// their Func (preparse binds them and then calls this for each expression argument). On success the postfix array (in the load-time arena, ending with TkEnd) is
// stored in the argument's `compiled` field; otherwise a load error has been reported
// against the line and Fail is returned.
[[nodiscard]] ResultCode CompileExpression(Line& line, LineArg& argument);

// The number of tokens of a compiled postfix array before its TkEnd: the token just before
// the array, which no walk of the array reaches, holds it.
inline size_t CompiledTokenCount(const EvalToken* postfix) { return static_cast<size_t>(postfix[-1].int_value); }

// DllCall with a quoted function name as its first parameter has the function's address
// resolved at load. The DllCall area installs the resolver; it returns null for a name it
// cannot resolve, which then stays text and is resolved when the call runs.
using DllFunctionResolver = void* (*)(const char* function_name);
void SetDllFunctionResolver(DllFunctionResolver resolver);
