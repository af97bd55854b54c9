// The character classes and small scanning helpers that the line parser, the argument parser
// and the definition parsers share: which characters end a word or name an operator.
#pragma once

#include <cstddef>
#include <cstring>

#include "loader/ascii_text.h"
#include "loader/directives.h"

namespace parser_text {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// strchr would also match the terminating zero; these sets never contain it.
inline bool IsOneOf(char c, const char* set) { return c != '\0' && strchr(set, c) != nullptr; }

inline char* SkipBlanks(char* text) {
    while (IsBlank(*text))
        ++text;
    return text;
}
inline const char* SkipBlanks(const char* text) {
    while (IsBlank(*text))
        ++text;
    return text;
}

// Removes trailing blanks in place; returns the new length.
inline size_t TrimEnd(char* text, size_t length) {
    while (length > 0 && IsBlank(text[length - 1]))
        --length;
    text[length] = '\0';
    return length;
}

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

// Whether `text` begins with `prefix`, ignoring ASCII case.
inline bool StartsWithIgnoringCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (AsciiLower(*text) != AsciiLower(*prefix))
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

// A literal map marks with 1 each character that an escape sequence produced; a null map
// marks nothing.
inline bool IsLiteral(const char* map, size_t index) { return map && map[index]; }

}  // namespace parser_text
