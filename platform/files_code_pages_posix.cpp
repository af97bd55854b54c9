// POSIX side of code-page conversion: Windows-1252 (the native ANSI code page), UTF-8,
// ISO-8859-1 and US-ASCII, converted to and from UTF-16 without the system's locale tables.
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

// The values are Windows code page numbers, so a caller's number is compared with them directly;
// any other number is refused by IsKnown.
constexpr uint32_t Windows1252 = 1252;
constexpr uint32_t Utf8 = 65001;
constexpr uint32_t Latin1 = 28591;
constexpr uint32_t UsAscii = 20127;

// Windows-1252 bytes 0x80-0x9F; 0 marks the five the code page leaves undefined, which map to
// the C1 control of the same value as on Windows.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

bool IsKnown(uint32_t code_page) {
    return code_page == Windows1252 || code_page == Utf8 || code_page == Latin1 || code_page == UsAscii;
}

// One UTF-8 sequence at `bytes`: its code point and length, or length 0 when it is invalid.
size_t DecodeUtf8(const unsigned char* bytes, size_t length, char32_t* code_point) {
    // The first byte is read before any length check, so the caller must pass at least one byte;
    // MultiByteToWide's loop condition ensures that.
    unsigned char lead = bytes[0];
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    // Zero trail bytes here means an impossible lead: 0x80-0xBF are trail bytes, 0xC0 and 0xC1
    // could only start overlong forms, and 0xF5 and up would pass U+10FFFF.
    size_t trail_count = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    // The length includes the lead, so a sequence cut off by the end of the text fails: lead 0xE2
    // needs 2 trail bytes, and with length 2 the test 2 >= 2 rejects it.
    if (trail_count == 0 || trail_count >= length)
        return 0;
    char32_t value = trail_count == 3 ? lead & 0x07u : trail_count == 2 ? lead & 0x0Fu : lead & 0x1Fu;
    for (size_t trail = 1; trail <= trail_count; ++trail) {
        if ((bytes[trail] & 0xC0) != 0x80)
            return 0;
        // Each trail byte adds six bits. For E2 82 AC the lead leaves 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (bytes[trail] & 0x3Fu);
    }
    // The smallest code point that needs each trail count, indexed by that count. It rejects
    // overlong forms the lead byte alone cannot reveal: E0 80 80 decodes to 0, below 0x800.
    // Surrogates such as ED A0 80 (0xD800) are refused by the range test.
    static constexpr char32_t Minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (value < Minimum[trail_count] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code_point = value;
    return trail_count + 1;
}

// The byte that stands for `code_point` in a single-byte code page, or -1.
int SingleByteOf(uint32_t code_page, char32_t code_point) {
    if (code_point < 0x80)
        return static_cast<int>(code_point);
    if (code_page == UsAscii)
        return -1;
    if (code_page == Latin1)
        return code_point <= 0xFF ? static_cast<int>(code_point) : -1;
    // From 0xA0 up Windows-1252 agrees with Unicode, so only 0x80-0x9F need the table.
    if (code_point >= 0xA0 && code_point <= 0xFF)
        return static_cast<int>(code_point);
    // Searches the table backwards from character to byte. U+20AC is found at index 0 and gives
    // 0x80; U+0081 meets the 0 at index 1 and gives 0x81. U+0080 gives -1, because slot 0 holds
    // the euro sign.
    for (int index = 0; index < 32; ++index) {
        char32_t mapped = Windows1252High[index];
        if (mapped == code_point || (mapped == 0 && code_point == 0x80u + static_cast<char32_t>(index)))
            return 0x80 + index;
    }
    return -1;
}

}  // namespace

uint32_t AnsiCodePage() { return Windows1252; }

// The result is cleared first, so after a false return the caller sees default values rather than
// old ones.
bool TryGetCodePageInfo(uint32_t code_page, CodePageInfo* info) {
    *info = CodePageInfo{};
    if (!IsKnown(code_page))
        return false;
    info->max_char_size = code_page == Utf8 ? 4 : 1;
    return true;
}

