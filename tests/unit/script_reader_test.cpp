// The embedded script reader: decoding, physical lines and comments, comment blocks,
// continuation lines and sections, line numbers and the reader's load errors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "loader/directives.h"
#include "loader/script_model.h"
#include "loader/script_reader.h"
#include "platform/platform_posix.h"
#include "qls_version.h"

namespace {

constexpr const char* CompilerLine = "; <COMPILER: v" QLS_VERSION_TEXT ">\n";

struct LogicalLine {
    uint32_t number;
    std::string text;
    bool operator==(const LogicalLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LogicalLine& line) {
    return out << line.number << ": \"" << line.text << '"';
}

// Each test reads from a fresh file table and default settings; lines beginning with "#" are
// applied as directives, as the classifier does, so that settings changed mid-script count.
class ScriptReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_script.legacy_dialect = false;
        g_script.file_count = 0;
        g_script.current_line = nullptr;
        g_script.file_name = "test.qls";
        g_script.error_to_stdout = false;
        ResetLoadSettings();
    }
    void TearDown() override {
        // The resource points into resource_, which dies with the fixture, so it is withdrawn
        // first.
        platform::SetScriptResource(nullptr, 0);
        g_script.file_count = 0;
        g_script.legacy_dialect = false;
        ResetLoadSettings();
    }

    // Reads `body` after the compiler's comment line (line 0), as the build embeds it.
    bool Read(const std::string& body) { return ReadRaw(CompilerLine + body); }

    bool ReadRaw(std::string text) {
        resource_ = std::move(text);
        lines_.clear();
        g_script.file_count = 0;  // each read is the program's one read of its one file
        platform::SetScriptResource(resource_.data(), resource_.size());
        return ReadEmbeddedScript("test.qls", [this](char* line, size_t length, uint32_t number) {
            // EXPECT is used because ASSERT returns void, which a lambda with a result cannot do.
            EXPECT_EQ(length, strlen(line)) << "length handed over for line " << number;
            // Stored before the directive is applied, so a line that fails is still the last one
            // in lines_.
            lines_.push_back({number, std::string(line, length)});
            if (*line == '#' && ProcessDirective(line) == DirectiveFailed)
                return Fail;
            return Ok;
        });
    }

    // Reads and returns the one load-error dialog shown, or what stderr held.
    std::string ReadExpectingError(const std::string& body) {
        testing::internal::CaptureStderr();
        bool succeeded = Read(body);
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(succeeded);
        return shown;
    }

    std::string resource_;
    std::vector<LogicalLine> lines_;
};

// --- Decoding ---

TEST(ScriptTextDecoding, EncodingsMarksAndLineBreaks) {
    // The UTF-16 row gives its length, 16, because its bytes hold NULs. After the mark, the pair
    // AC 20 is the euro sign U+20AC and comes out as \x80 in the Windows code page. The literal is
    // split so that the letter a is not taken into the \xFE escape.
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"utf-8 default", "a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"utf-8 mark skipped", "\xEF\xBB\xBFx\xC3\xA9y", "x\xE9y"},
        {"utf-16 mark", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0\xAC\x20\r\0b\0", 16), "a\n\xE9\x80\nb"},
        {"no ANSI equivalent", "\xE4\xB8\xAD|\xF0\x9F\x98\x80|\xFF", "?|?|?"},
        {"ends at the NUL", std::string("a\nb\0junk", 8), "a\nb"},
        {"cp1252 punctuation", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94", "\x93q\x94 \x97"},
        {"no-break space", "a\xC2\xA0;", "a\xA0;"},
    };
    // A character missing from the code page gives one question mark, however many bytes encode
    // it.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeScriptText(c.bytes.data(), c.bytes.size()), c.text) << c.name;
}

// --- Physical lines and comments ---

TEST_F(ScriptReaderTest, CommentsAndBlankLinesAreDropped) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<LogicalLine> expected;
    } cases[] = {
        {"blank and comment lines", "a\n\n  ; whole\n\tb  \n", {{1, "a"}, {4, "b"}}},
        {"after a blank", "x := 1 ; note\ny := 2\t; note", {{1, "x := 1"}, {2, "y := 2"}}},
        {"after a no-break space", "x := 1\xC2\xA0; note", {{1, "x := 1\xA0"}}},
        {"inside a word", "Run http://a;b", {{1, "Run http://a;b"}}},
        {"escaped", "MsgBox a `; b ; c", {{1, "MsgBox a ; b"}}},
        {"escaped then real", "x `;`; y ; z", {{1, "x ;; y"}}},
        {"comment block", "a\n/* one\nb\n*/\nc", {{1, "a"}, {5, "c"}}},
        {"text after the block end", "/*\nx\n*/ y := 1\nz", {{3, "y := 1"}, {4, "z"}}},
        {"block never closed", "a\n/*\nb", {{1, "a"}}},
        {"block end without a block", "*/ a", {{1, "a"}}},
        {"the */ hotkey", "*/::Send x", {{1, "*/::Send x"}}},
        {"/* not at the start", "a /* b", {{1, "a /* b"}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(c.body)) << c.name;
        EXPECT_EQ(lines_, c.expected) << c.name;
    }
}

