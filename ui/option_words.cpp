// Reading option words.
#include "ui/option_words.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "loader/ascii_text.h"

namespace {

bool StartsWith(const OptionWord& word, const char* name) {
    size_t length = strlen(name);
    if (word.length < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(word.text[i]) != AsciiLower(name[i]))
            return false;
    return true;
}

// The text from `start` to the end of the word is an integer (an optional sign, then decimal
// digits, or hexadecimal ones after "0x").
bool TryInteger(const char* start, size_t length, int64_t* number) {
    std::string text(start, length);
    const char* digits = text.c_str();
    if (*digits == '-' || *digits == '+')
        ++digits;
    bool hexadecimal = digits[0] == '0' && AsciiLower(digits[1]) == 'x';
    const char* body = hexadecimal ? digits + 2 : digits;
    if (!*body || strspn(body, hexadecimal ? "0123456789abcdefABCDEF" : "0123456789") != strlen(body))
        return false;
    *number = static_cast<int64_t>(strtoull(text.c_str() + (text[0] == '-' || text[0] == '+'), nullptr, hexadecimal ? 16 : 10));
    if (text[0] == '-')
        *number = -*number;
    return true;
}

}  // namespace

bool TryNextOptionWord(const char** cursor, OptionWord* word) {
    const char* text = *cursor;
    text += strspn(text, " \t");
    if (!*text)
        return false;
    size_t length = strcspn(text, " \t");
    *cursor = text + length;
    word->minus = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
        --length;
    }
    word->text = text;
    word->length = length;
    return true;
}

bool OptionWordIs(const OptionWord& word, const char* name) {
    return word.length == strlen(name) && StartsWith(word, name);
}

bool TryOnOffOption(const OptionWord& word, const char* name, bool* on) {
    if (!StartsWith(word, name))
        return false;
    size_t name_length = strlen(name);
    bool value = true;
    if (word.length > name_length) {
        int64_t number;
        if (!TryInteger(word.text + name_length, word.length - name_length, &number))
            return false;
        value = number != 0;
    }
    *on = word.minus ? !value : value;
    return true;
}

bool TryNumberedOption(const OptionWord& word, const char* name, int64_t* number) {
    size_t name_length = strlen(name);
    return StartsWith(word, name) && word.length > name_length &&
           TryInteger(word.text + name_length, word.length - name_length, number);
}

bool TryIntegerOption(const OptionWord& word, int64_t* number) { return TryInteger(word.text, word.length, number); }
