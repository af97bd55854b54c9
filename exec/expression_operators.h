// The semantics of the expression operators on values: integer arithmetic modulo 2 to the
// 64th, float arithmetic, division and floor division, powers, shifts, the 32-bit complement
// rule, and comparisons of texts under StringCaseSense. Operations on unusable operands give
// no value, which the evaluator turns into the empty string.
#pragma once

#include <cstdint>

#include "exec/eval_token.h"
#include "vars/variable.h"

// Two numeric operands (`left_type` and `right_type` are their classifications): integer
// arithmetic when both are integers and the operator is not /, or for | ^ & << >>; float
// arithmetic otherwise. False when the operation has no value (a zero divisor, 0 ** -1, a
// negative base with a fractional exponent, an operator that does not take numbers).
bool ApplyNumericOperator(TokenKind kind, const EvalToken& left, NumberType left_type, const EvalToken& right,
                          NumberType right_type, EvalToken& result);

// The operator on two integers (| ^ & << >> + - * // ** and the comparisons); false when it
// has no value (a zero divisor, 0 ** -1, an operator that does not take integers).
bool ApplyIntegerOperator(TokenKind kind, int64_t left, int64_t right, EvalToken& result);

// = == != <> > < >= <= between two texts: == is always case-sensitive, = never; the others
// follow the thread's StringCaseSense. The result is TkInteger 1 or 0.
EvalToken CompareTexts(TokenKind kind, const char* left, const char* right);

// Unary - on a number; false for a value that is not a number.
bool Negate(const EvalToken& operand, NumberType type, EvalToken& result);
// ~ on a number: the complement is taken on 32 bits (an unsigned result) when the integer
// lies in 0 to 4294967295, else on 64 bits. False for a value that is not a number.
bool Complement(const EvalToken& operand, NumberType type, EvalToken& result);
