// Reading a style value against the current style.
#include "windows/window_styles_win.h"

#include <cstdint>

#include "windows/window_search_win.h"

LONG_PTR StyleFromValue(LONG_PTR current, const char* value) {
    while (*value == ' ' || *value == '\t')
        ++value;
    char sign = *value;
    bool has_sign = sign == '+' || sign == '-' || sign == '^';
    // Styles are 32-bit values, sign-extended where LONG_PTR is wider, as the system keeps them.
    auto bits = static_cast<uint32_t>(ParseWindowNumber(value + (has_sign ? 1 : 0)));
    auto style = static_cast<uint32_t>(current);
    switch (has_sign ? sign : '=') {
    case '+': style |= bits; break;
    case '-': style &= ~bits; break;
    case '^': style ^= bits; break;
    default: style = bits; break;
    }
    return static_cast<LONG_PTR>(static_cast<int32_t>(style));
}
