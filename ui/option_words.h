// The option lists of the list, tree and status bar functions: words separated by spaces or
// tabs, each with an optional "+" or "-" in front, some ending in a number.
#pragma once

#include <cstddef>
#include <cstdint>

struct OptionWord {
    bool minus = false;  // written with "-"
    const char* text = nullptr;  // without the sign
    size_t length = 0;
};

// The next word from `*cursor` on, which moves past it; false at the end of the list.
bool TryNextOptionWord(const char** cursor, OptionWord* word);

// The whole word is `name`, ignoring case.
bool OptionWordIs(const OptionWord& word, const char* name);

// `name` followed by an optional integer: on unless the number is 0, and "-" inverts it
// ("-Select" is off, "-Select0" on). False when the word is something else.
bool TryOnOffOption(const OptionWord& word, const char* name, bool* on);

// `name` followed by an integer that must be there. False when the word is something else.
bool TryNumberedOption(const OptionWord& word, const char* name, int64_t* number);

// The word is an integer (decimal, or hexadecimal after "0x").
bool TryIntegerOption(const OptionWord& word, int64_t* number);
