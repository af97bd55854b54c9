// Reading whole files and single lines: FileRead with its options (binary, size limit, code
// page, CR LF translation), FileReadLine, and FileEncoding, which sets the thread's encoding.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/host_interface.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "lib/file_command_support.h"
#include "lib/file_commands.h"
#include "lib/file_read.h"
#include "lib/text_stream.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/variable.h"


namespace {

// Without "*m" a read stops here: the largest size the conversion can be asked to handle.
constexpr uint64_t DefaultReadLimit = 4294967293ull;


// file_name points into the text given to ParseReadOptions and is not a copy, so that text must
// outlive the options.
struct ReadOptions {
    bool binary = false;       // *c
    bool crlf_to_lf = false;   // *t
    uint64_t limit = DefaultReadLimit;  // *m
    uint32_t code_page = 0;    // *P
    const char* file_name = nullptr;
};

// Option words come first, each a "*" word followed by a blank or tab; the rest is the name.
ReadOptions ParseReadOptions(const char* text) {
    ReadOptions options;
    // The thread's encoding may carry the "no byte-order mark" flag beside the code page. The flag
    // is masked off because TryConvertToAnsi compares the value with plain code page numbers.
    options.code_page = g_thread->file_encoding & ~EncodingNoByteOrderMark;
    // For "*t *P65001 C:\a b.txt" the first two rounds set crlf_to_lf and code_page 65001. The
    // third finds no "*" and stops, so the name is "C:\a b.txt" with its inner blank kept.
    for (;;) {
        while (*text == ' ' || *text == '\t')
            ++text;
        if (*text != '*')
            break;
        const char* end = text + strcspn(text, " \t");
        // A last word with nothing after it cannot be an option, because a name has to follow:
        // "*t" alone is a file called "*t".
        if (!*end)
            break;  // a name that begins with "*"
        switch (text[1]) {
        case 'c':
        case 'C': options.binary = true; break;
        case 't':
        case 'T': options.crlf_to_lf = true; break;
        case 'm':
        case 'M': {
            // Beyond 32 bits the limit counts as the largest 32-bit value.
            uint64_t limit = static_cast<uint64_t>(TextToInteger(text + 2));
            // A negative number turns into a huge unsigned value in the cast above, so it ends at
            // this cap too.
            options.limit = limit > 0xFFFFFFFFull ? 0xFFFFFFFFull : limit;
            break;
        }
        case 'p':
        case 'P': options.code_page = static_cast<uint32_t>(TextToInteger(text + 2)); break;
        // An unknown option letter is skipped like a known one and does not become part of the
        // name.
        default: break;
        }
        text = end;
    }
    options.file_name = text;
    return options;
}

// Reads up to `size` bytes; the count read, or -1 when a read failed.
int64_t ReadAll(platform::FileHandle file, char* buffer, size_t size) {
    size_t done = 0;
    // One read may deliver fewer bytes than asked for, so the loop goes on until the buffer is
    // full or a read returns 0 at the end of the file. A result below size is therefore normal and
    // not an error.
    while (done < size) {
        int64_t count = platform::ReadFileHandle(file, buffer + done, size - done);
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<size_t>(count);
    }
    return static_cast<int64_t>(done);
}

// Works in place: out never passes in, so no unread character is overwritten. Only a CR directly
// before an LF goes. "a\r\r\nb" becomes "a\r\nb", and a lone CR stays.
void RemoveCarriageReturns(std::string& text) {
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in) {
        if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n')
            continue;
        text[out++] = text[in];
    }
    text.resize(out);
}

}  // namespace

bool TryConvertToAnsi(const char* bytes, size_t size, uint32_t code_page, std::string* text) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    // A byte-order mark overrides the caller's code page and is cut off here, so it never reaches
    // the text.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        code_page = CodePageUtf8;
        bytes += 3;
        size -= 3;
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        code_page = CodePageUtf16;
        bytes += 2;
        size -= 2;
    }
    uint32_t ansi = platform::AnsiCodePage();
    if (code_page == 0)
        code_page = ansi;
    text->clear();
    // An empty file, or one holding nothing but its mark, is a success with empty text. Leaving
    // here matters because further down a count of 0 from a conversion means failure.
    if (size == 0)
        return true;
    std::vector<char16_t> wide;
    if (code_page == CodePageUtf16) {
        // Units are put together low byte first, so 0x41 0x00 gives 0x0041. An odd last byte is
        // dropped: 5 bytes make 2 units.
        wide.resize(size / 2);
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                            static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    } else {
        bool plain_ascii = true;
        for (size_t i = 0; i < size && plain_ascii; ++i)
            plain_ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
        // ASCII reads the same in the ANSI code page and in UTF-8.
        if (code_page == ansi || (plain_ascii && code_page == CodePageUtf8)) {
            // The bytes are copied without a check or conversion, so in the ANSI code page even
            // invalid sequences come through unchanged.
            text->assign(bytes, size);
            return true;
        }
        // One unit per byte is room enough: in UTF-8, for example, a three-byte character becomes
        // one unit and a four-byte one becomes two.
        wide.resize(size);
        size_t count = platform::MultiByteToWide(code_page, bytes, size, wide.data(), wide.size(),
                                                 platform::InvalidCharacters::Replace);
        if (count == 0)
            return false;
        wide.resize(count);
    }
    // Reached with no units when UTF-16 input had a single byte. That counts as empty text, not as
    // a failed conversion.
    if (wide.empty())
        return true;
    // The buffer is sized for the worst case and then cut to the real length. A UTF-16 unit needs
    // at most 3 bytes in UTF-8, since a surrogate pair takes 4 for its two units, and at most 2 in
    // a double-byte code page.
    text->resize(wide.size() * (ansi == CodePageUtf8 ? 3 : 2));
    size_t length = platform::WideToMultiByte(ansi, wide.data(), wide.size(), text->data(), text->size());
    text->resize(length);
    return length != 0;
}


