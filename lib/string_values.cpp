// Reading parameters and arguments and delivering results for the text and number library.
#include "lib/string_values.h"

#include <cstdlib>
#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "vars/variable.h"

// Bridges script values and plain C text for the library. On the way in, a text is paired with its
// length, taken from the variable when the text is the variable's own and measured with strlen
// otherwise. On the way out, a result token is pointed at existing text, at a copy or at an empty
// string.
TextSpan ParameterText(const EvalToken& parameter, char* number_buffer, ZeroBytes zero_bytes) {
    if (parameter.kind == TkVar) {
        Variable& variable = *parameter.variable->Target();
        if (variable.kind == KindOrdinary) {
            const char* text = variable.Contents();
            if (zero_bytes == ZeroBytes::EndText && (variable.attributes & AttributeBinaryClipboard))
                return {text, strlen(text)};
            return {text, variable.length};
        }
    }
    const char* text = TokenToText(parameter, number_buffer);
    return {text, strlen(text)};
}

int32_t ParameterInt32(const EvalToken& parameter) { return static_cast<int32_t>(TokenToInteger(parameter)); }

// Stores the pointer alone, so the text must be zero-terminated and outlive the result.
void ReturnSharedText(EvalToken& result, const char* text) {
    result.kind = TkString;
    result.text = const_cast<char*>(text);
}

void ReturnCopiedText(EvalToken& result, const char* text, size_t length) {
    char* destination;
    // Strictly less, which leaves room for the terminator.
    if (length < ResultScratchSize && result.scratch_buffer) {
        destination = result.scratch_buffer;
    } else {
        destination = static_cast<char*>(malloc(length + 1));
        if (!destination) {
            ReturnEmpty(result);
            return;
        }
        // Records the malloc block in the result, so that its owner can free it.
        result.heap_block = destination;
    }
    memcpy(destination, text, length);
    destination[length] = '\0';
    result.kind = TkString;
    result.text = destination;
}

void ReturnEmpty(EvalToken& result) {
    result.kind = TkString;
    result.text = const_cast<char*>("");
}

// The stored length applies only if the argument is the variable's own buffer; text expanded
// elsewhere is measured.
size_t ArgumentLength(int index) {
    const char* text = g_arg_text[index];
    if (Variable* variable = g_arg_variable[index]) {
        Variable& target = *variable->Target();
        if (target.kind == KindOrdinary && text == target.contents)
            return target.length;
    }
    return strlen(text);
}

int32_t ArgumentInt32(int index) { return static_cast<int32_t>(TextToInteger(g_arg_text[index])); }
