// The embedded script reader: decoding of the resource text, physical lines with their
// comments, comment blocks, and the joining of continuation lines and sections.
#include "loader/script_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "exec/error_reporting.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "loader/line_classifier.h"
#include "loader/script_model.h"
#include "platform/platform.h"

namespace {


bool StartsWith(const char* text, const char* prefix) { return !strncmp(text, prefix, strlen(prefix)); }

bool IsAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

size_t TrimStart(char* text, size_t length) {
    size_t skipped = static_cast<size_t>(SkipBlanks(text) - text);
    if (skipped) {
        length -= skipped;
        memmove(text, text + skipped, length + 1);
    }
    return length;
}

bool StartsWithCommentFlag(const char* text) {
    return !strncmp(text, g_load_settings.comment_flag, g_load_settings.comment_flag_length);
}

// Cuts a same-line comment: the comment flag counts only after a blank (or a no-break space),
// so that flags inside words and URLs stay text; an escaped flag stays as a literal flag.
size_t StripSameLineComment(char* line, size_t length) {
    const LoadSettings& settings = g_load_settings;
    char* search = line;
    while (char* found = strstr(search, settings.comment_flag)) {
        if (found == line) {
            *line = '\0';
            return 0;
        }
        unsigned char before = static_cast<unsigned char>(found[-1]);
        if (before == ' ' || before == '\t' || before == 0xA0)
            return TrimEnd(line, static_cast<size_t>(found - line));
        if (found[-1] == settings.escape_char) {
            memmove(found - 1, found, strlen(found) + 1);
            --length;
            search = found - 1 + settings.comment_flag_length;
        } else {
            search = found + settings.comment_flag_length;
        }
    }
    return length;
}

}  // namespace

// --- Decoding ---

std::string DecodeScriptText(const char* bytes, size_t size) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    std::string ansi;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        // Assembled byte by byte: the resource may sit at any address, in any host order.
        std::u16string wide;
        for (size_t offset = 2; offset + 1 < size; offset += 2) {
            char16_t unit = static_cast<char16_t>(data[offset] | (data[offset + 1] << 8));
            if (unit == 0)
                break;
            wide += unit;
        }
        ansi = platform::WideToAnsi(wide.data(), wide.size());
    } else {
        size_t start = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
        const char* end = static_cast<const char*>(memchr(bytes + start, '\0', size - start));
        size_t length = end ? static_cast<size_t>(end - bytes) - start : size - start;
        ansi = platform::Utf8ToAnsi(bytes + start, length);
    }
    // Line breaks are translated after conversion: CR and LF are single bytes in every ANSI
    // code page, never part of a multi-byte character.
    if (!memchr(ansi.data(), '\r', ansi.size()))
        return ansi;
    std::string text;
    text.reserve(ansi.size());
    size_t index = 0;
    while (index < ansi.size()) {
        const char* carriage_return = static_cast<const char*>(memchr(ansi.data() + index, '\r', ansi.size() - index));
        size_t run_end = carriage_return ? static_cast<size_t>(carriage_return - ansi.data()) : ansi.size();
        text.append(ansi, index, run_end - index);
        if (run_end == ansi.size())
            break;
        text += '\n';
        index = run_end + 1;
        if (index < ansi.size() && ansi[index] == '\n')
            ++index;
    }
    return text;
}

size_t ScriptTextStream::Read(char* buffer, size_t capacity) {
    size_t available = std::min(capacity, text_.size() - position_);
    const char* start = text_.data() + position_;
    const char* line_feed = static_cast<const char*>(memchr(start, '\n', available));
    size_t count = line_feed ? static_cast<size_t>(line_feed - start) + 1 : available;
    memcpy(buffer, start, count);
    position_ += count;
    return count;
}

// --- Physical lines ---

