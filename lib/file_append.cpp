// FileAppend: converting the script's ANSI text into the file's encoding, translating line
// ends, and writing to a file, to standard output, or to a file-reading loop's output file.
#include "lib/file_commands.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/loops.h"
#include "host/thread_settings.h"
#include "loader/ascii_text.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t Utf8CodePage = 65001;
constexpr uint32_t Utf16CodePage = 1200;
// Set in an encoding value that writes no byte-order mark.
constexpr uint32_t NoByteOrderMark = 0x80000000;
constexpr uint32_t InvalidEncoding = 0xFFFFFFFF;
constexpr uint32_t ErrorInvalidParameter = 87;

// An encoding name as FileEncoding and FileAppend take it.
uint32_t EncodingOfName(const char* name) {
    if (!*name)
        return 0;
    if (AsciiEqualIgnoringCase(name, "UTF-8"))
        return Utf8CodePage;
    if (AsciiEqualIgnoringCase(name, "UTF-8-RAW"))
        return Utf8CodePage | NoByteOrderMark;
    if (AsciiEqualIgnoringCase(name, "UTF-16"))
        return Utf16CodePage;
    if (AsciiEqualIgnoringCase(name, "UTF-16-RAW"))
        return Utf16CodePage | NoByteOrderMark;
    if (AsciiLower(name[0]) == 'c' && AsciiLower(name[1]) == 'p' && name[2] >= '0' && name[2] <= '9') {
        char* end = nullptr;
        unsigned long code_page = strtoul(name + 2, &end, 10);
        if (*end == '\0')
            return static_cast<uint32_t>(code_page);
    }
    return InvalidEncoding;
}

void AppendUtf8(std::string& out, uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// The bytes of `text` (ANSI) in `code_page`. Other code pages than UTF-8 and UTF-16 are
// written as the ANSI bytes they are.
std::string Encode(const std::string& text, uint32_t code_page) {
    if (code_page != Utf8CodePage && code_page != Utf16CodePage)
        return text;
    std::u16string wide = platform::AnsiToWide(text.data(), text.size());
    std::string out;
    if (code_page == Utf16CodePage) {
        for (char16_t unit : wide) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        }
        return out;
    }
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t unit = wide[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
            unit = 0x10000 + ((unit - 0xD800) << 10) + (wide[++i] - 0xDC00);
        AppendUtf8(out, unit);
    }
    return out;
}

// Every LF gets a CR before it unless one is there already.
std::string WithCrLf(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && (p == text || p[-1] != '\r'))
            out += '\r';
        out += *p;
    }
    return out;
}

enum class Translation { LineEnds, None };

// Appends `text` to the open `file`: a byte-order mark first when the file is empty and the
// encoding asks for one, then the converted text.
bool TryAppend(platform::OpenFile& file, const char* text, uint32_t encoding, Translation translation) {
    uint32_t code_page = encoding & ~NoByteOrderMark;
    if (!(encoding & NoByteOrderMark) && file.Length() == 0) {
        if (code_page == Utf8CodePage && !file.TryWrite("\xEF\xBB\xBF", 3))
            return false;
        if (code_page == Utf16CodePage && !file.TryWrite("\xFF\xFE", 2))
            return false;
    }
    if (!*text)
        return true;
    // Text that already holds a CR LF pair is taken to have its line ends in place.
    bool translate = translation == Translation::LineEnds && !strstr(text, "\r\n");
    std::string bytes = Encode(translate ? WithCrLf(text) : std::string(text), code_page);
    return file.TryWrite(bytes.data(), bytes.size());
}

ResultCode Succeeded() { return SetErrorLevelAndLastError(Outcome::Success, 0); }
ResultCode Failed(uint32_t error) { return SetErrorLevelAndLastError(Outcome::Failure, error); }

}  // namespace

ResultCode RunFileAppend(Line&) {
    const char* text = g_arg_text[0];
    const char* file_name = g_arg_text[1];
    uint32_t encoding = *g_arg_text[2] ? EncodingOfName(g_arg_text[2]) : g_thread->file_encoding;
    if (encoding == InvalidEncoding)
        return Failed(ErrorInvalidParameter);

    if (!*file_name) {
        ReadLoopOutput* output = InnermostReadLoopOutput();
        if (!output || output->file_name.empty())
            return Failed(ErrorInvalidParameter);
        const char* name = output->file_name.c_str();
        Translation translation = *name == '*' ? Translation::None : Translation::LineEnds;
        if (*name == '*')
            ++name;
        // The loop's output file stays open from its first use until the loop ends.
        if (!output->file.IsOpen() && !output->file.TryOpen(name, platform::FileAccess::Append))
            return Failed(platform::LastSystemError());
        if (!TryAppend(output->file, text, encoding, translation))
            return Failed(platform::LastSystemError());
        return Succeeded();
    }

    if (strcmp(file_name, "*") == 0) {
        platform::WriteStandardOutput(text, strlen(text));
        return Succeeded();
    }
    Translation translation = Translation::LineEnds;
    if (*file_name == '*') {
        translation = Translation::None;
        ++file_name;
    }
    platform::OpenFile file;
    if (!file.TryOpen(file_name, platform::FileAccess::Append))
        return Failed(platform::LastSystemError());
    if (!TryAppend(file, text, encoding, translation))
        return Failed(platform::LastSystemError());
    return Succeeded();
}
