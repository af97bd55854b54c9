// GetKeyName, GetKeyVK and GetKeySC, and the key functions' rows of the built-in function table.
#include "input/key_queries.h"

#include <cstring>

#include "exec/eval_value.h"
#include "input/key_names.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"

void GetKeyFunction(EvalToken& result, EvalToken* parameters[], int) {
    char which = result.function_name ? AsciiUpper(result.function_name[6]) : 'N';
    char buffer[NumberBufferSize];
    KeyCodes codes = KeyTextToCodes(TokenToText(*parameters[0], buffer));
    if (which == 'V') {
        result = IntegerToken(codes.vk);
    } else if (which == 'S') {
        result = IntegerToken(codes.sc);
    } else {
        char name[KeyNameBufferSize];
        KeyToName(codes.sc, codes.vk, name, sizeof name, "");
        ReturnCopiedText(result, name, strlen(name));
    }
}

namespace {

constexpr BuiltInFunctionRow KeyFunctionRows[] = {
    {"GetKeyState", 1, 2, WINDOWS_ROUTINE(GetKeyStateFunction)},
    {"GetKeyName", 1, 1, GetKeyFunction},
    {"GetKeyVK", 1, 1, GetKeyFunction},
    {"GetKeySC", 1, 1, GetKeyFunction},
};

}  // namespace

const BuiltInFunctionTable KeyFunctionTable = KeyFunctionRows;