int ReadPhysicalLine(ScriptTextStream& stream, char* buffer, SectionMode mode) {
    size_t length = stream.Read(buffer, LineBufferLength);
    if (length == 0) {
        *buffer = '\0';
        return EndOfText;
    }
    if (buffer[length - 1] == '\n')
        --length;
    buffer[length] = '\0';

    switch (mode) {
    case InsideSection:
        // Section text is kept exactly as written; only the closing line is ordinary syntax.
        if (*SkipBlanks(buffer) != ')')
            return static_cast<int>(length);
        [[fallthrough]];
    case OutsideSection:
        length = TrimStart(buffer, TrimEnd(buffer, length));
        if (StartsWithCommentFlag(buffer)) {
            *buffer = '\0';
            return 0;
        }
        break;
    case InsideSectionWithComments:
        if (StartsWithCommentFlag(SkipBlanks(buffer))) {
            *buffer = '\0';
            return SectionCommentLine;
        }
        if (*SkipBlanks(buffer) == ')')
            length = TrimStart(buffer, length);
        break;
    }
    if (g_load_settings.allow_same_line_comments)
        length = StripSameLineComment(buffer, length);
    return static_cast<int>(length);
}

namespace {

// --- Continuation lines ---

// The text of a line with "::" that is a hotkey or hotstring definition and so starts a
// logical line of its own, though its first character is an operator.
bool IsHotkeyOrHotstringLine(const char* line, const char* first_double_colon) {
    if (*line == ':') {
        // Hotstring options between the first two colons.
        const char* cursor = line + 1;
        while (*cursor && *cursor != ':' && (IsAsciiAlphanumeric(*cursor) || strchr("?*- \t", *cursor)))
            ++cursor;
        return *cursor == ':';
    }
    if (*line == ',')  // the comma key itself, alone or as a combination prefix
        return StartsWith(SkipBlanks(line + 1), "::") || StartsWith(line + 1, " & ");
    // Only a "::" inside a quoted string (a quote on both sides) is part of an expression.
    if (!memchr(line, '"', static_cast<size_t>(first_double_colon - line)))
        return true;
    return !strchr(first_double_colon + 2, '"');
}

bool StartsWithBooleanWord(const char* line, const char* word) {
    size_t length = strlen(word);
    if (!StartsWithIgnoringCase(line, word))
        return false;
    unsigned char after = static_cast<unsigned char>(line[length]);
    if (after != ' ' && after != '\t' && after != 0xA0)
        return false;
    // "and := 1" assigns to a variable named and.
    char next = *SkipBlanks(line + length + 1);
    return !next || !strchr("<>=/|^,:", next);
}

bool IsContinuationLine(const char* line, size_t length) {
    if (line[length - 1] == ':' && *line != ',')
        return false;  // a label, or a hotkey without an action
    if (StartsWithBooleanWord(line, "and") || StartsWithBooleanWord(line, "or"))
        return true;
    if (!strchr("<>=/|^,:.+-*&!?~", *line))
        return false;
    if (StartsWith(line, "::") || StartsWith(line, "++") || StartsWith(line, "--"))
        return false;
    const char* double_colon = strstr(line, "::");
    return !double_colon || !IsHotkeyOrHotstringLine(line, double_colon);
}

// --- Continuation sections ---

struct SectionOptions {
    std::string join = "\n";
    bool ltrim = g_load_settings.continuation_ltrim;
    bool rtrim = true;
    bool allow_comments = false;
    bool literal_derefs = false;
    bool keep_delimiters = false;
    bool literal_escapes = false;
};

// Reads the option words after the "(". False when a word contains ")": the line is then
// ordinary text such as an expression in parentheses.
bool TryParseSectionOptions(const char* options_text, SectionOptions* options) {
    const char* word = SkipBlanks(options_text);
    while (*word) {
        const char* word_end = word;
        while (*word_end && !IsBlank(*word_end))
            ++word_end;
        size_t word_length = static_cast<size_t>(word_end - word);
        if (memchr(word, ')', word_length))
            return false;
        if (StartsWithIgnoringCase(word, "Join")) {
            constexpr size_t JoinMaxLength = 15;
            size_t join_length = word_length - 4 < JoinMaxLength ? word_length - 4 : JoinMaxLength;
            std::string join(word + 4, join_length);
            join.resize(ResolveEscapeSequences(join.data(), SpaceEscape::Resolve));
            options->join = join;
        } else if (StartsWithIgnoringCase(word, "LTrim")) {
            options->ltrim = word[5] != '0';
        } else if (StartsWithIgnoringCase(word, "RTrim")) {
            options->rtrim = word[5] != '0';
        } else {
            for (const char* c = word; c < word_end; ++c) {
                if (*c == 'C' || *c == 'c')
                    options->allow_comments = true;
                else if (*c == '%')
                    options->literal_derefs = true;
                else if (*c == ',')
                    options->keep_delimiters = true;
                else if (*c == '`')
                    options->literal_escapes = true;
            }
        }
        word = SkipBlanks(word_end);
    }
    return true;
}

// --- Logical lines ---

class LogicalLineReader {
public:
    LogicalLineReader(ScriptTextStream& stream, const LineHandler& handler)
        : stream_(stream), handler_(handler), held_(new char[LineBufferLength + 1]),
          next_(new char[LineBufferLength + 1]) {
        held_[0] = '\0';
    }