TEST_F(ScriptReaderTest, FirstLineOpeningACommentBlock) {
    ASSERT_TRUE(ReadRaw("/* header\nhidden\n*/\nshown"));
    EXPECT_EQ(lines_, (std::vector<LogicalLine>{{3, "shown"}}));
}

TEST_F(ScriptReaderTest, FirstLineIsNumberedZero) {
    ASSERT_TRUE(ReadRaw("first\nsecond"));
    EXPECT_EQ(lines_, (std::vector<LogicalLine>{{0, "first"}, {1, "second"}}));
}

TEST_F(ScriptReaderTest, LegacyDialectHasNoSameLineComments) {
    g_script.legacy_dialect = true;
    // SetUp ran with the other dialect, so the settings are reset again after the switch.
    ResetLoadSettings();
    ASSERT_TRUE(Read("x = a ; b\n; whole"));
    EXPECT_EQ(lines_, (std::vector<LogicalLine>{{1, "x = a ; b"}}));

    // The line after a directive has already been read when the directive is applied.
    ASSERT_TRUE(Read("#AllowSameLineComments\nx = a ; b\ny = c ; d"));
    EXPECT_EQ(lines_, (std::vector<LogicalLine>{{1, "#AllowSameLineComments"}, {2, "x = a ; b"}, {3, "y = c"}}));
}

TEST_F(ScriptReaderTest, LongPhysicalLineIsCutAndContinuesAsTheNextLine) {
    ASSERT_TRUE(Read(std::string(20000, 'x') + "\ny"));
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_EQ(lines_[0], (LogicalLine{1, std::string(LineBufferLength, 'x')}));
    EXPECT_EQ(lines_[1], (LogicalLine{2, std::string(20000 - LineBufferLength, 'x')}));
    EXPECT_EQ(lines_[2], (LogicalLine{3, "y"}));
}

TEST_F(ScriptReaderTest, CommentFlagGovernsTheVeryNextLine) {
    ASSERT_TRUE(Read("#CommentFlag //\n// gone\nx := 1 ; kept // cut\n"));
    EXPECT_EQ(lines_, (std::vector<LogicalLine>{{1, "#CommentFlag //"}, {3, "x := 1 ; kept"}}));
}

// --- Continuation lines ---

