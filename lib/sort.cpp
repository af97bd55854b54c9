// Sort: the items of a variable's text sorted in place, by the options' comparison.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/function_call.h"
#include "exec/object_seam.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "lib/random.h"
#include "lib/string_search.h"
#include "lib/transform.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// Sorts the delimited items of a variable and writes the result back. RunSort parses the options,
// copies the text into one buffer, cuts it there into null-terminated items and gives qsort an
// array of pointers to them. qsort passes no context, so CompareItems finds its options through
// g_sort, which must be set before the sort starts. The items are then joined again, with equal
// neighbours dropped for U. Options and buffer must outlive the sort, because the state and the
// items only point to them.
struct SortOptions {
    char delimiter = '\n';
    SearchMode mode = SearchMode::IgnoreCase;
    bool numeric = false;
    bool reverse = false;
    bool random = false;
    bool unique = false;
    bool trailing_empty_item = false;  // Z
    bool after_backslash = false;
    size_t position = 0;  // P, 0-based
    // Set even by P1, whose position of 0 looks like no P at all; SameForUnique needs the
    // difference.
    bool position_given = false;
    Func* function = nullptr;
    bool function_invalid = false;
};

struct Item {
    const char* text;
    uint32_t random_key;
};

SortOptions ReadOptions(const char* options) {
    SortOptions read;
    for (const char* p = options; *p; ++p) {
        switch (AsciiUpper(*p)) {
        case 'C':
            if (AsciiUpper(p[1]) == 'L') {
                read.mode = SearchMode::LocaleIgnoreCase;
                ++p;
            } else {
                read.mode = SearchMode::MatchCase;
            }
            break;
        case 'D':
            if (p[1])
                read.delimiter = *++p;
            break;
        case 'F': {
            const char* name = p + 1;
            while (IsBlank(*name))
                ++name;
            const char* end = name;
            while (*end && !IsBlank(*end))
                ++end;
            Func* function = end > name ? LookupFunction(name, static_cast<size_t>(end - name)) : nullptr;
            if (!function || function->is_built_in || function->parameter_count < 2 || function->parameter_count > 3 ||
                function->parameters[0].is_by_ref || function->parameters[1].is_by_ref)
                read.function_invalid = true;
            else
                read.function = function;
            p = end - 1;
            break;
        }
        case 'N': read.numeric = true; break;
        case 'P': {
            char* end = nullptr;
            long position = strtol(p + 1, &end, 10);
            read.position = position > 1 ? static_cast<size_t>(position - 1) : 0;
            read.position_given = true;
            p = end - 1;
            break;
        }
        case 'R':
            if (AsciiUpper(p[1]) == 'A' && AsciiUpper(p[2]) == 'N' &&
                AsciiUpper(p[3]) == 'D' && AsciiUpper(p[4]) == 'O' && AsciiUpper(p[5]) == 'M') {
                read.random = true;
                p += 5;
            } else {
                read.reverse = true;
            }
            break;
        case 'U': read.unique = true; break;
        case 'Z': read.trailing_empty_item = true; break;
        case '\\': read.after_backslash = true; break;
        default: break;
        }
    }
    return read;
}

// The comparison in force while qsort runs; saved and restored around it, since a comparison
// function may itself sort.
struct SortState {
    const SortOptions* options;
    const char* unsorted_start;
    // Ok until a call of the comparison function fails; after that CompareItems answers 0 without
    // calling it again.
    ResultCode code;
};
SortState* g_sort = nullptr;

int CompareText(const char* left, const char* right) { return CompareInMode(left, right, g_sort->options->mode); }

int CompareDefault(const char* left, const char* right) {
    const SortOptions& options = *g_sort->options;
    if (options.position) {
        size_t left_length = strlen(left);
        size_t right_length = strlen(right);
        // An item no longer than the position counts as empty text. With P3, "ab" gives "" and
        // "abcd" gives "cd".
        left += options.position < left_length ? options.position : left_length;
        right += options.position < right_length ? options.position : right_length;
    }
    if (options.numeric) {
        double a = TextToFloat(left);
        double b = TextToFloat(right);
        // Compared rather than subtracted, since a difference of 0.5 would become 0 as an int.
        return a < b ? -1 : a > b ? 1 : 0;
    }
    return CompareText(left, right);
}

const char* AfterLastBackslash(const char* text) {
    const char* slash = strrchr(text, '\\');
    return slash ? slash + 1 : text;
}

