// The character classes and small scanning helpers that the line parser, the argument parser
// and the definition parsers share: which characters end a word or name an operator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "loader/ascii_text.h"
#include "loader/directives.h"

namespace parser_text {

// These live with the language's other character tests; the parsers reach them from here too.
using ::SkipBlanks;
using ::StartsWithIgnoringCase;
using ::TrimEnd;

// strchr would also match the terminating zero; these sets never contain it.
inline bool IsOneOf(char c, const char* set) { return c != '\0' && strchr(set, c) != nullptr; }


// A header's name ends at the first of these: where a function header's "(" must be the first
// one met, and what may not follow "Class" and its blanks.
constexpr const char* HeaderStopChars = " \t<>=/|^,:*&~!()[]{}+-?.\"'\\;`";

// What may follow the first word of a statement that is no command: an operator, a bracket,
// a quote. Anything else there makes the line unrecognisable.
constexpr const char* StatementOperatorChars = " \t<>=/|^,:*&~!()[]{}+-?.\"";

// The operator characters that separate operands of an expression (the period and the quote
// are handled on their own).
constexpr const char* ExpressionOperatorChars = " \t<>=/|^,:*&~!()[]{}+-?";

// A numeric parameter containing one of these is certainly an expression.
constexpr const char* NumericExpressionChars = " \t<>=/|^,:*&~!()[]{}\"";

// Whether `c` ends the first word of a statement (the delimiter is checked separately, since
// #Delimiter can change it).
inline bool EndsFirstWord(char c) {
    return IsBlank(c) || c == g_load_settings.delimiter || IsOneOf(c, "(<>:=+-*/!~&|^[.?");
}

// The first word of `text`: its length, stopping at the first character that ends a word.
inline size_t FirstWordLength(const char* text) {
    size_t length = 0;
    while (text[length] && !EndsFirstWord(text[length]))
        ++length;
    return length;
}

// Whether the `length` characters at `text` spell `word`, ignoring ASCII case.
inline bool WordEquals(const char* text, size_t length, const char* word) {
    size_t word_length = strlen(word);
    if (length != word_length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(text[i]) != AsciiLower(word[i]))
            return false;
    return true;
}

// Letters, digits and underscores: what class variable and object-literal key names are
// made of.
inline bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The bytes a variable name may contain (the variable-name rule).
inline bool IsNameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return IsWordChar(c) || c == '$' || c == '#' || c == '@' || u >= 0x80;
}

// A 64-bit integer from a text that passed the integer test: decimal, or hexadecimal with
// 0x (a leading zero does not mean octal), after optional blanks and a sign.
inline int64_t ParseIntegerText(const char* text) {
    text = SkipBlanks(text);
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t value = 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (text += 2;; ++text) {
            char c = AsciiLower(*text);
            if (c >= '0' && c <= '9')
                value = value * 16 + static_cast<uint64_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value * 16 + static_cast<uint64_t>(c - 'a' + 10);
            else
                break;
        }
    } else {
        for (; *text >= '0' && *text <= '9'; ++text)
            value = value * 10 + static_cast<uint64_t>(*text - '0');
    }
    return static_cast<int64_t>(negative ? 0 - value : value);
}

// The character an escape sequence stands for: a, b, f, n, r, t and v name control
// characters, anything else stands for itself.
inline char EscapedCharacter(char c) {
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return c;
    }
}

// Where an initialiser in a declaration list ends: at the next comma outside double quotes
// and outside ( [ { nesting (an escaped character never ends it), or at the end of the text.
inline char* FindInitialiserEnd(char* text) {
    char escape = g_load_settings.escape_char;
    int depth = 0;
    bool in_quotes = false;
    char* p = text;
    for (; *p; ++p) {
        if (*p == escape && p[1]) {
            ++p;
            continue;
        }
        if (*p == '"')
            in_quotes = !in_quotes;
        else if (in_quotes)
            continue;
        else if (*p == '(' || *p == '[' || *p == '{')
            ++depth;
        else if ((*p == ')' || *p == ']' || *p == '}') && depth > 0)
            --depth;
        else if (*p == ',' && depth == 0)
            break;
    }
    return p;
}

// A literal map marks with 1 each character that an escape sequence produced; a null map
// marks nothing.
inline bool IsLiteral(const char* map, size_t index) { return map && map[index]; }

// Whether `text` holds a dereference character that its literal map does not mark as escaped.
inline bool HasUnescapedDeref(const char* text, const char* map) {
    char deref = g_load_settings.deref_char;
    for (size_t i = 0; text[i]; ++i)
        if (text[i] == deref && !IsLiteral(map, i))
            return true;
    return false;
}

}  // namespace parser_text
