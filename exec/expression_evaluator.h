// Evaluating a compiled expression each time its line runs, and delivering the value in the
// form the line needs: as text in the expansion buffer, as a truth value, assigned straight
// into the output variable of a := line, or as a token for callers that take numbers and
// objects unconverted.
#pragma once

#include "exec/argument_expansion.h"
#include "exec/eval_token.h"
#include "exec/result_code.h"

struct Line;

// Evaluates argument `argument_index` of `line` (an expression). The value is delivered by
// the line's command:
//  - an expression statement discards it (the text is empty);
//  - a := line assigns it to its output variable (area.variables[0]), numbers and objects
//    keeping their type;
//  - IF with an expression and While give "1" when it is true, else the empty string;
//  - otherwise, with `out_token` given and an integer, float or object value (or a variable
//    holding an object), the token receives it (an object with a reference of its own) and
//    the text is empty; else the value is written as text at area.position, which then
//    moves past the text and its terminating zero (the buffer grows when needed).
// Returns the text, or null after a failure: `result` then says whether the thread ends
// (Fail after a reported error, or the code of a called function that ended it).
char* EvaluateExpression(Line& line, int argument_index, ResultCode& result, EvalToken* out_token, ExpansionArea& area);

// The condition of an IF or While line whose argument `argument_index` is an expression: the
// truth of its value by the rule for a final value (numbers are true when non-zero, objects
// are true, text is false when empty or a number equal to zero), as expanding the line and
// testing its text would give, without writing any text. Ok, or the failure of the
// evaluation (or of a clipboard read inside it).
[[nodiscard]] ResultCode EvaluateCondition(Line& line, int argument_index, bool& truth);

// An expression statement (argument 0) or a := line with its output variable `output` named at
// load (argument 1), run without expanding the line: the value is discarded or assigned, as
// EvaluateExpression delivers it for those lines. Ok, or the failure of the evaluation (or
// of a clipboard read inside it).
[[nodiscard]] ResultCode EvaluateStatement(Line& line, int argument_index, Variable* output);
