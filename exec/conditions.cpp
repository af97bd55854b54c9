// TestCondition: the outcome of the IF-type commands 10 to 33 — the legacy IF forms (in,
// contains, is, between, the comparisons), IF with an expression, IfInString, IfExist and
// IfMsgBox. The window conditions are answered by the window-search subsystem's routines.
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/messages.h"
#include "exec/eval_value.h"
#include "exec/execution_engine.h"
#include "exec/error_reporting.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// --- Reading the arguments ---

// An argument's value. The legacy comparisons and between read their variables directly
// (argument expansion leaves those texts empty); the others were expanded as text.
struct ArgumentValue {
    // Never null. It may point into this object's own storage, so a filled value must not be
    // copied: the copy's text would still point into the original.
    const char* text = "";
    Variable* variable = nullptr;  // set when the argument is a variable read directly
    std::string storage;
};

// Works on the arrays PrepareArguments filled, so the line must be expanded first. The variable
// field is set only when the text came out empty and the argument names a variable.
void ReadArgument(int index, ArgumentValue& value) {
    value.variable = nullptr;
    value.text = g_arg_text[index];
    Variable* variable = g_arg_variable[index];
    // Text that is not empty was already delivered by expansion and is used as it is. Empty text
    // may belong to a variable left for direct reading or to one that is really empty; asking the
    // variable covers both.
    if (!variable || *value.text)
        return;
    Variable& target = *variable->Target();
    value.variable = &target;
    if (target.kind == KindOrdinary && target.length > 0) {
        value.text = target.Contents();
        return;
    }
    // Built-in variables, the clipboard and an empty variable that may fall back to the
    // environment produce their text on request.
    value.storage.assign(target.GetText(nullptr), '\0');
    // The first call only measured. This one writes the text and returns the length actually
    // written, and the resize cuts off leftover zeros if that is shorter.
    value.storage.resize(target.GetText(value.storage.data()));
    value.text = value.storage.c_str();
}

// An ordinary variable read directly classifies itself. Everything else, including text produced
// on request, is judged by scanning the text with a minus sign and a fraction allowed.
NumberType NumberTypeOf(const ArgumentValue& value) {
    if (value.variable && value.variable->kind == KindOrdinary)
        return value.variable->Classify();
    return IsNumber(value.text, AllowNegative | AllowFraction);
}

// --- Text comparison by StringCaseSense ---

StringCaseSense CaseSense() { return g_thread->expression.string_case_sense; }

// Only the sign of the result has a meaning. With On, a against B is positive, because byte 97 is
// above 66; with Off it is negative, because a comes before b.
int CompareTexts(const char* left, const char* right) {
    switch (CaseSense()) {
    case StringCaseSense::On: return strcmp(left, right);
    case StringCaseSense::Locale: return platform::CompareTextLocaleIgnoringCase(left, right);
    case StringCaseSense::Off: break;
    }
    return AsciiCompareIgnoringCase(left, right);
}

// ContainsText deals with Locale before it gets here; passed in, that mode would be treated like
// Off.
bool CharsEqual(char a, char b, StringCaseSense mode) {
    if (mode == StringCaseSense::On)
        return a == b;
    return AsciiLower(a) == AsciiLower(b);
}

// Whether `needle` occurs in `haystack` by StringCaseSense. An empty needle is found.
bool ContainsText(const char* haystack, const char* needle) {
    StringCaseSense mode = CaseSense();
    size_t needle_length = strlen(needle);
    if (mode == StringCaseSense::Locale) {
        size_t haystack_length = strlen(haystack);
        // The locale comparison takes whole strings, so a window of the needle's length is moved
        // along: cd in abcd is tried at 0, 1 and 2. Adding on the left avoids a subtraction that
        // would wrap around when the needle is the longer one.
        for (size_t start = 0; start + needle_length <= haystack_length; ++start) {
            std::string window(haystack + start, needle_length);
            if (platform::CompareTextLocaleIgnoringCase(window.c_str(), needle) == 0)
                return true;
        }
        return needle_length == 0;
    }
    // The position of the terminating zero is tried as well, which is how an empty needle is found
    // even in an empty haystack. The start[i] test keeps the inner loop from running past the end.
    for (const char* start = haystack;; ++start) {
        size_t i = 0;
        while (i < needle_length && start[i] && CharsEqual(start[i], needle[i], mode))
            ++i;
        if (i == needle_length)
            return true;
        if (!*start)
            return false;
    }
}