TEST_F(ScriptReaderTest, ContinuationLines) {
    // A continuation is joined with one space, or with none before a comma, under the number of
    // the line it continues. A line that begins like an operator still stands alone when it is an
    // assignment to a variable named and, a label such as +x:, an increment, or a hotkey or
    // hotstring with ::. Inside quotes the :: does not count, so . "x::y" is joined but . "x"::y
    // is not.
    struct Case {
        const char* name;
        std::string body;
        std::vector<LogicalLine> expected;
    } cases[] = {
        {"operators", "x := 1\n+ 2\n. \"a\"\n? 3\n: 4", {{1, "x := 1 + 2 . \"a\" ? 3 : 4"}}},
        {"and / or", "if (a\nand b\nOR c)", {{1, "if (a and b OR c)"}}},
        {"and after blanks", "x := a\n\n; c\nand b", {{1, "x := a and b"}}},
        {"and as a variable", "x := 1\nand := 2\nor = 3", {{1, "x := 1"}, {2, "and := 2"}, {3, "or = 3"}}},
        {"word merely starting with and", "a\nandy", {{1, "a"}, {2, "andy"}}},
        {"comma without a space", "MsgBox, a\n, b", {{1, "MsgBox, a, b"}}},
        {"label never continues", "a\n+x:", {{1, "a"}, {2, "+x:"}}},
        {"comma line ending with a colon", "a\n, b:", {{1, "a, b:"}}},
        {"increment", "a\n++i\n--j", {{1, "a"}, {2, "++i"}, {3, "--j"}}},
        {"hotkey", "a\n::x", {{1, "a"}, {2, "::x"}}},
        {"operator hotkey", "a\n^a::Send x", {{1, "a"}, {2, "^a::Send x"}}},
        {"comma hotkey", "a\n,::Send x\n, & b::Send y", {{1, "a"}, {2, ",::Send x"}, {3, ", & b::Send y"}}},
        {"hotstring", "a\n:*?:btw::by the way", {{1, "a"}, {2, ":*?:btw::by the way"}}},
        {"ternary with a quoted ::", "a\n: \"x::y\"", {{1, "a : \"x::y\""}}},
        {"quoted :: continues", "a\n. \"x::y\"", {{1, "a . \"x::y\""}}},
        {"quote only before ::", "a\n. \"x\"::y", {{1, "a"}, {2, ". \"x\"::y"}}},
        {"not an operator", "a\nb", {{1, "a"}, {2, "b"}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(c.body)) << c.name;
        EXPECT_EQ(lines_, c.expected) << c.name;
    }
}

TEST_F(ScriptReaderTest, ContinuationLinesTooLong) {
    std::string body = "x := 1";
    // Once joined, each round adds 1005 characters: a space, the dot and its space, two quotes and
    // 1000 letters. Twenty rounds and the first line make 20106, too many for one line.
    for (int line = 0; line < 20; ++line)
        body += "\n. \"" + std::string(1000, 'a') + "\"";
    std::string shown = ReadExpectingError(body);
    EXPECT_NE(shown.find("DIALOG test.qls | Error at line 1."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Error: Continuation section too long.\\n"), std::string::npos) << shown;
    // The held line is dropped with the failure and never reaches the callback.
    EXPECT_TRUE(lines_.empty());
}

// --- Continuation sections ---

TEST_F(ScriptReaderTest, ContinuationSections) {
    // Section lines are joined with \n unless Join names other text, of which at most 15
    // characters are used. Commas in the section are escaped unless the comma option is given,
    // while the Join text goes in unescaped: a,1 and b joined by a comma give a`,1,b. The % and `
    // options add escaping for those two characters. An opening line that ends with a colon, or
    // has a closing parenthesis among its options, starts no section.
    struct Case {
        const char* name;
        std::string body;
        std::vector<LogicalLine> expected;
    } cases[] = {
        {"default join", "x = \n(\nab\ncd\n)\ny", {{1, "x =ab\ncd"}, {6, "y"}}},
        {"blank section lines kept", "x = \n(\na\n\nb\n)", {{1, "x =a\n\nb"}}},
        {"delimiters escaped", "s = \n(\na, b\n)", {{1, "s =a`, b"}}},
        {"comma option", "s = \n(,\na, b\n)", {{1, "s =a, b"}}},
        {"join with a comma", "f(\n(Join,\na,1\nb\n))", {{1, "f(a`,1,b)"}}},
        {"join with a comma, commas kept", "f(\n(Join, ,\na,1\nb\n))", {{1, "f(a,1,b)"}}},
        {"empty join", "s = \n(Join\na\nb\n)", {{1, "s =ab"}}},
        {"join escapes", "s = \n(Join`s`t\na\nb\n)", {{1, "s =a \tb"}}},
        {"join at most 15", "s = \n(Join0123456789abcdefXYZ\na\nb\n)", {{1, "s =a0123456789abcdeb"}}},
        {"rtrim by default", "s = \n(\n  a  \n)", {{1, "s =  a"}}},
        {"rtrim0", "s = \n(RTrim0\na  \n)", {{1, "s =a  "}}},
        {"ltrim", "s = \n(LTrim\n  a\n\tb\n)", {{1, "s =a\nb"}}},
        {"comments kept as text", "s = \n(\na ; c\n; d\n)", {{1, "s =a ; c\n; d"}}},
        {"comments option", "s = \n(Comments\na ; c\n  ; whole\nb\n)", {{1, "s =a\nb"}}},
        {"percent option", "s = \n(%\n50%\n)", {{1, "s =50`%"}}},
        {"backtick option", "s = \n(`\na`tb\n)", {{1, "s =a``tb"}}},
        {"text after the closing paren", "f(\n(\na\n)  , 2)  ", {{1, "f(a  , 2)"}}},
        {"closing paren after blanks", "s = \n(\na\n   )", {{1, "s =a"}}},
        {"no held line", "(\na\n)\nb", {{1, "a"}, {4, "b"}}},
        {"hotstring replacement", "::btw::\n(\nby the way\n)", {{1, "::btw::by the way"}}},
        {"paren and colon", "a\n(:", {{1, "a"}, {2, "(:"}}},
        {"ends with a colon", "a\n(x):", {{1, "a"}, {2, "(x):"}}},
        {"option word with paren", "a\n(x) + 1", {{1, "a"}, {2, "(x) + 1"}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(c.body)) << c.name;
        EXPECT_EQ(lines_, c.expected) << c.name;
    }
}

// #LTrim sets the default for later sections, and LTrim0 overrides it for one, so b keeps its two
// blanks.
TEST_F(ScriptReaderTest, SectionLtrimDefaultsToTheDirective) {
    ASSERT_TRUE(Read("#LTrim\ns = \n(\n  a\n)\nt = \n(LTrim0\n  b\n)"));
    EXPECT_EQ(lines_, (std::vector<LogicalLine>{{1, "#LTrim"}, {2, "s =a"}, {6, "t =  b"}}));
}

TEST_F(ScriptReaderTest, SectionEscapesFollowTheCurrentSyntaxCharacters) {
    ASSERT_TRUE(Read("#Delimiter |\n#EscapeChar \\\ns = \n(\na|b,c\n)"));
    EXPECT_EQ(lines_.back(), (LogicalLine{3, "s =a\\|b,c"}));
}

TEST_F(ScriptReaderTest, SectionErrors) {
    struct Case {
        const char* name;
        std::string body;
        std::string message;
    } cases[] = {
        {"missing close", "s = \n(\na\nb", "Line Text: s =a\\nb\\nError: Missing \")\"\\n"},
        {"too long", "s = \n(\n" + std::string(10000, 'a') + "\n" + std::string(10000, 'b') + "\n)",
         "Error: Continuation section too long.\\n"},
    };
    for (const Case& c : cases) {
        std::string shown = ReadExpectingError(c.body);
        EXPECT_NE(shown.find("DIALOG test.qls | Error at line 1."), std::string::npos) << c.name << shown;
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << shown;
    }
}

TEST_F(ScriptReaderTest, SectionOfExactlyTheLimitFits) {
    // With an empty Join the length is 1 + (LineBufferLength - 2) + 1, so a line of exactly the
    // limit is accepted.
    ASSERT_TRUE(Read("s\n(Join\n" + std::string(LineBufferLength - 2, 'a') + "\nb\n)"));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].text.size(), LineBufferLength);
}

// --- Reading as a whole ---

TEST_F(ScriptReaderTest, RecordsTheFile) {
    // Set to 1 first, so that the 0 checked below must come from the read.
    g_script.script_resource_kind = 1;
    ASSERT_TRUE(Read("a"));
    EXPECT_STREQ(g_script.file_names[0], "test.qls");
    EXPECT_EQ(g_script.file_count, 1);
    EXPECT_EQ(g_script.current_file_index, 0);
    EXPECT_EQ(g_script.script_resource_kind, 0);
}

TEST_F(ScriptReaderTest, MissingResource) {
    platform::SetScriptResource(nullptr, 0);
    testing::internal::CaptureStderr();
    // Called directly, because ReadRaw would install a resource.
    EXPECT_FALSE(ReadEmbeddedScript("C:\\x\\test.exe", [](char*, size_t, uint32_t) { return Ok; }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DIALOG C:\\x\\test.exe | Could not extract script from EXE.\n");
    EXPECT_EQ(g_script.file_count, 0);
}

TEST_F(ScriptReaderTest, FailingLineEndsReading) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Read("a\n#MaxThreads 3\n#CommentFlag +\nb"));
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Error at line 3."), std::string::npos) << shown;
    EXPECT_EQ(lines_.back(), (LogicalLine{3, "#CommentFlag +"}));
    EXPECT_EQ(g_load_settings.max_threads, 3);
}

}  // namespace
