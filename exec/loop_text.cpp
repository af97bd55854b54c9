// The loops over text: file-reading loops (line by line, in the file's encoding) with their
// output file, and parsing loops (by delimiters, character by character, or as CSV).
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/loop_protocol.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "lib/file_commands.h"
#include "lib/text_stream.h"
#include "loader/script_model.h"

namespace {

// --- Reading text files ---

// Lines are read with both end-of-line rules (CR LF and a lone CR each become LF) and shared
// with readers and writers, so a file another program is writing can still be read.
constexpr uint32_t ReadLoopFlags = StreamRead | StreamEolCrLf | StreamEolLoneCr | StreamShareRead | StreamShareWrite;

ReadLoopStream* g_innermost_read_stream = nullptr;

// --- Parsing ---

bool IsOneOf(char c, const std::string& set) { return set.find(c) != std::string::npos; }

// Sets `field` to the `length` bytes at `text` without the characters of `omit` at either end.
void AssignTrimmed(std::string& field, const char* text, size_t length, const std::string& omit) {
    size_t start = 0, end = length;
    if (!omit.empty()) {
        while (start < end && IsOneOf(text[start], omit))
            ++start;
        while (end > start && IsOneOf(text[end - 1], omit))
            --end;
    }
    field.assign(text + start, end - start);
}

// Runs the body with `field` as A_LoopField; false once the loop ended. One field buffer serves
// every pass: it is refilled only after the pass that reads it has finished.
bool RunField(LoopBody& body, const std::string& field) {
    g_thread->loop_field = field.c_str();
    return body.RunIteration();
}

// CSV: commas separate the fields; a field that begins with a quote runs to the next quote
// that is not doubled, each doubled quote inside standing for one, and whatever follows the
// closing quote up to the next comma is dropped.
void ParseCsv(LoopBody& body, const std::string& input, const std::string& omit) {
    size_t position = 0;
    std::string quoted;
    std::string field;
    for (;;) {
        size_t comma;
        if (position < input.size() && input[position] == '"') {
            quoted.clear();
            size_t p = position + 1;
            while (p < input.size()) {
                size_t quote = input.find('"', p);
                if (quote == std::string::npos) {
                    quoted.append(input, p, std::string::npos);
                    p = input.size();
                    break;
                }
                quoted.append(input, p, quote - p);
                if (quote + 1 < input.size() && input[quote + 1] == '"') {
                    quoted += '"';
                    p = quote + 2;
                    continue;
                }
                p = quote + 1;
                break;
            }
            comma = input.find(',', p);
            AssignTrimmed(field, quoted.data(), quoted.size(), omit);
        } else {
            comma = input.find(',', position);
            size_t end = comma == std::string::npos ? input.size() : comma;
            AssignTrimmed(field, input.data() + position, end - position, omit);
        }
        if (!RunField(body, field) || comma == std::string::npos)
            return;
        position = comma + 1;
    }
}

}  // namespace

ReadLoopStream* InnermostReadLoopStream() { return g_innermost_read_stream; }

// Loop, Read, InputFile [, OutputFile]
void RunReadLoop(LoopBody& body) {
    ReadLoopStream output;
    output.file_name.assign(g_arg_text[2], strnlen(g_arg_text[2], 259));
    TextFile input;
    // A file that cannot be opened gives no iterations and no error.
    if (!input.Open(g_arg_text[1], ReadLoopFlags, g_thread->file_encoding))
        return;
    ReadLoopStream* enclosing = g_innermost_read_stream;
    g_innermost_read_stream = &output;
    std::string line;
    while (input.ReadLine(line)) {
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        g_thread->loop_read_line = line.c_str();
        if (!body.RunIteration())
            break;
    }
    g_innermost_read_stream = enclosing;
    output.stream.Close();
}

// Loop, Parse, InputVar [, Delimiters, OmitChars]
void RunParseLoop(LoopBody& body) {
    // Copies: the body may change the input variable, and its lines reuse the argument arrays.
    std::string input = g_arg_text[1];
    std::string delimiters(g_arg_text[2], strnlen(g_arg_text[2], 511));
    std::string omit(g_arg_text[3], strnlen(g_arg_text[3], 511));
    if (input.empty())
        return;
    if (AsciiEqualIgnoringCase(delimiters.c_str(), "CSV"))
        return ParseCsv(body, input, omit);
    if (delimiters.empty()) {
        for (char c : input) {
            if (IsOneOf(c, omit))
                continue;
            if (!RunField(body, std::string(1, c)))
                return;
        }
        return;
    }
    size_t position = 0;
    std::string field;
    for (;;) {
        size_t end = delimiters.size() == 1 ? input.find(delimiters[0], position)
                                            : input.find_first_of(delimiters, position);
        size_t field_end = end == std::string::npos ? input.size() : end;
        AssignTrimmed(field, input.data() + position, field_end - position, omit);
        if (!RunField(body, field) || end == std::string::npos)
            return;
        position = end + 1;
    }
}