// --- The tests ---

// "in" and "contains": the list's items are separated by commas; two commas in a row stand
// for one literal comma inside an item.
bool MatchesList(const char* value, const char* list, bool whole_item) {
    // Collects one item at a time and tests it at each separator and at the end of the list. The
    // list a,,b,c holds the items a,b and c.
    std::string item;
    for (const char* p = list;; ++p) {
        // Must come before the separator test, or the first comma of a pair would end the item.
        // Three commas in a row are a literal comma followed by a separator.
        if (*p == ',' && p[1] == ',') {
            item += ',';
            ++p;
            continue;
        }
        if (*p && *p != ',') {
            item += *p;
            continue;
        }
        // An empty item, as after the last comma of "a," or in an empty list, matches an empty
        // value for whole items. For "contains" it is skipped, because ContainsText finds an empty
        // needle in every text.
        bool matched = whole_item ? CompareTexts(value, item.c_str()) == 0
                                  : !item.empty() && ContainsText(value, item.c_str());
        if (matched)
            return true;
        // Checked only after the comparison, because the last item has no comma behind it and is
        // completed by the terminating zero.
        if (!*p)
            return false;
        item.clear();
    }
}

// Reads up to 14 digits as year, month, day, hour, minute and second; anything beyond them is not
// looked at. Parts that are absent take defaults, so 2024 stands for midnight on 1 January 2024.
bool IsValidTimeStamp(const char* text) {
    size_t length = strlen(text);
    // The default applies only when the text ends before the part starts. A part cut short is read
    // from the digits present: 20241 has month 1.
    auto part = [&](size_t start, size_t width, int missing) {
        if (length <= start)
            return missing;
        int value = 0;
        // Each part is read as a decimal number, which stops at the first other character.
        for (size_t i = start; i < start + width && i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    int year = part(0, 4, 0), month = part(4, 2, 1), day = part(6, 2, 1);
    int hour = part(8, 2, 0), minute = part(10, 2, 0), second = part(12, 2, 0);
    // The range SystemTimeToFileTime accepts.
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return false;
    static const int DaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400, so 20000229 is accepted and
    // 19000229 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int days = DaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= days;
}

// True for an empty text, so an empty value counts as Digit, Xdigit, Alnum, Alpha, Upper, Lower
// and Space.
template <typename Predicate>
bool EveryChar(const char* text, Predicate predicate) {
    for (; *text; ++text)
        if (!predicate(*text))
            return false;
    return true;
}

// Outside Locale mode only the unaccented letters A to Z and the digits belong to a class; any
// other character belongs to none.
bool IsOfClass(char c, platform::LocaleCharClass char_class) {
    if (CaseSense() == StringCaseSense::Locale)
        return platform::IsInLocaleCharClass(c, char_class);
    bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
    switch (char_class) {
    case platform::LocaleCharClass::Alpha: return upper || lower;
    case platform::LocaleCharClass::AlphaNumeric: return upper || lower || digit;
    case platform::LocaleCharClass::Upper: return upper;
    case platform::LocaleCharClass::Lower: return lower;
    }
    return false;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f'); }

// The type word is matched without regard to case. An unknown word gives false, which makes "is"
// fail and "is not" succeed.
bool IsOfType(const ArgumentValue& value, const char* type) {
    const char* text = value.text;
    using platform::LocaleCharClass;
    if (AsciiEqualIgnoringCase(type, "Integer"))
        return NumberTypeOf(value) == IntegerNumber;
    if (AsciiEqualIgnoringCase(type, "Float"))
        return NumberTypeOf(value) == FloatNumber;
    if (AsciiEqualIgnoringCase(type, "Number"))
        return NumberTypeOf(value) != NotNumber;
    // The strict number check comes first because IsValidTimeStamp stops reading a part at the
    // first character that is not a digit and would not reject the text for it.
    if (AsciiEqualIgnoringCase(type, "Time") || AsciiEqualIgnoringCase(type, "Date"))
        return IsNumber(text, NumberStrict) == IntegerNumber && IsValidTimeStamp(text);
    if (AsciiEqualIgnoringCase(type, "Digit"))
        return EveryChar(text, [](char c) { return c >= '0' && c <= '9'; });
    // The prefix is optional and is skipped before the digits are tested, so 0x1F and 1F both
    // pass, and so does 0x alone.
    if (AsciiEqualIgnoringCase(type, "Xdigit")) {
        if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            text += 2;
        return EveryChar(text, IsHexDigit);
    }
    if (AsciiEqualIgnoringCase(type, "Alnum"))
        return EveryChar(text, [](char c) { return IsOfClass(c, LocaleCharClass::AlphaNumeric); });
    if (AsciiEqualIgnoringCase(type, "Alpha"))
        return EveryChar(text, [](char c) { return IsOfClass(c, LocaleCharClass::Alpha); });
    if (AsciiEqualIgnoringCase(type, "Upper"))
        return EveryChar(text, [](char c) { return IsOfClass(c, LocaleCharClass::Upper); });
    if (AsciiEqualIgnoringCase(type, "Lower"))
        return EveryChar(text, [](char c) { return IsOfClass(c, LocaleCharClass::Lower); });
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    if (AsciiEqualIgnoringCase(type, "Space"))
        return EveryChar(text, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
    return false;
}

// <0, 0 or >0: numerically when both are numbers (as floats when either is one), else as
// text by StringCaseSense.
int CompareValues(const ArgumentValue& left, const ArgumentValue& right) {
    // One side that is not a number makes both compare as text: 10 is above 9, but 10 is below 9a
    // because the character 1 sorts before 9.
    NumberType left_type = NumberTypeOf(left), right_type = NumberTypeOf(right);
    if (left_type != NotNumber && right_type != NotNumber) {
        if (left_type == FloatNumber || right_type == FloatNumber) {
            double a = TextToFloat(left.text), b = TextToFloat(right.text);
            return a < b ? -1 : a > b ? 1 : 0;
        }
        // Two integers are not sent through floating point, which cannot tell all large 64-bit
        // values apart. Comparing instead of subtracting also rules out overflow.
        int64_t a = TextToInteger(left.text), b = TextToInteger(right.text);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    return CompareTexts(left.text, right.text);
}

// Both bounds are included, and bounds given in the wrong order match no number. All three values
// must be numbers for a numeric test: 5 is between 1 and 10, but not between 1 and 10a, where 5
// sorts after 10a as text.
bool IsBetween(const ArgumentValue& value, const ArgumentValue& low, const ArgumentValue& high) {
    bool numeric = NumberTypeOf(value) != NotNumber && NumberTypeOf(low) != NotNumber && NumberTypeOf(high) != NotNumber;
    if (numeric) {
        // A single float among the three makes all of them compare as floats, so 2 lies between
        // 1.5 and 3.
        bool floats = NumberTypeOf(value) == FloatNumber || NumberTypeOf(low) == FloatNumber ||
                      NumberTypeOf(high) == FloatNumber;
        if (floats) {
            double v = TextToFloat(value.text);
            return TextToFloat(low.text) <= v && v <= TextToFloat(high.text);
        }
        int64_t v = TextToInteger(value.text);
        return TextToInteger(low.text) <= v && v <= TextToInteger(high.text);
    }
    return CompareTexts(low.text, value.text) <= 0 && CompareTexts(value.text, high.text) <= 0;
}

bool ConditionOfExpression() {
    ArgumentValue value;
    ReadArgument(0, value);
    // A lone variable is tested by its value, numbers and objects included.
    if (value.variable)
        return TokenIsTrueAsCondition(VariableToken(value.variable));
    // Reached when expansion produced text, such as the result of a computed expression, or when
    // the argument names no variable.
    return TokenIsTrueAsCondition(OperandToken(value.text));
}

// IfExist: a pattern with wildcards must match an entry of its folder; a plain path must
// exist. An empty pattern matches nothing.
bool FilePatternExists(const char* pattern) {
    if (!*pattern)
        return false;
    // The long-path prefix contains a question mark that is no wildcard, so it is left out of the
    // wildcard search. The calls below still receive the whole pattern.
    const char* path = strncmp(pattern, "\\\\?\\", 4) == 0 ? pattern + 4 : pattern;
    if (!strpbrk(path, "*?"))
        return platform::FileAttributes(pattern) != platform::InvalidFileAttributes;
    platform::FileSearch search;
    platform::FileFindData found;
    return search.TryFindFirst(pattern, &found);
}

// The numbers are compared directly with the thread's msgbox_result, so the two must use the same
// numbering.
int MsgBoxResultOfWord(const char* word) {
    static const struct {
        const char* word;
        int result;
    } Buttons[] = {
        {"OK", 1},     {"Cancel", 2},   {"Abort", 3},     {"Retry", 4},    {"Ignore", 5},
        {"Yes", 6},    {"No", 7},       {"TryAgain", 10}, {"Continue", 11}, {"Timeout", -2},
    };
    for (const auto& button : Buttons)
        if (AsciiEqualIgnoringCase(word, button.word))
            return button.result;
    return 0;  // no button: never the last result
}

}  // namespace

ResultCode TestCondition(Line& line) {
    ActionType action = line.action_type;
    ArgumentValue first, second, third;
    bool truth = false;
    switch (action) {
    case ActionIn:
    case ActionNotIn:
    case ActionContains:
    case ActionNotContains:
        ReadArgument(0, first);
        ReadArgument(1, second);
        truth = MatchesList(first.text, second.text, action == ActionIn || action == ActionNotIn);
        if (action == ActionNotIn || action == ActionNotContains)
            truth = !truth;
        break;
    case ActionIs:
    case ActionIsNot:
        ReadArgument(0, first);
        ReadArgument(1, second);
        truth = IsOfType(first, second.text) == (action == ActionIs);
        break;
    case ActionBetween:
    case ActionNotBetween:
        ReadArgument(0, first);
        ReadArgument(1, second);
        ReadArgument(2, third);
        truth = IsBetween(first, second, third) == (action == ActionBetween);
        break;
    case ActionIfExpression: truth = ConditionOfExpression(); break;
    case ActionIfEqual:
    case ActionIfNotEqual:
    case ActionIfGreater:
    case ActionIfGreaterOrEqual:
    case ActionIfLess:
    case ActionIfLessOrEqual: {
        ReadArgument(0, first);
        ReadArgument(1, second);
        int order = CompareValues(first, second);
        switch (action) {
        case ActionIfEqual: truth = order == 0; break;
        case ActionIfNotEqual: truth = order != 0; break;
        case ActionIfGreater: truth = order > 0; break;
        case ActionIfGreaterOrEqual: truth = order >= 0; break;
        case ActionIfLess: truth = order < 0; break;
        default: truth = order <= 0; break;
        }
        break;
    }
    case ActionIfInString:
    case ActionIfNotInString:
        ReadArgument(0, first);
        ReadArgument(1, second);
        truth = ContainsText(first.text, second.text) == (action == ActionIfInString);
        break;
    case ActionIfExist:
    case ActionIfNotExist: truth = FilePatternExists(g_arg_text[0]) == (action == ActionIfExist); break;
    case ActionIfMsgBox: truth = g_thread->msgbox_result == MsgBoxResultOfWord(g_arg_text[0]); break;
    default: {
        // The window conditions: their routines answer CondTrue or CondFalse.
        CommandRoutine routine = CommandRoutineOf(action);
        if (!routine)
            return ReportError(&line, Message::CommandNotAvailable, Severity::RunTimeError, CommandName(action));
        return routine(line);
    }
    }
    return truth ? CondTrue : CondFalse;
}
