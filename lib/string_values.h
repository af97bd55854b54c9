// How the text and number library reads its inputs and hands back its results: the text and
// length of a function's parameter, a text result in the result token, and the length of a
// command's expanded argument.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exec/eval_token.h"

// A variable holding binary clipboard data counts either all its bytes or only those before
// the first zero byte.
enum class ZeroBytes { Count, EndText };

struct TextSpan {
    const char* text;
    size_t length;
};

// The text of a parameter with its length: a variable's stored length, any other value up to
// its first zero byte. Numbers are written into `number_buffer` (NumberBufferSize bytes).
TextSpan ParameterText(const EvalToken& parameter, char* number_buffer, ZeroBytes zero_bytes = ZeroBytes::EndText);

// A parameter as a 32-bit integer, the way numeric parameters are read.
int32_t ParameterInt32(const EvalToken& parameter);

// A text result that the routine's caller copies at once (it may point into a parameter).
void ReturnSharedText(EvalToken& result, const char* text);
// A copy of `length` bytes of `text`: into the token's scratch buffer when it fits, else into a
// heap block the caller takes over. The empty string when memory runs out.
void ReturnCopiedText(EvalToken& result, const char* text, size_t length);
void ReturnEmpty(EvalToken& result);

// The length of a command's expanded argument `index`: an input variable read in place counts
// its stored length.
size_t ArgumentLength(int index);
// A command's numeric argument: decimal or 0x hexadecimal, as a 32-bit integer; empty is 0.
int32_t ArgumentInt32(int index);
