// The text functions StrLen, SubStr, Trim, LTrim, RTrim, InStr, Asc and Chr.
#include "lib/string_functions.h"

#include <cstring>
#include <string>

#include "exec/eval_value.h"
#include "exec/thread_state.h"
#include "lib/builtin_function_table.h"
#include "lib/string_search.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"
#include "vars/variable.h"

namespace {

// These routines serve function calls in expressions: they take parameters as tokens and write
// their answer into result, as an integer or as text. Text is read as a pointer that may lie in a
// variable or, for a number, in a buffer on the routine's own stack, so a piece of it can be
// handed back in place only in some cases; ReturnPiece makes that choice for SubStr and the Trim
// family. InStr repeats the shared searches until the wanted occurrence is reached.
void StrLenFunction(EvalToken& result, EvalToken* parameters[], int) {
    if (parameters[0]->kind == TkVar) {
        Variable& variable = *parameters[0]->variable->Target();
        // Copying the text of a never-assigned variable is what issues the unset-variable
        // warning; built-in and clipboard variables only know their length once produced.
        if (variable.kind != KindOrdinary || (variable.attributes & AttributeNeverAssigned)) {
            // The first GetText call, given no buffer, returns the size to reserve; the second
            // fills the buffer, and its return value is the length reported.
            std::string text(variable.GetText(nullptr) + 1, '\0');
            result = IntegerToken(static_cast<int64_t>(variable.GetText(text.data())));
            return;
        }
    }
    char number_buffer[NumberBufferSize];
    result = IntegerToken(static_cast<int64_t>(ParameterText(*parameters[0], number_buffer, ZeroBytes::Count).length));
}

// A piece of `span`: delivered in place when it runs to the end, else copied. A number's text
// lives in the routine's own `number_buffer`, which is gone when the caller reads the result.
void ReturnPiece(EvalToken& result, TextSpan span, size_t offset, size_t length, const char* number_buffer) {
    // A shared result carries only a pointer, so the piece must end at a zero byte. From "abcde",
    // the tail "cde" can be shared, but "bc" has to be copied to get its own terminator.
    if (offset + length == span.length && span.text[span.length] == '\0' && span.text != number_buffer)
        ReturnSharedText(result, span.text + offset);
    else
        ReturnCopiedText(result, span.text + offset, length);
}

void SubStrFunction(EvalToken& result, EvalToken* parameters[], int count) {
    char number_buffer[NumberBufferSize];
    TextSpan span = ParameterText(*parameters[0], number_buffer);
    int64_t length = static_cast<int64_t>(span.length);
    // The script counts from 1, the code from 0. Subtracting in 64 bits keeps the lowest 32-bit
    // start from overflowing.
    int64_t offset = static_cast<int64_t>(ParameterInt32(*parameters[1])) - 1;
    if (offset > length) {
        ReturnEmpty(result);
        return;
    }
    // Start 0 means the last character and -1 the last two: for "abcde", -1 gives offset -2, then
    // 3, hence "de". A start further left than the text begins at its first character.
    if (offset < 0) {
        offset += length;
        if (offset < 0)
            offset = 0;
    }
    int64_t available = length - offset;
    int64_t wanted = available;
    if (count > 2) {
        wanted = ParameterInt32(*parameters[2]);
        if (wanted == 0) {
            ReturnEmpty(result);
            return;
        }
        // A negative length leaves that many characters off the end: "abcde" from 2 with -1 has 4
        // available, wants 3 and yields "bcd".
        if (wanted < 0) {
            wanted += available;
            if (wanted < 1) {
                ReturnEmpty(result);
                return;
            }
        }
        if (wanted > available)
            wanted = available;
    }
    ReturnPiece(result, span, static_cast<size_t>(offset), static_cast<size_t>(wanted), number_buffer);
}

// Trim, LTrim and RTrim share one routine: the first letter of the name as written decides.
void TrimFunction(EvalToken& result, EvalToken* parameters[], int count) {
    char number_buffer[NumberBufferSize];
    char omit_buffer[NumberBufferSize];
    TextSpan span = ParameterText(*parameters[0], number_buffer);
    const char* omit = count > 1 ? TokenToText(*parameters[1], omit_buffer) : " \t";
    char which = AsciiLower(result.function_name[0]);
    // strchr also matches the terminator of its list, so a zero byte in the text is excluded
    // first. An empty list trims nothing.
    auto omitted = [omit](char c) { return c != '\0' && strchr(omit, c) != nullptr; };
    size_t start = 0;
    size_t end = span.length;
    if (which != 'r')
        while (start < end && omitted(span.text[start]))
            ++start;
    // Stopping at start keeps the two ends from crossing, so a text made wholly of omitted
    // characters yields an empty piece.
    if (which != 'l')
        while (end > start && omitted(span.text[end - 1]))
            --end;
    ReturnPiece(result, span, start, end - start, number_buffer);
}

void InStrFunction(EvalToken& result, EvalToken* parameters[], int count) {
    char haystack_buffer[NumberBufferSize];
    char needle_buffer[NumberBufferSize];
    TextSpan haystack = ParameterText(*parameters[0], haystack_buffer);
    TextSpan needle = ParameterText(*parameters[1], needle_buffer);
    // StringCaseSense only picks the kind of case folding here: On folds by locale just as Locale
    // does. An exact match needs a nonzero third parameter.
    SearchMode mode = CurrentStringCaseSense() == StringCaseSense::Off ? SearchMode::IgnoreCase
                                                                       : SearchMode::LocaleIgnoreCase;
    if (count > 2 && TokenToInteger(*parameters[2]) != 0)
        mode = SearchMode::MatchCase;
    int64_t start = count > 3 ? ParameterInt32(*parameters[3]) : 1;
    int64_t occurrence = count > 4 ? ParameterInt32(*parameters[4]) : 1;
    // Set first, so that every early return below answers 0 for "not found".
    result = IntegerToken(0);
    if (occurrence < 1)
        return;
    int64_t length = static_cast<int64_t>(haystack.length);
    if (start >= 1) {
        // A start one past the end is let through, because an empty needle is still found there.
        if (start - 1 > length)
            return;
        size_t from = static_cast<size_t>(start - 1);
        for (;;) {
            size_t found = FindText(haystack.text, haystack.length, from, needle.text, needle.length, mode);
            if (found == TextNotFound)
                return;
            if (--occurrence == 0) {
                result = IntegerToken(static_cast<int64_t>(found) + 1);
                return;
            }
            // An empty needle has no length to skip, so the search moves on by one; otherwise it
            // would find the same place again.
            from = found + (needle.length ? needle.length : 1);
        }
    }
    // Start 0 searches backward from the end, and -1 leaves out the last character: for "c" in
    // "abcabc", 0 gives 6 while -1 sets end to 5 and gives 3.
    int64_t end = length + start;
    if (end < 0)
        return;
    // Answered before the loop, which relies on a needle of at least one character: found + length
    // - 1 then cannot fall below 0.
    if (needle.length == 0) {
        result = IntegerToken(end + 1);
        return;
    }
    for (;;) {
        size_t found = FindTextBackward(haystack.text, static_cast<size_t>(end), needle.text, needle.length, mode);
        if (found == TextNotFound)
            return;
        if (--occurrence == 0) {
            result = IntegerToken(static_cast<int64_t>(found) + 1);
            return;
        }
        // The next match must start left of this one.
        end = static_cast<int64_t>(found + needle.length) - 1;
    }
}

void AscFunction(EvalToken& result, EvalToken* parameters[], int) {
    char number_buffer[NumberBufferSize];
    const char* text = TokenToText(*parameters[0], number_buffer);
    // The cast keeps bytes above 127 positive, as 128 to 255; an empty text gives 0, its
    // terminator.
    result = IntegerToken(static_cast<unsigned char>(text[0]));
}

void ChrFunction(EvalToken& result, EvalToken* parameters[], int) {
    // Going unsigned lets one comparison refuse negative codes too: -1 becomes 4294967295. Code 0
    // is refused because it would only end the text.
    uint32_t code = static_cast<uint32_t>(TokenToInteger(*parameters[0]));
    if (code > 255 || code == 0) {
        ReturnEmpty(result);
        return;
    }
    char character = static_cast<char>(code);
    ReturnCopiedText(result, &character, 1);
}

constexpr BuiltInFunctionRow StringFunctionRows[] = {
    {"StrLen", 1, 1, StrLenFunction},
    {"SubStr", 2, 3, SubStrFunction},
    {"Trim", 1, 2, TrimFunction},
    {"LTrim", 1, 2, TrimFunction},
    {"RTrim", 1, 2, TrimFunction},
    {"InStr", 2, 5, InStrFunction},
    {"Asc", 1, 1, AscFunction},
    {"Chr", 1, 1, ChrFunction},
};

}  // namespace

const BuiltInFunctionTable StringFunctionTable = StringFunctionRows;
