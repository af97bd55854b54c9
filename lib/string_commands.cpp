// The commands that cut, convert, measure and search text, and the StringCaseSense and
// AutoTrim settings.
#include "lib/string_commands.h"

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/thread_state.h"
#include "exec/thread_settings.h"
#include "lib/string_search.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// Arguments come from g_arg_text and g_arg_variable: slot 0 is the output variable and slot 1 the
// input text, except that the two settings commands read a word from slot 0 and write to g_thread.
// The cutting commands limit their counts to the text and hand a pointer and length to the output,
// so they build no string of their own. Case conversion edits the output variable in place or
// works on a copy. StringGetPos loops over the forward or backward search and reports through
// ErrorLevel as well as its output.
ResultCode Output(const char* text, size_t length) { return g_arg_variable[0]->Assign(text, length); }

// Brings a count into the range 0 to length, so that callers computing length - count cannot wrap
// below zero: for 5 characters, -3 becomes 0 and 9 becomes 5.
size_t Clamp(int64_t count, size_t length) {
    if (count < 0)
        return 0;
    return static_cast<uint64_t>(count) < length ? static_cast<size_t>(count) : length;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void ApplyTitleCase(char* text, size_t length) {
    bool word_start = true;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        // Digits and punctuation leave word_start as it was, so "3rd" becomes "3Rd": the 3 does
        // not use up the start of the word.
        if (platform::IsInLocaleCharClass(c, platform::LocaleCharClass::Alpha)) {
            platform::ConvertLocaleCase(text + i, 1, word_start ? platform::LetterCase::Upper : platform::LetterCase::Lower);
            word_start = false;
        } else if (IsWhiteSpace(c)) {
            word_start = true;
        }
    }
}

namespace {

void Convert(char* text, size_t length, platform::LetterCase letter_case) {
    // Argument 2 replaces the requested case only when it is exactly T or t; a longer word such as
    // "Title" still gives plain upper or lower case.
    const char* mode = g_arg_text[2];
    if (AsciiLower(mode[0]) == 't' && mode[1] == '\0')
        ApplyTitleCase(text, length);
    else
        platform::ConvertLocaleCase(text, length, letter_case);
}

ResultCode ConvertCase(platform::LetterCase letter_case) {
    Variable& output = *g_arg_variable[0]->Target();
    const char* input = g_arg_text[1];
    size_t length = ArgumentLength(1);
    // Input read in place from the output variable itself: converted where it lies.
    if (output.kind == KindOrdinary && input == output.contents) {
        Convert(output.contents, output.length, letter_case);
        return output.Close();
    }
    // The conversion writes into its buffer while the argument is read-only here, so it runs on a
    // copy.
    std::string text(input, length);
    Convert(text.data(), length, letter_case);
    return Output(text.data(), length);
}

// StringGetPos and StringReplace report "1" without raising it inside Try: not finding the
// text is an answer, not a failure.
void SetErrorLevelQuietly(const char* value) {
    // The result is dropped on purpose, so a failed ErrorLevel assignment does not fail the
    // command that reports through it.
    if (g_error_level)
        (void)g_error_level->Assign(value);
}

}  // namespace

ResultCode RunStringLeft(Line&) {
    int32_t count = ArgumentInt32(2);
    return Output(g_arg_text[1], count < 0 ? 0 : Clamp(count, ArgumentLength(1)));
}

ResultCode RunStringRight(Line&) {
    size_t length = ArgumentLength(1);
    size_t count = Clamp(ArgumentInt32(2), length);
    // For "abcde" and 2 this starts at offset 3 and yields "de"; a count of 0 points at the end
    // with length 0.
    return Output(g_arg_text[1] + length - count, count);
}

ResultCode RunStringTrimLeft(Line&) {
    size_t length = ArgumentLength(1);
    size_t count = Clamp(ArgumentInt32(2), length);
    return Output(g_arg_text[1] + count, length - count);
}

ResultCode RunStringTrimRight(Line&) {
    size_t length = ArgumentLength(1);
    size_t count = Clamp(ArgumentInt32(2), length);
    return Output(g_arg_text[1], length - count);
}