// FileRead, OutputVar, [Options ]Filename
ResultCode RunFileRead(Line& line) {
    Variable* output = g_arg_variable[0];
    ReadOptions options = ParseReadOptions(g_arg_text[1]);
    bool into_clipboard = options.binary && output && output->Target()->kind == KindClipboard;
    if (output && !into_clipboard)
        output->AssignEmpty();
    platform::FileHandle file =
        platform::OpenFileHandle(options.file_name, platform::HandleRead, platform::ShareRead | platform::ShareWrite,
                                 platform::FileDisposition::OpenExisting, platform::ScanHint::Sequential);
    if (file == platform::NoFileHandle)
        return Failed(platform::LastSystemError());
    struct Closer {
        platform::FileHandle file;
        ~Closer() { platform::CloseFileHandle(file); }
    } closer{file};

    int64_t length = platform::FileHandleLength(file);
    if (length < 0)
        return Failed(platform::LastSystemError());
    if (length == 0)
        return Succeeded();
    uint64_t size = static_cast<uint64_t>(length) < options.limit ? static_cast<uint64_t>(length) : options.limit;
    if (size > static_cast<uint64_t>(SIZE_MAX / 2))
        return ReportError(&line, Message::OutOfMemory, Severity::RunTimeError);

    if (options.binary) {
        std::string bytes;
        Variable* target = output ? output->Target() : nullptr;
        if (into_clipboard || !target) {
            bytes.resize(size);
        } else if (target->Reserve(size, BufferSize::Exact) != Ok) {
            return Fail;
        }
        char* destination = bytes.empty() ? target->contents : bytes.data();
        int64_t got = ReadAll(file, destination, size);
        if (got < 0) {
            uint32_t error = platform::LastSystemError();
            if (target && !into_clipboard)
                target->AssignEmpty();
            return Failed(error);
        }
        if (into_clipboard) {
            // The file's saved clipboard records (the binary form ClipboardAll produces) go
            // to the host's clipboard, which reports its own error; without one nothing does.
            if (g_host.clipboard && g_host.clipboard->assign_binary(destination, static_cast<size_t>(got)) != Ok)
                return Fail;
            return Succeeded();
        }
        if (target) {
            target->contents[got] = '\0';
            target->length = static_cast<uint32_t>(got);
            if (target->Close(ContentsAre::Binary) != Ok)
                return Fail;
        }
        return Succeeded();
    }

    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size + 2]);
    if (!bytes)
        return ReportError(&line, Message::OutOfMemory, Severity::RunTimeError);
    int64_t got = ReadAll(file, bytes.get(), size);
    if (got < 0)
        return Failed(platform::LastSystemError());
    bytes[got] = bytes[got + 1] = '\0';
    std::string text;
    if (!TryConvertToAnsi(bytes.get(), static_cast<size_t>(got), options.code_page, &text))
        return Failed(platform::LastSystemError());
    bytes.reset();
    if (options.crlf_to_lf)
        RemoveCarriageReturns(text);
    if (output && output->Assign(text.data(), text.size()) != Ok)
        return Fail;
    return Succeeded();
}

// FileReadLine, OutputVar, Filename, LineNumber
ResultCode RunFileReadLine(Line&) {
    // The output variable is assigned only after the wanted line was read, so each failure before
    // that leaves its old value, unlike in RunFileRead.
    Variable* output = g_arg_variable[0];
    int64_t line_number = TextToInteger(g_arg_text[2]);
    if (line_number < 1)
        return Failed(ErrorInvalidParameter);
    TextFile stream;
    constexpr uint32_t Flags = StreamRead | StreamEolCrLf | StreamEolLoneCr | StreamShareRead | StreamShareWrite;
    if (!stream.Open(g_arg_text[1], Flags, g_thread->file_encoding))
        return Failed(platform::LastSystemError());
    std::string text;
    uint32_t last_check = platform::TickCount();
    for (int64_t number = 1; number <= line_number; ++number) {
        if (!stream.ReadLine(text))
            return Failed(platform::LastSystemError());
        AllowMessageBreak(last_check);
    }
    // The line end is not part of the result. A last line without one is kept whole.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (output && output->Assign(text.data(), text.size()) != Ok)
        return Fail;
    return Succeeded();
}

// FileEncoding [, Encoding]
ResultCode RunFileEncoding(Line& line) {
    uint32_t encoding = 0;
    if (!TryParseEncodingName(g_arg_text[0], &encoding))
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError, g_arg_text[0]);
    g_thread->file_encoding = encoding;
    return Ok;
}
