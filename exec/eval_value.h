// The typing rules of the language: when a value is an integer, a float or text, how values
// convert between those forms, how numbers are written as text in the thread's formats, the
// truth of a value, and how a value is stored in a variable. Built-in routines use these to
// read their parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exec/eval_token.h"
#include "exec/result_code.h"
#include "vars/number_format.h"
#include "vars/variable.h"

// Room for any number written as text in the thread's formats (a float format may ask for
// many decimals; longer texts are cut).
constexpr size_t NumberBufferSize = 512;

// --- Text and numbers ---

// Hexadecimal after "0x" (an optional sign and leading blanks before it), else decimal;
// reading stops at the first character that does not belong. Out-of-range decimal text
// saturates; hexadecimal text wraps to 64 bits, so 0xFFFFFFFFFFFFFFFF is -1.
int64_t TextToInteger(const char* text);
// Hexadecimal text through its integer value, else standard decimal conversion.
double TextToFloat(const char* text);
// Truncates toward zero. A value outside the 64-bit range (or NaN) gives the most negative
// integer, as the processor's own conversion does.
int64_t FloatToInteger(double number);

// The double in the thread's float format (default "%0.6f"), cut to fit `buffer`.
size_t FormatFloat(double number, char* buffer);

// --- Values ---

// Integer, float or not a number: TkInteger and TkFloat are what they say; TkString and
// TkObject are never numbers; TkOperand is an integer when it carries a cached integer,
// else its text decides; TkVar asks the variable.
NumberType TokenNumberType(const EvalToken& token);
inline bool TokenIsNumeric(const EvalToken& token) { return TokenNumberType(token) != NotNumber; }
int64_t TokenToInteger(const EvalToken& token);
double TokenToFloat(const EvalToken& token);
// The value as text. Numbers are formatted into `number_buffer` (NumberBufferSize bytes);
// variables give their contents (the clipboard's text through a buffer of this module that
// the next such read reuses); objects give the empty string.
const char* TokenToText(const EvalToken& token, char* number_buffer);
// The same text as a string of its own, for a caller that keeps it.
inline std::string TokenToString(const EvalToken& token) {
    char number_buffer[NumberBufferSize];
    return TokenToText(token, number_buffer);
}
// The object a value holds: a TkObject, or a variable holding an object; else null.
IObject* TokenObject(const EvalToken& token);

// The truth of a value for !, not, &&, || and ?: — numbers are true when non-zero, objects
// are true, other values when their text is not empty (so the quoted "0" is true).
bool TokenIsTrue(const EvalToken& token);
// The truth of the final value of an IF or While: integers and floats when non-zero, objects
// always; text and variables are false when empty or when they are a pure number equal to
// zero (so "0" and "0.0" are false).
bool TokenIsTrueAsCondition(const EvalToken& token);

// Stores a value in a variable: numbers and objects keep their type (an object gains a
// reference), a variable is copied with its cached number, text is copied (a literal's
// cached integer along with it). Returns Fail after the variable layer reported an error.
[[nodiscard]] ResultCode AssignValue(Variable& target, const EvalToken& value);

// Tokens of the simple kinds.
inline EvalToken IntegerToken(int64_t value) {
    EvalToken token{};
    token.kind = TkInteger;
    token.int_value = value;
    return token;
}
inline EvalToken FloatToken(double value) {
    EvalToken token{};
    token.kind = TkFloat;
    token.float_value = value;
    return token;
}
// The same values set in a token where it lies, field by field. On the hot paths a token
// made elsewhere and copied in would be read back at once in wider pieces than it was
// written in, which the processor cannot forward from its pending stores: it waits for them.
inline void SetIntegerToken(EvalToken& token, int64_t value) {
    token.int_value = value;
    if constexpr (sizeof(void*) == 8)
        token.aux = nullptr;
    token.kind = TkInteger;
    token.circuit = nullptr;
}
inline void SetFloatToken(EvalToken& token, double value) {
    token.float_value = value;
    if constexpr (sizeof(void*) == 8)
        token.aux = nullptr;
    token.kind = TkFloat;
    token.circuit = nullptr;
}
// TkString or TkOperand (without a cached integer) holding `text`; TkVar holding a variable.
inline void SetTextToken(EvalToken& token, TokenKind kind, const char* text) {
    token.text = const_cast<char*>(text);
    token.aux = nullptr;
    token.kind = kind;
    token.circuit = nullptr;
}
inline void SetVariableToken(EvalToken& token, Variable* variable) {
    token.variable = variable;
    token.aux = nullptr;
    token.kind = TkVar;
    token.circuit = nullptr;
}
// A copy taken word by word, for a token that may have been set as above just before.
inline void CopyToken(EvalToken& to, const EvalToken& from) {
    to.int_value = from.int_value;  // the first word (both pointers on a 32-bit target)
    if constexpr (sizeof(void*) == 8)
        to.aux = from.aux;
    to.kind = from.kind;
    to.circuit = from.circuit;
}

// Text that stays text: the result of an operation on unusable operands is this, empty.
EvalToken StringToken(const char* text);
EvalToken OperandToken(const char* text);  // text that is numeric when it looks numeric
inline EvalToken VariableToken(Variable* variable) {
    EvalToken token{};
    token.kind = TkVar;
    token.variable = variable;
    return token;
}