int CallComparisonFunction(const Item& left, const Item& right) {
    Func& function = *g_sort->options->function;
    // The third value is the distance from left to right in the unsorted text: 2 for "b\na" with b
    // on the left. A function can return its negative to keep equal items in their original order.
    EvalToken values[3] = {OperandToken(left.text), OperandToken(right.text),
                           IntegerToken(static_cast<int64_t>(right.text - left.text))};
    EvalToken* parameters[3] = {&values[0], &values[1], &values[2]};
    EvalToken result{};
    ResultCode code = Ok;
    FunctionCallState state;
    int answer = 0;
    if (CallFunction(function, result, code, parameters, function.parameter_count, CallKind::Plain, state)) {
        // Only the sign is kept, because a 64-bit result such as 4294967296 would be cut to 0 as
        // an int.
        int64_t value = TokenToInteger(result);
        answer = value < 0 ? -1 : value > 0 ? 1 : 0;
        if (result.kind == TkObject)
            ReleaseObjectReference(result.object);
    } else if (code != Ok) {
        g_sort->code = code;
    }
    if (state.function)
        FinishFunctionCall(state);
    return answer;
}

int CompareItems(const void* a, const void* b) {
    const Item& left = *static_cast<const Item*>(a);
    const Item& right = *static_cast<const Item*>(b);
    const SortOptions& options = *g_sort->options;
    // A function takes precedence over Random, and both return before the reversal, so R has no
    // effect on them.
    if (options.function)
        return g_sort->code == Ok ? CallComparisonFunction(left, right) : 0;
    if (options.random)
        return left.random_key < right.random_key ? -1 : left.random_key > right.random_key ? 1 : 0;
    // The backslash order compares as text and so ignores N and P.
    int result = options.after_backslash ? CompareText(AfterLastBackslash(left.text), AfterLastBackslash(right.text))
                                         : CompareDefault(left.text, right.text);
    return options.reverse ? -result : result;
}

// Whether two neighbours are duplicates for U.
bool SameForUnique(const char* left, const char* right, const SortOptions& options) {
    // With N alone, 1 and 1.0 are duplicates. Once P is given, whole items are compared as text,
    // so items equal only from that position on are both kept.
    if (options.numeric && !options.position_given)
        return TextToFloat(left) == TextToFloat(right);
    return CompareInMode(left, right, options.mode) == 0;
}

// The count of removed duplicates is an answer, never a failure raised inside Try.
void SetErrorLevelCount(int64_t count) {
    if (g_error_level)
        (void)g_error_level->Assign(count);
}

}  // namespace

ResultCode RunSort(Line& line) {
    Variable* variable = g_arg_variable[0];
    if (!variable)
        return Ok;
    Variable& target = *variable->Target();
    if (target.kind != KindOrdinary && target.kind != KindClipboard)
        return Ok;
    SortOptions options = ReadOptions(g_arg_text[1]);
    if (options.function_invalid)
        return Ok;
    const char* text = g_arg_text[0];
    size_t length = strlen(text);
    if (!length)
        return Ok;

    std::string buffer;
    std::vector<Item> items;
    bool ends_with_delimiter = false;
    bool crlf_mode = false;
    try {
        buffer.assign(text, length);
        if (!options.trailing_empty_item && buffer.back() == options.delimiter) {
            ends_with_delimiter = true;
            buffer.pop_back();
        } else if (options.delimiter == '\n') {
            size_t first_linefeed = buffer.find('\n');
            size_t first_return = buffer.find('\r');
            if (first_return != std::string::npos && first_return < first_linefeed) {
                // Every item then ends with its carriage return, the last one included.
                crlf_mode = true;
                buffer += '\r';
            }
        }
        for (size_t start = 0;;) {
            size_t end = buffer.find(options.delimiter, start);
            items.push_back(Item{buffer.data() + start, 0});
            if (end == std::string::npos)
                break;
            buffer[end] = '\0';
            start = end + 1;
        }
    } catch (const std::bad_alloc&) {
        return ReportError(&line, Message::OutOfMemory, Severity::Error);
    }
    if (items.size() < 2) {
        if (options.unique)
            SetErrorLevelCount(0);
        return Ok;
    }
    if (options.random)
        for (Item& item : items)
            item.random_key = NextRandomNumber() & 0x7FFFFFFF;

    SortState state{&options, buffer.data(), Ok};
    SortState* saved = g_sort;
    g_sort = &state;
    qsort(items.data(), items.size(), sizeof(Item), CompareItems);
    g_sort = saved;
    if (state.code != Ok)
        return state.code;

    std::string sorted;
    int64_t removed = 0;
    const char* previous = nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        const char* item = items[i].text;
        if (options.unique && previous && SameForUnique(previous, item, options)) {
            ++removed;
            continue;
        }
        if (previous)
            sorted += options.delimiter;
        sorted += item;
        previous = item;
    }
    if (ends_with_delimiter || crlf_mode)
        sorted += options.delimiter;
    if (crlf_mode)
        sorted.resize(sorted.size() - 2);
    if (variable->Assign(sorted.data(), sorted.size()) != Ok)
        return Fail;
    if (options.unique)
        SetErrorLevelCount(removed);
    return Ok;
}
