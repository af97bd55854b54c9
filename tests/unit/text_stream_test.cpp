// Text streams over memory blocks: decoding, byte-order marks and end-of-line rules; the
// encoding names and FileOpen's flag words.
#include <gtest/gtest.h>

#include <string>

#include "lib/file_object.h"
#include "lib/file_read.h"
#include "lib/text_stream.h"

namespace {

// The block is borrowed, so the stream reads straight from `bytes`. The by-value parameter
// supplies a writable buffer that outlives the stream. The limit of 1000 exceeds every input here,
// and a line count of 0 sets no limit on lines.
std::string ReadAll(std::string bytes, uint32_t flags, uint32_t code_page, size_t line_count = 0) {
    TextMem stream;
    EXPECT_TRUE(stream.OpenBlock(bytes.data(), bytes.size(), BlockOwnership::Borrowed, flags, code_page));
    std::string text;
    stream.Read(text, 1000, line_count);
    return text;
}

TEST(TextStream, DecodesIntoTheAnsiCodePage) {
    // Strings with zero bytes are given a length, since a plain literal would stop at the first
    // zero. A literal is split after a mark so that a following "a" is not read as another hex
    // digit. In the second row the bytes AC 20 are U+20AC in little-endian order, the euro sign,
    // which is 0x80 in the ANSI code page.
    const struct {
        const char* name;
        std::string bytes;
        uint32_t flags;
        uint32_t code_page;
        size_t line_count;
        std::string expected;
    } cases[] = {
        {"UTF-8 mark", std::string("\xEF\xBB\xBF" "a\xC3\xA9", 6), 0, 0, 0, "a\xE9"},
        {"UTF-16 mark", std::string("\xFF\xFE" "a\0\xAC\x20", 6), 0, 0, 0, "a\x80"},
        {"mark beats the code page", std::string("\xEF\xBB\xBF" "\xE2\x82\xAC", 6), 0, 1252, 0, "\x80"},
        {"ANSI bytes as they are", "a\xE9\x80", 0, 0, 0, "a\xE9\x80"},
        {"CR LF kept", "a\r\nb", 0, 0, 0, "a\r\nb"},
        {"CR LF as LF", "a\r\nb", StreamEolCrLf, 0, 0, "a\nb"},
        {"lone CR kept", "a\rb", StreamEolCrLf, 0, 0, "a\rb"},
        {"lone CR as LF", "a\rb\r", StreamEolLoneCr, 0, 0, "a\nb\n"},
        {"UTF-16 CR LF as LF", std::string("a\0\r\0\n\0", 6), StreamEolCrLf, CodePageUtf16, 0, "a\n"},
        {"UTF-16 odd final byte", std::string("a\0b", 3), 0, CodePageUtf16, 0, "a?"},
        {"UTF-8 invalid lead byte", "\xFF" "a", 0, CodePageUtf8, 0, "?a"},
        {"UTF-8 cut off at the end", "a\xE2\x82", 0, CodePageUtf8, 0, "a?"},
        {"UTF-8 without an ANSI equivalent", "\xE4\xB8\xAD", 0, CodePageUtf8, 0, "?"},
        {"one line", "ab\ncd\n", 0, 0, 1, "ab\n"},
        {"two lines", "ab\ncd\nef", 0, 0, 2, "ab\ncd\n"},
    };
    // Undecodable input yields a single "?" rather than an error: the cut-off sequence E2 82
    // becomes one "?", not two.
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.bytes, c.flags, c.code_page, c.line_count), c.expected) << c.name;
}

TEST(TextStream, ReadLineStopsAtTheEnd) {
    std::string bytes = "one\ntwo";
    TextMem stream;
    ASSERT_TRUE(stream.OpenBlock(bytes.data(), bytes.size(), BlockOwnership::Borrowed, 0, 0));
    std::string line;
    // The line feed stays part of the line. A last line without one still counts as a line, and
    // only the call after it returns false.
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "one\n");
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(stream.ReadLine(line));
    EXPECT_TRUE(stream.AtEndOfFile());
}

TEST(TextStream, WholeFileConversion) {
    // A byte-order mark overrides the code page passed in, as in the second row, where 1252 is
    // given but the bytes are decoded as UTF-8. Without a mark, code page 0 leaves the bytes
    // unchanged.
    const struct {
        std::string bytes;
        uint32_t code_page;
        std::string expected;
    } cases[] = {
        {std::string("\xFF\xFE" "a\0\xE9\0", 6), 0, "a\xE9"},
        {"\xEF\xBB\xBF" "\xC3\xA9", 1252, "\xE9"},
        {"\xC3\xA9", CodePageUtf8, "\xE9"},
        {"\xC3\xA9", 0, "\xC3\xA9"},
        {std::string("b\0", 2), CodePageUtf16, "b"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(TryConvertToAnsi(c.bytes.data(), c.bytes.size(), c.code_page, &text)) << c.expected;
        EXPECT_EQ(text, c.expected);
    }
}

TEST(TextStream, EncodingNames) {
    // The -RAW names set the top bit on top of the code page: 0x8000FDE9 is 0x80000000 plus 65001,
    // and 0x800004B0 is the same bit plus 1200. Case does not matter, and CP needs digits and
    // nothing after them.
    const struct {
        const char* name;
        bool valid;
        uint32_t encoding;
    } cases[] = {
        {"", true, 0},
        {"utf-8", true, 65001},
        {"UTF-8-RAW", true, 0x8000FDE9},
        {"Utf-16", true, 1200},
        {"UTF-16-raw", true, 0x800004B0},
        {"CP1252", true, 1252},
        {"cp936", true, 936},
        {"CP", false, 0},
        {"CPx", false, 0},
        {"CP1252x", false, 0},
        {"UTF-9", false, 0},
        {"1252", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t encoding = 0;
        EXPECT_EQ(TryParseEncodingName(c.name, &encoding), c.valid) << c.name;
        // The output is compared only for accepted names.
        if (c.valid) {
            EXPECT_EQ(encoding, c.encoding) << c.name;
        }
    }
}

TEST(TextStream, OpenFlagWords) {
    // The low bits hold the mode (r 0, w 1, a 2, rw 3) and 0x700 is the sharing that applies by
    // default. A minus takes sharing away: "a -r" is 0x702 less 0x100, "w -wd" loses 0x200 and
    // 0x400, and a bare "-" loses all three. "\n" adds 4 and "\r\n" adds 0xC.
    const struct {
        const char* text;
        bool valid;
        uint32_t flags;
    } cases[] = {
        {"r", true, 0x700},
        {"RW", true, 0x703},
        {"w", true, 0x701},
        {" a -r", true, 0x602},
        {"a -", true, 0x002},
        {"w\t-wd", true, 0x101},
        {"r\n", true, 0x704},
        {"r\r\n", true, 0x70C},
        {"h", true, 0x10000700},
        {"x", false, 0},
        {"r z", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t flags = 0;
        EXPECT_EQ(TryParseOpenFlags(c.text, &flags), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(flags, c.flags) << c.text;
        }
    }
}

}  // namespace
