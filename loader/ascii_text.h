// Character tests and name comparisons of the language: names of commands, variables, labels,
// keys and directives match ignoring case, with only the ASCII letters folded (never the code
// page's own letters).
#pragma once

#include <cstddef>

// The blanks that separate words of the language: space and tab, never other white space.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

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

// The decimal digits 0 to 9 only, whatever the locale.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit of either case; -1 for any other character.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// <0, 0 or >0 like strcmp, comparing folded bytes as unsigned.
inline int AsciiCompareIgnoringCase(const char* left, const char* right) {
    for (;; ++left, ++right) {
        unsigned char a = static_cast<unsigned char>(AsciiLower(*left));
        unsigned char b = static_cast<unsigned char>(AsciiLower(*right));
        if (a != b || a == 0)
            return a - b;
    }
}

inline bool AsciiEqualIgnoringCase(const char* left, const char* right) {
    return AsciiCompareIgnoringCase(left, right) == 0;
}

// The same comparison of a name of `length` bytes with a terminated name: the order of the
// variable, function and built-in function lists.
inline int CompareNames(const char* name, size_t length, const char* listed_name) {
    for (size_t i = 0;; ++i) {
        unsigned char a = i < length ? static_cast<unsigned char>(AsciiLower(name[i])) : 0;
        unsigned char b = static_cast<unsigned char>(AsciiLower(listed_name[i]));
        if (a != b || a == 0)
            return a - b;
    }
}

// Binary search of `count` records sorted by CompareNames on their `name` field. Null when
// absent, with `position` receiving where such a name belongs.
template <typename Record>
Record* FindByName(Record* const* records, int count, const char* name, size_t length, int* position) {
    int low = 0, high = count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int result = CompareNames(name, length, records[middle]->name);
        if (result == 0)
            return records[middle];
        if (result < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    *position = low;
    return nullptr;
}

// Whether `text` begins with `prefix`, ignoring ASCII case.
inline bool StartsWithIgnoringCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (AsciiLower(*text) != AsciiLower(*prefix))
            return false;
    return true;
}

// True when `text` ends with `suffix`, ignoring ASCII case.
inline bool AsciiEndsWithIgnoringCase(const char* text, size_t text_length, const char* suffix, size_t suffix_length) {
    if (text_length < suffix_length)
        return false;
    const char* tail = text + (text_length - suffix_length);
    for (size_t i = 0; i < suffix_length; ++i)
        if (AsciiLower(tail[i]) != AsciiLower(suffix[i]))
            return false;
    return true;
}