ResultCode RunStringMid(Line&) {
    const char* input = g_arg_text[1];
    int64_t length = static_cast<int64_t>(ArgumentLength(1));
    int64_t start = ArgumentInt32(2);
    // Stands for "no limit" when argument 3 is blank; the last line cuts it down to what the text
    // has.
    int64_t count = 2147483647;
    if (*g_arg_text[3]) {
        count = ArgumentInt32(3);
        if (count < 1)
            return Output("", 0);
    }
    // With L, start is the last character wanted and the count runs leftward. For "abcdef", start
    // 4 and count 2 give leftmost 3, hence "cd"; start 2 and count 5 would begin at -2, so the
    // count shrinks to 2 and the result is "ab".
    if (AsciiLower(g_arg_text[4][0]) == 'l') {
        if (start < 1)
            return Output("", 0);
        int64_t leftmost = start - count + 1;
        if (leftmost < 1) {
            leftmost = 1;
            count = start;
        }
        start = leftmost;
    } else if (start < 1) {
        // The count is not shortened here: start -2 with count 3 yields the first three
        // characters.
        start = 1;
    }
    if (start > length)
        return Output("", 0);
    int64_t available = length - start + 1;
    return Output(input + start - 1, static_cast<size_t>(count < available ? count : available));
}

ResultCode RunStringLower(Line&) { return ConvertCase(platform::LetterCase::Lower); }
ResultCode RunStringUpper(Line&) { return ConvertCase(platform::LetterCase::Upper); }

ResultCode RunStringLen(Line&) {
    size_t length = ArgumentLength(1);
    // A binary clipboard value can hold zero bytes, where strlen would stop early, so its stored
    // length is taken even if the argument text is not the variable's own buffer.
    if (Variable* input = g_arg_variable[1]) {
        Variable& target = *input->Target();
        if (target.kind == KindOrdinary && (target.attributes & AttributeBinaryClipboard))
            length = target.length;
    }
    return g_arg_variable[0]->Assign(static_cast<int64_t>(length));
}

ResultCode RunStringGetPos(Line&) {
    Variable& output = *g_arg_variable[0];
    const char* input = g_arg_text[1];
    size_t length = ArgumentLength(1);
    const char* search = g_arg_text[2];
    size_t search_length = strlen(search);
    const char* side = g_arg_text[3];
    char first = AsciiLower(side[0]);
    int64_t occurrence = 1;
    // The digits after L or R choose the occurrence: "R2" is the second match from the right,
    // while a lone "R" or "1" is the first from the right.
    if ((first == 'l' || first == 'r') && side[1])
        occurrence = TextToInteger(side + 1);
    bool from_right = first == 'r' || side[0] == '1';

    auto not_found = [&output]() -> ResultCode {
        if (output.Assign(static_cast<int64_t>(-1)) != Ok)
            return Fail;
        SetErrorLevelQuietly("1");
        return Ok;
    };
    // Blank search text counts as found at position 0, before the offset or occurrence is looked
    // at.
    if (!*search) {
        if (output.Assign(static_cast<int64_t>(0)) != Ok)
            return Fail;
        SetErrorLevelQuietly("0");
        return Ok;
    }
    int64_t offset = ArgumentInt32(4);
    if (offset < 0)
        offset = 0;
    // An empty input also ends here, since offset 0 is not below length 0.
    if (occurrence < 1 || static_cast<uint64_t>(offset) >= length)
        return not_found();
    SearchMode mode = CommandSearchMode();
    size_t found = TextNotFound;
    if (!from_right) {
        size_t from = static_cast<size_t>(offset);
        for (;;) {
            found = FindText(input, length, from, search, search_length, mode);
            if (found == TextNotFound || --occurrence == 0)
                break;
            // Matches do not overlap from the left: "aa" is found once in "aaa", at 0.
            from = found + search_length;
        }
    } else {
        // From the right, the offset cuts characters off the end of the text instead of skipping
        // them at the start.
        size_t end = length - static_cast<size_t>(offset);
        for (;;) {
            found = FindTextBackward(input, end, search, search_length, mode);
            if (found == TextNotFound || --occurrence == 0)
                break;
            // Moving the limit by one character allows overlaps from the right: in "aaa", "aa" is
            // found at 1 and then, with end 2, at 0.
            end = found + search_length - 1;
        }
    }
    if (found == TextNotFound)
        return not_found();
    if (output.Assign(static_cast<int64_t>(found)) != Ok)
        return Fail;
    SetErrorLevelQuietly("0");
    return Ok;
}

ResultCode RunStringCaseSense(Line&) {
    const char* word = g_arg_text[0];
    StringCaseSense& setting = g_thread->expression.string_case_sense;
    // Any word other than On or Locale selects Off, whereas AutoTrim keeps its setting when it
    // does not know the word.
    setting = AsciiEqualIgnoringCase(word, "On")       ? StringCaseSense::On
              : AsciiEqualIgnoringCase(word, "Locale") ? StringCaseSense::Locale
                                                       : StringCaseSense::Off;
    return Ok;
}

ResultCode RunAutoTrim(Line&) {
    const char* word = g_arg_text[0];
    if (AsciiEqualIgnoringCase(word, "On"))
        g_thread->expression.auto_trim = true;
    else if (AsciiEqualIgnoringCase(word, "Off"))
        g_thread->expression.auto_trim = false;
    return Ok;
}
