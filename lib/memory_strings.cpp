// StrGet and StrPut: reading text from an address and writing text to one in a given code
// page, and measuring how much room a text needs. One routine serves both names.
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/eval_value.h"
#include "lib/memory_functions.h"
#include "lib/string_values.h"
#include "lib/text_stream.h"
#include "loader/ascii_text.h"
#include "platform/platform.h"

namespace {

// Moves text between the script's own 8-bit strings and raw memory. StrGetPutFunction reads the
// parameters by position and by whether they are numeric, sets an empty result that every early
// return leaves in place, and hands over to StrPut or StrGet. Without a code page the bytes are
// copied as they are; otherwise the text passes through UTF-16 on its way in either direction.
// Lengths count units of the target encoding, two bytes each for UTF-16 and one byte otherwise,
// and -1 means that no length was given.
constexpr uintptr_t LowestAddress = 65536;
// Stands for an omitted encoding as well as an explicit 0, and selects the paths without
// conversion.
constexpr uint32_t NativeCodePage = 0;

// Writes `count` units of `unit_size` bytes and, when they fill less than `length` units, a
// zero unit after them: the count written, terminator included. `length` -1 never limits.
int64_t WriteWithTerminator(char* address, const void* units, size_t count, size_t unit_size, int64_t length) {
    // Text that does not fit is refused whole, not cut. For 3 units, a length of 2 writes nothing
    // and returns 0, 3 writes the units without a terminator and returns 3, and 5 adds the
    // terminator and returns 4.
    if (length != -1 && count > static_cast<uint64_t>(length))
        return 0;
    memcpy(address, units, count * unit_size);
    if (count > 0 && (length == -1 || count < static_cast<uint64_t>(length))) {
        memset(address + count * unit_size, 0, unit_size);
        return static_cast<int64_t>(count) + 1;
    }
    return static_cast<int64_t>(count);
}

void StrPut(EvalToken& result, const TextSpan& text, char* address, int64_t length, uint32_t code_page,
            bool measuring) {
    // Only the terminator is written, so no conversion is needed; the answer is 1 unit whether
    // measuring or writing.
    if (text.length == 0) {
        if (!measuring)
            memset(address, 0, code_page == CodePageUtf16 ? 2 : 1);
        result = IntegerToken(1);
        return;
    }
    if (code_page == NativeCodePage) {
        int64_t needed = static_cast<int64_t>(text.length) + 1;
        // The same length rules as WriteWithTerminator. The unsigned comparison below turns a
        // length of -1 into the largest value, so it never refuses the text.
        if (measuring) {
            result = IntegerToken(needed);
        } else if (static_cast<uint64_t>(text.length) > static_cast<uint64_t>(length)) {
            result = IntegerToken(0);
        } else if (static_cast<int64_t>(text.length) == length) {
            memcpy(address, text.text, text.length);
            result = IntegerToken(length);
        } else {
            // Copies the source's own terminator along, so the text must be followed by a zero
            // byte.
            memcpy(address, text.text, text.length + 1);
            result = IntegerToken(needed);
        }
        return;
    }
    std::u16string wide = platform::AnsiToWide(text.text, text.length);
    if (code_page == CodePageUtf16) {
        int64_t size = static_cast<int64_t>(wide.size()) + 1;
        if (measuring) {
            result = IntegerToken(size);
            return;
        }
        result = IntegerToken(WriteWithTerminator(address, wide.data(), wide.size(), 2, length));
        return;
    }
    // Four bytes per UTF-16 unit leave room to spare for UTF-8, which needs at most three.
    std::string converted(wide.size() * 4 + 4, '\0');
    size_t size = platform::WideToMultiByte(code_page, wide.data(), wide.size(), converted.data(), converted.size());
    if (size == 0)
        return;  // the code page is unknown: the empty string
    if (measuring) {
        result = IntegerToken(static_cast<int64_t>(size) + 1);
        return;
    }
    result = IntegerToken(WriteWithTerminator(address, converted.data(), size, 1, length));
}

void StrGet(EvalToken& result, const char* address, int64_t length, uint32_t code_page) {
    if (code_page == NativeCodePage) {
        ReturnCopiedText(result, address, length == -1 ? strlen(address) : static_cast<size_t>(length));
        return;
    }
    std::u16string wide;
    if (code_page == CodePageUtf16) {
        const char16_t* units = reinterpret_cast<const char16_t*>(address);
        size_t count = 0;
        // The scan stops at the first zero unit, so with a length of -1 the memory must hold one.
        if (length == -1)
            while (units[count])
                ++count;
        else
            count = static_cast<size_t>(length);
        wide.assign(units, count);
    } else {
        size_t count = length == -1 ? strlen(address) : static_cast<size_t>(length);
        wide.resize(count + 1);
        size_t written = platform::MultiByteToWide(code_page, address, count, wide.data(), wide.size(),
                                                   platform::InvalidCharacters::Replace);
        // No output from a non-empty input means that the conversion failed; an input of no bytes
        // is valid and gives empty text.
        if (count && !written)
            return;
        wide.resize(written);
    }
    std::string text = platform::WideToAnsi(wide.data(), wide.size());
    // A terminator among the units converted is not part of the text.
    ReturnCopiedText(result, text.c_str(), strlen(text.c_str()));
}

}  // namespace

void StrGetPutFunction(EvalToken& result, EvalToken* parameters[], int count) {
    bool is_put = result.function_name && AsciiLower(result.function_name[3]) == 'p';
    char text_buffer[NumberBufferSize];
    TextSpan text{"", 0};
    int next = 0;
    if (is_put)
        text = ParameterText(*parameters[next++], text_buffer);
    ReturnEmpty(result);

    char* address = nullptr;
    int64_t length = -1;
    bool measuring = false;
    if (next < count && TokenIsNumeric(*parameters[next])) {
        address = reinterpret_cast<char*>(static_cast<uintptr_t>(TokenToInteger(*parameters[next++])));
    } else {
        if (!is_put || count > 2)
            return;
        measuring = true;
        length = 0;
    }
    if (!measuring && next < count && TokenIsNumeric(*parameters[next])) {
        length = TokenToInteger(*parameters[next++]);
        if (length < -1 || length == 0)
            return;
    }
    uint32_t code_page = NativeCodePage;
    if (next < count) {
        char buffer[NumberBufferSize];
        if (TokenIsNumeric(*parameters[next]))
            code_page = static_cast<uint32_t>(TokenToInteger(*parameters[next]));
        else if (!TryParseEncodingName(TokenToText(*parameters[next], buffer), &code_page))
            return;
    }
    // The variants without a byte-order mark are file encodings, not code pages.
    if (code_page & EncodingNoByteOrderMark)
        return;
    if (!measuring && reinterpret_cast<uintptr_t>(address) < LowestAddress)
        return;
    if (is_put) {
        if (!measuring && address >= text.text && address <= text.text + text.length)
            return;
        StrPut(result, text, address, length, code_page, measuring);
    } else {
        StrGet(result, address, length, code_page);
    }
}