    bool Run() {
        for (;;) {
            int result = ReadPhysicalLine(stream_, next_.get(), OutsideSection);
            if (result == EndOfText)
                break;
            uint32_t number = physical_line_count_++;
            size_t length = static_cast<size_t>(result);
            if (number == 0) {
                // Only an opening comment block is looked for on the first line.
                if (StartsWith(next_.get(), "/*"))
                    in_comment_block_ = true;
                else if (!BecomeHeld(length, number))
                    return false;
                continue;
            }
            if (!ProcessPhysicalLine(length, number))
                return false;
        }
        if (held_length_ > 0 && !HandOver())
            return false;
        return FinishPendingDefinition() != Fail;
    }

private:
    bool ProcessPhysicalLine(size_t length, uint32_t number) {
        char* line = next_.get();
        while (length > 0) {
            // "*/" closes a block; outside a block it is dropped too, unless it is the hotkey */::.
            if (StartsWith(line, "*/") && (in_comment_block_ || !StartsWith(line + 2, "::"))) {
                in_comment_block_ = false;
                memmove(line, line + 2, length - 1);
                length = TrimStart(line, length - 2);
                continue;  // whatever follows is read as a line of its own
            }
            if (in_comment_block_)
                return true;
            if (StartsWith(line, "/*")) {
                in_comment_block_ = true;
                return true;
            }
            return ProcessLine(length, number);
        }
        return true;
    }

    bool ProcessLine(size_t length, uint32_t number) {
        char* line = next_.get();
        if (line[0] == '(' && line[1] != ':' && line[length - 1] != ':') {
            SectionOptions options;
            if (TryParseSectionOptions(line + 1, &options))
                return ReadSection(options, number);
        }
        if (held_length_ > 0 && IsContinuationLine(line, length)) {
            bool needs_space = *line != ',';
            if (held_length_ + needs_space + length >= LineBufferLength)
                return ReportTooLong();
            if (needs_space)
                held_[held_length_++] = ' ';
            memcpy(held_.get() + held_length_, line, length + 1);
            held_length_ += length;
            return true;
        }
        if (held_length_ > 0 && !HandOver())
            return false;
        return BecomeHeld(length, number);
    }

    // Makes the line just read the held line. A #CommentFlag line is applied at once rather
    // than when the following line has been read, so that the new flag governs that line.
    bool BecomeHeld(size_t length, uint32_t number) {
        held_.swap(next_);
        held_length_ = length;
        held_number_ = number;
        if (length > 0 && IsCommentFlagDirective(held_.get()))
            return HandOver();
        return true;
    }

