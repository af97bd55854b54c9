// StringReplace: replacing the first or every occurrence of a text, with the count of
// replacements for ErrorLevel.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "lib/string_commands.h"
#include "lib/string_search.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// Builds the replaced text in a separate string by copying the stretches between matches, then
// assigns it to the output variable and sets ErrorLevel. The input stays untouched during the
// search, so its offsets remain valid. The options are tested by containment, with
// ContainsIgnoringCase for the long word and single characters for the rest.
bool ContainsIgnoringCase(const char* text, const char* word) {
    return FindText(text, strlen(text), 0, word, strlen(word), SearchMode::IgnoreCase) != TextNotFound;
}

}  // namespace

ResultCode RunStringReplace(Line& line) {
    Variable& output = *g_arg_variable[0]->Target();
    const char* input = g_arg_text[1];
    size_t length = ArgumentLength(1);
    const char* search = g_arg_text[2];
    size_t search_length = strlen(search);
    const char* replacement = g_arg_text[3];
    size_t replacement_length = strlen(replacement);
    const char* all_option = g_arg_text[4];
    bool use_error_level = ContainsIgnoringCase(all_option, "UseErrorLevel");
    bool replace_all = use_error_level || strpbrk(all_option, "1aA") != nullptr;

    // The old value goes first, so that it and the new one are never held at once.
    bool output_is_input = output.kind == KindOrdinary && input == output.contents;
    if (output.kind == KindOrdinary && !output_is_input)
        output.AssignEmpty(FreeBuffer::Always);

    std::string result;
    int64_t count = 0;
    if (length && search_length) {
        SearchMode mode = CommandSearchMode();
        size_t from = 0;
        try {
            for (;;) {
                size_t found = FindText(input, length, from, search, search_length, mode);
                if (found == TextNotFound)
                    break;
                if (count == 0)
                    result.reserve(replacement_length > search_length ? length + length / 4 : length);
                result.append(input + from, found - from);
                result.append(replacement, replacement_length);
                from = found + search_length;
                ++count;
                if (!replace_all)
                    break;
            }
            if (count)
                result.append(input + from, length - from);
        } catch (const std::bad_alloc&) {
            return ReportError(&line, Message::OutOfMemory, Severity::RunTimeError);
        }
    }
    ResultCode assigned = Ok;
    if (count)
        assigned = output.Assign(result.data(), result.size());
    else if (!output_is_input)
        assigned = output.Assign(input, length);
    if (assigned != Ok)
        return Fail;
    char text[24];
    if (use_error_level)
        snprintf(text, sizeof text, "%" PRId64, count);
    else
        snprintf(text, sizeof text, "%d", count ? 0 : 1);
    // Not finding the text is an answer, not a failure: it is never raised inside Try.
    if (g_error_level)
        (void)g_error_level->Assign(text);
    return Ok;
}
