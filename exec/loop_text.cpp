// The loops over text: file-reading loops (line by line, in the file's encoding) with their
// output file, and parsing loops (by delimiters, character by character, or as CSV).
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/loop_protocol.h"
#include "host/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "platform/platform.h"

namespace {

// --- Reading text files ---

// The longest line a file-reading loop delivers; a longer one arrives in pieces.
constexpr size_t MaxReadLine = 65535;
constexpr size_t ReadChunk = 8192;
constexpr uint32_t Utf8CodePage = 65001;
constexpr uint32_t Utf16CodePage = 1200;
// Set in an encoding that writes no byte-order mark; reading ignores it.
constexpr uint32_t NoByteOrderMark = 0x80000000;

// Reads a text file line by line, converting each line into the ANSI code page: a byte-order
// mark decides the encoding, else the thread's file encoding does. CR LF, LF and a lone CR
// each end a line.
class TextLineReader {
public:
    [[nodiscard]] bool TryOpen(const char* path, uint32_t code_page) {
        if (!file_.TryOpen(path, platform::FileAccess::Read))
            return false;
        code_page_ = code_page & ~NoByteOrderMark;
        Fill();
        if (pending_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            code_page_ = Utf8CodePage;
            position_ = 3;
        } else if (pending_.compare(0, 2, "\xFF\xFE") == 0) {
            code_page_ = Utf16CodePage;
            position_ = 2;
        }
        return true;
    }

    // The next line without its end; false at the end of the file.
    bool ReadLine(std::string* line) {
        size_t unit = code_page_ == Utf16CodePage ? 2 : 1;
        std::string raw;
        for (;;) {
            if (position_ + unit > pending_.size() && !Fill())
                break;
            if (position_ + unit > pending_.size())
                break;  // an odd final byte of UTF-16 text
            char c = pending_[position_];
            bool narrow = unit == 1 || pending_[position_ + 1] == '\0';
            if (narrow && (c == '\n' || c == '\r')) {
                position_ += unit;
                // CR LF is one line end; the LF may lie beyond the buffered bytes.
                if (c == '\r' && (position_ + unit <= pending_.size() || Fill()) &&
                    position_ + unit <= pending_.size() && pending_[position_] == '\n' &&
                    (unit == 1 || pending_[position_ + 1] == '\0'))
                    position_ += unit;
                *line = Decode(raw);
                return true;
            }
            raw.append(pending_, position_, unit);
            position_ += unit;
            if (raw.size() / unit >= MaxReadLine) {
                *line = Decode(raw);
                return true;
            }
        }
        if (raw.empty())
            return false;
        *line = Decode(raw);
        return true;
    }

private:
    // Moves the unread bytes to the front and reads more; false when nothing more came.
    bool Fill() {
        pending_.erase(0, position_);
        position_ = 0;
        char chunk[ReadChunk];
        int64_t count = file_.Read(chunk, sizeof chunk);
        if (count <= 0)
            return false;
        pending_.append(chunk, static_cast<size_t>(count));
        return true;
    }

    std::string Decode(const std::string& raw) const {
        if (code_page_ == Utf8CodePage)
            return platform::Utf8ToAnsi(raw.data(), raw.size());
        if (code_page_ == Utf16CodePage) {
            std::u16string wide(raw.size() / 2, u'\0');
            for (size_t i = 0; i < wide.size(); ++i)
                wide[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                static_cast<unsigned char>(raw[2 * i + 1]) << 8);
            return platform::WideToAnsi(wide.data(), wide.size());
        }
        return raw;
    }

    platform::OpenFile file_;
    std::string pending_;
    size_t position_ = 0;
    uint32_t code_page_ = 0;
};

ReadLoopOutput* g_innermost_read_output = nullptr;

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

ReadLoopOutput* InnermostReadLoopOutput() { return g_innermost_read_output; }

// Loop, Read, InputFile [, OutputFile]
void RunReadLoop(LoopBody& body) {
    ReadLoopOutput output;
    output.file_name.assign(g_arg_text[2], strnlen(g_arg_text[2], 259));
    TextLineReader reader;
    // A file that cannot be opened gives no iterations and no error.
    if (!reader.TryOpen(g_arg_text[1], g_thread->file_encoding))
        return;
    ReadLoopOutput* enclosing = g_innermost_read_output;
    g_innermost_read_output = &output;
    std::string line;
    while (reader.ReadLine(&line)) {
        g_thread->loop_read_line = line.c_str();
        if (!body.RunIteration())
            break;
    }
    g_innermost_read_output = enclosing;
    output.file.Close();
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
