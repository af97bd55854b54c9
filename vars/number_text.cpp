// Numbers as text: the numeric-string test (an integer, a float or not a number, as the loader
// and the evaluator both judge it) and the integer's text in the thread's integer format.
#include <cinttypes>
#include <cstdio>

#include "loader/ascii_text.h"
#include "vars/number_format.h"
#include "vars/variable.h"

namespace {

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Trailing blanks are part of a number only when nothing follows them.
bool OnlyBlanksFollow(const char* p) {
    while (IsBlank(*p))
        ++p;
    return *p == '\0';
}

}  // namespace

NumberType IsNumber(const char* text, unsigned options) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    if (!*p)
        return (options & BlankIsNumber) ? IntegerNumber : NotNumber;
    if (*p == '-') {
        if (!(options & AllowNegative))
            return NotNumber;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    bool hexadecimal = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2]);
    if (hexadecimal)
        p += 2;

    bool seen_digit = false, seen_point = false;
    for (;; ++p) {
        char c = *p;
        if (!c)
            break;
        if (hexadecimal ? IsHexDigit(c) : IsDigit(c)) {
            seen_digit = true;
            continue;
        }
        if (c == '.' && !hexadecimal && !seen_point && (options & AllowFraction)) {
            seen_point = true;
            continue;
        }
        if (IsBlank(c) && OnlyBlanksFollow(p))
            break;
        if (options & AllowTrailingText) {
            if (!seen_digit)
                return NotNumber;
            break;
        }
        // An exponent: only after a fraction with at least one digit, as "1.5e3" or "2.e-4".
        if ((c == 'e' || c == 'E') && seen_point && seen_digit) {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;
            if (!IsDigit(*p))
                return NotNumber;
            while (IsDigit(*p))
                ++p;
            if (!OnlyBlanksFollow(p))
                return NotNumber;
            break;
        }
        return NotNumber;
    }
    if (!seen_digit)
        return NotNumber;
    return seen_point ? FloatNumber : IntegerNumber;
}

size_t FormatInteger(int64_t integer, char* buffer) {
    char letter = g_number_format->integer_format;
    int length;
    if (letter == 'H' || letter == 'h') {
        uint64_t magnitude = integer < 0 ? 0 - static_cast<uint64_t>(integer) : static_cast<uint64_t>(integer);
        length = snprintf(buffer, IntegerTextSize, letter == 'H' ? "%s0x%" PRIX64 : "%s0x%" PRIx64,
                          integer < 0 ? "-" : "", magnitude);
    } else {
        // Decimal by hand: every integer result that becomes text passes here.
        char digits[20];
        int count = 0;
        uint64_t magnitude = integer < 0 ? 0 - static_cast<uint64_t>(integer) : static_cast<uint64_t>(integer);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        length = 0;
        if (integer < 0)
            buffer[length++] = '-';
        while (count)
            buffer[length++] = digits[--count];
        buffer[length] = '\0';
    }
    return length > 0 ? static_cast<size_t>(length) : 0;
}