// Returns the number of UTF-16 units written, without adding a terminator. Zero covers empty
// input, an unknown code page, too little capacity and, under Fail, invalid UTF-8; units stored
// before such a failure stay in the buffer.
size_t MultiByteToWide(uint32_t code_page, const char* text, size_t length, char16_t* out, size_t capacity,
                       InvalidCharacters invalid) {
    if (!IsKnown(code_page) || length == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t count = 0;
    for (size_t position = 0; position < length;) {
        char32_t code_point = 0xFFFD;
        size_t used = 1;
        if (code_page == Utf8) {
            used = DecodeUtf8(bytes + position, length - position, &code_point);
            if (used == 0) {
                if (invalid == InvalidCharacters::Fail)
                    return 0;
                // Only one byte is skipped, so decoding can pick up again at the next valid lead:
                // E2 82 41 gives U+FFFD, U+FFFD, then A.
                used = 1;
                code_point = 0xFFFD;
            }
        } else {
            unsigned char byte = bytes[position];
            code_point = byte;
            if (code_page == UsAscii && byte >= 0x80)
                code_point = byte & 0x7F;  // as Windows strips the high bit
            else if (code_page == Windows1252 && byte >= 0x80 && byte <= 0x9F && Windows1252High[byte - 0x80])
                code_point = Windows1252High[byte - 0x80];
        }
        position += used;
        size_t units = code_point >= 0x10000 ? 2 : 1;
        // Checked for the whole character before storing, so a surrogate pair is never split at
        // the end of the buffer.
        if (count + units > capacity)
            return 0;
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its low ten bits
            // 0x200 give 0xDE00.
            out[count++] = static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
            out[count++] = static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
        } else {
            out[count++] = static_cast<char16_t>(code_point);
        }
    }
    return count;
}

size_t WideToMultiByte(uint32_t code_page, const char16_t* units, size_t length, char* out, size_t capacity) {
    if (!IsKnown(code_page) || length == 0)
        return 0;
    size_t count = 0;
    for (size_t position = 0; position < length; ++position) {
        char32_t code_point = units[position];
        bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
        if (code_point >= 0xD800 && code_point <= 0xDBFF && position + 1 < length && units[position + 1] >= 0xDC00 &&
            units[position + 1] <= 0xDFFF) {
            // The increment consumes the low surrogate together with the high one. A surrogate
            // without its partner keeps the flag set and is replaced below, by U+FFFD in UTF-8 or
            // by a question mark elsewhere.
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (units[++position] - 0xDC00);
            surrogate = false;
        }
        char encoded[4];
        size_t size = 0;
        if (code_page == Utf8) {
            if (surrogate)
                code_point = 0xFFFD;
            if (code_point < 0x80) {
                encoded[size++] = static_cast<char>(code_point);
            } else if (code_point < 0x800) {
                encoded[size++] = static_cast<char>(0xC0 | (code_point >> 6));
                encoded[size++] = static_cast<char>(0x80 | (code_point & 0x3F));
            } else if (code_point < 0x10000) {
                encoded[size++] = static_cast<char>(0xE0 | (code_point >> 12));
                encoded[size++] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
                encoded[size++] = static_cast<char>(0x80 | (code_point & 0x3F));
            } else {
                encoded[size++] = static_cast<char>(0xF0 | (code_point >> 18));
                encoded[size++] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
                encoded[size++] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
                encoded[size++] = static_cast<char>(0x80 | (code_point & 0x3F));
            }
        } else {
            int byte = surrogate ? -1 : SingleByteOf(code_page, code_point);
            encoded[size++] = byte < 0 ? '?' : static_cast<char>(byte);
        }
        // A character is copied whole or not at all; when it does not fit, the result is 0, not
        // the count so far.
        if (count + size > capacity)
            return 0;
        memcpy(out + count, encoded, size);
        count += size;
    }
    return count;
}

}  // namespace platform
