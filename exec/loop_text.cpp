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

std::string TrimmedBy(const std::string& field, const std::string& omit) {
    if (omit.empty())
        return field;
    size_t start = 0, end = field.size();
    while (start < end && IsOneOf(field[start], omit))
        ++start;
    while (end > start && IsOneOf(field[end - 1], omit))
        --end;
    return field.substr(start, end - start);
}

// Runs the body with `field` as A_LoopField; false once the loop ended.
bool RunField(LoopBody& body, const std::string& field) {
    g_thread->loop_field = field.c_str();
    return body.RunIteration();
}

// CSV: commas separate the fields; a field that begins with a quote runs to the next quote
// that is not doubled, each doubled quote inside standing for one, and whatever follows the
// closing quote up to the next comma is dropped.
void ParseCsv(LoopBody& body, const std::string& input, const std::string& omit) {
    size_t position = 0;
    for (;;) {
        std::string field;
        size_t comma;
        if (position < input.size() && input[position] == '"') {
            size_t p = position + 1;
            while (p < input.size()) {
                if (input[p] == '"') {
                    if (p + 1 < input.size() && input[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += input[p++];
            }
            comma = input.find(',', p);
        } else {
            comma = input.find(',', position);
            field = input.substr(position, comma == std::string::npos ? std::string::npos : comma - position);
        }
        if (!RunField(body, TrimmedBy(field, omit)) || comma == std::string::npos)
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
    for (;;) {
        size_t end = input.find_first_of(delimiters, position);
        std::string field = input.substr(position, end == std::string::npos ? std::string::npos : end - position);
        if (!RunField(body, TrimmedBy(field, omit)) || end == std::string::npos)
            return;
        position = end + 1;
    }
}
