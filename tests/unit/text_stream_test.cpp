// Text streams over memory blocks: decoding, byte-order marks and end-of-line rules; the
// encoding names and FileOpen's flag words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/file_object.h"
#include "lib/file_read.h"
#include "lib/text_stream.h"

namespace {

// The bytes are taken by value because a Borrowed block stays the caller's: this copy is destroyed
// after the stream and so outlives it. A line count of 0 sets no line limit, which is how "a\r\nb"
// comes back whole, while 1 stops after the first LF.
std::string ReadAll(std::string bytes, uint32_t flags, uint32_t code_page, size_t line_count = 0) {
    TextMem stream;
    EXPECT_TRUE(stream.OpenBlock(bytes.data(), bytes.size(), BlockOwnership::Borrowed, flags, code_page));
    std::string text;
    stream.Read(text, 1000, line_count);
    return text;
}

TEST(TextStream, DecodesIntoTheAnsiCodePage) {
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
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.bytes, c.flags, c.code_page, c.line_count), c.expected) << c.name;
}

TEST(TextStream, ReadLineStopsAtTheEnd) {
    std::string bytes = "one\ntwo";
    TextMem stream;
    ASSERT_TRUE(stream.OpenBlock(bytes.data(), bytes.size(), BlockOwnership::Borrowed, 0, 0));
    std::string line;
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "one\n");
    // The last line has no LF, yet it counts as a line and is returned as it stands. The call
    // after it is the one that fails.
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(stream.ReadLine(line));
    EXPECT_TRUE(stream.AtEndOfFile());
}

// Lines of every length from 0 to 40, each ended by LF, CR LF or a lone CR in turn, some
// with a byte above 0x7F inside: the line ends then fall at every offset of a word and of the
// 8 KB buffer.
std::string MixedLines(size_t line_count) {
    static const char* const Ends[] = {"\n", "\r\n", "\r"};
    std::string text;
    for (size_t i = 0; i < line_count; ++i) {
        for (size_t j = 0; j < i % 41; ++j)
            text += (i % 7 == 3 && j == i % 5) ? '\xE9' : static_cast<char>('a' + (i + j) % 26);
        text += Ends[i % 3];
    }
    return text;
}

// The lines read with both end-of-line rules, found the plain way: CR LF and then any other CR
// become LF, and each LF ends a line.
std::vector<std::string> SplitByBothRules(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR is dropped and the LF that follows is added on the next round. A CR as the very
        // last byte has no follower and becomes LF below.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i] == '\r' ? '\n' : text[i];
        if (line.back() == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    // A tail without a line end is still a line, as it is for ReadLine.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> ReadLines(TextStream& stream) {
    std::vector<std::string> lines;
    std::string line;
    while (stream.ReadLine(line))
        lines.push_back(line);
    return lines;
}

// Names the first line that differs, rather than printing thousands of them.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected, const char* what) {
    // A failed ASSERT returns from this helper alone, so the caller carries on with its next
    // check. The sizes are compared last, once the lines both lists have in common agree.
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << what << ", line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size()) << what;
}

TEST(TextStream, LineEndsAtEveryOffset) {
    std::string text = MixedLines(1500);
    std::vector<std::string> expected = SplitByBothRules(text);
    // The 1500 lines come to 31,796 bytes. The check keeps the text longer than three buffers, so
    // that the file stream has to refill in the middle of lines and line ends.
    ASSERT_GT(text.size(), 3 * TextStream::BufferSize);
    const uint32_t both_rules = StreamEolCrLf | StreamEolLoneCr;

    TextMem block;
    ASSERT_TRUE(block.OpenBlock(text.data(), text.size(), BlockOwnership::Borrowed, both_rules, 0));
    ExpectLines(ReadLines(block), expected, "memory block");

    std::string path = testing::TempDir() + "qls_text_stream_lines.txt";
    // Plain binary output puts the bytes on disk unchanged and without help from the class under
    // test.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    TextFile stream;
    ASSERT_TRUE(stream.Open(path.c_str(), StreamRead | both_rules, 0));
    ExpectLines(ReadLines(stream), expected, "file");
    stream.Close();

    // Without the rules every byte arrives as it is, whatever the pieces.
    ASSERT_TRUE(stream.Open(path.c_str(), StreamRead, 0));
    std::string whole;
    // Joining the lines makes the check independent of where ReadLine cuts them; what counts is
    // that no byte is lost, added or changed.
    for (std::string line : ReadLines(stream))
        whole += line;
    EXPECT_EQ(whole, text);
    stream.Close();
    remove(path.c_str());
}

TEST(TextStream, WritesLineFeedsByTheRule) {
    std::string text = MixedLines(1200);
    std::string crlf_expected;  // each LF without a CR before it becomes CR LF
    // The byte before is looked up in the source text, not in the output, so an existing CR LF
    // stays two bytes while a bare LF gains a CR.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            crlf_expected += '\r';
        crlf_expected += text[i];
    }
    std::string path = testing::TempDir() + "qls_text_stream_write.txt";
    // The rows hold references, so both texts must outlive the table. Without the end-of-line flag
    // the file must equal the source byte for byte.
    const struct {
        uint32_t flags;
        const std::string& expected;
    } cases[] = {{StreamWrite, text}, {StreamWrite | StreamEolCrLf, crlf_expected}};
    for (const auto& c : cases) {
        TextFile stream;
        ASSERT_TRUE(stream.Open(path.c_str(), c.flags, 0));
        // Pieces of 1 to 97 bytes, so that some end between a CR and its LF.
        for (size_t start = 0, piece = 1; start < text.size(); start += piece, piece = piece % 97 + 1) {
            // The last piece is cut to what is left. Expected text was worked out over the whole,
            // so an LF that opens a piece must be judged by the CR that closed the piece before
            // it.
            size_t length = std::min(piece, text.size() - start);
            ASSERT_GT(stream.Write(text.data() + start, length), 0u);
        }
        // The stream is closed before the file is read back, so that buffered output has reached
        // it, and a failure at that point counts as a failed write.
        ASSERT_TRUE(stream.Close());
        ASSERT_TRUE(stream.Open(path.c_str(), StreamRead, 0));
        // The 100 spare bytes let surplus output show up instead of being cut off, and the resize
        // to the count read exposes output that is too short.
        std::string written(c.expected.size() + 100, '\0');
        written.resize(stream.RawRead(written.data(), written.size()));
        stream.Close();
        EXPECT_EQ(written, c.expected) << c.flags;
    }
    remove(path.c_str());
}

TEST(TextStream, WholeFileConversion) {
    // A byte-order mark wins over the code page passed in: the second row is decoded as UTF-8
    // although 1252 is asked for. Without a mark the code page decides, so C3 A9 becomes one byte
    // under UTF-8 and stays two bytes under 0.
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
    // The raw names give the same code page with the top bit set: 0x8000FDE9 is 0x80000000 plus
    // 65001, and 0x800004B0 is 0x80000000 plus 1200. After CP at least one digit is needed and
    // nothing may follow the digits.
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
        if (c.valid) {
            EXPECT_EQ(encoding, c.encoding) << c.name;
        }
    }
}

TEST(TextStream, OpenFlagWords) {
    // Sharing starts as 0x700 and the dash words take bits away: "-r" clears 0x100, so "a" goes
    // from 0x702 to 0x602, "-wd" clears 0x600 and a bare dash clears all three bits. The control
    // characters are options too: LF adds 4 and CR adds 8, which makes "r\r\n" 0x70C. Letters
    // match in either case, and the mode must come first.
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