    static bool IsCommentFlagDirective(const char* line) {
        constexpr size_t NameLength = sizeof "#CommentFlag" - 1;
        if (!StartsWithIgnoringCase(line, "#CommentFlag"))
            return false;
        char after = line[NameLength];
        return !after || IsBlank(after) || after == g_load_settings.delimiter;
    }

    bool HandOver() {
        g_script.current_line_number = held_number_;
        size_t length = held_length_;
        held_length_ = 0;
        return handler_(held_.get(), length, held_number_) != Fail;
    }

    bool ReportTooLong() {
        g_script.current_line_number = held_number_;
        ReportLoadError(Message::ContinuationSectionTooLong, held_.get());
        return false;
    }

    // Appends to the held line; false when that would pass the buffer's length.
    bool TryAppend(const char* text, size_t length) {
        if (held_length_ + length > LineBufferLength)
            return false;
        memcpy(held_.get() + held_length_, text, length);
        held_length_ += length;
        held_[held_length_] = '\0';
        return true;
    }

    // The lines up to one beginning with ")" are appended to the held line, each after the
    // first preceded by the Join string. Escaping happens here because the line will be
    // parsed as ordinary syntax: text meant literally must not read as derefs or delimiters.
    bool ReadSection(const SectionOptions& options, uint32_t open_number) {
        if (held_length_ == 0)
            held_number_ = open_number;
        const LoadSettings& settings = g_load_settings;
        SectionMode mode = options.allow_comments ? InsideSectionWithComments : InsideSection;
        bool first_line = true;
        std::string piece;
        for (;;) {
            int result = ReadPhysicalLine(stream_, next_.get(), mode);
            if (result == EndOfText) {
                g_script.current_line_number = held_number_;
                ReportLoadError(Message::MissingCloseParen, held_.get());
                return false;
            }
            ++physical_line_count_;
            if (result == SectionCommentLine)
                continue;
            char* line = next_.get();
            size_t length = static_cast<size_t>(result);
            if (*line == ')') {
                length = TrimEnd(line, length);
                return TryAppend(line + 1, length - 1) || ReportTooLong();
            }
            if (options.rtrim)
                length = TrimEnd(line, length);
            if (options.ltrim)
                length = TrimStart(line, length);
            piece.clear();
            if (!first_line)
                piece = options.join;
            first_line = false;
            for (size_t index = 0; index < length; ++index) {
                char c = line[index];
                if ((options.literal_escapes && c == settings.escape_char) ||
                    (options.literal_derefs && c == settings.deref_char) ||
                    (!options.keep_delimiters && c == settings.delimiter))
                    piece += settings.escape_char;
                piece += c;
            }
            if (!TryAppend(piece.data(), piece.size()))
                return ReportTooLong();
        }
    }

    ScriptTextStream& stream_;
    const LineHandler& handler_;
    // The held logical line and the physical line read ahead; swapped rather than copied.
    std::unique_ptr<char[]> held_;
    std::unique_ptr<char[]> next_;
    size_t held_length_ = 0;
    uint32_t held_number_ = 0;
    uint32_t physical_line_count_ = 0;
    bool in_comment_block_ = false;
};

}  // namespace

bool ReadEmbeddedScript(const char* file_spec, const LineHandler& handler) {
    platform::ScriptResource resource;
    if (!platform::TryFindScriptResource(&resource)) {
        platform::ShowMessageBox(MessageText(Message::ScriptNotExtracted), file_spec, platform::MessageBoxOk);
        return false;
    }
    ScriptTextStream stream(DecodeScriptText(resource.bytes, resource.size));

    // This build carries one file; its index is the number of files read before it.
    g_script.current_file_index = g_script.file_count;
    g_script.file_names[0] = file_spec;
    ++g_script.file_count;
    g_script.script_resource_kind = resource.kind;

    LogicalLineReader reader(stream, handler);
    return reader.Run();
}

bool ReadEmbeddedScript(const char* file_spec) { return ReadEmbeddedScript(file_spec, LineHandler(ClassifyLine)); }
