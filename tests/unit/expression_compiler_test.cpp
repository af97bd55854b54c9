// The expression compiler: the postfix shapes of operators, precedence, implied
// concatenation, short-circuit links, calls and object syntax, and every load-time message.
#include "expression_fixture.h"

#include <memory>

#include "exec/messages.h"
#include "loader/command_table.h"

namespace {

// Turns expression source into a postfix string or an error text and compares it with tables of
// expected results. Postfix and StatementPostfix go through the full loader by way of the
// fixture's Load and render one argument of the resulting line, while CompileRaw hands a
// hand-built line straight to CompileExpression. Error tests compare the complete stdout report,
// including file name and line number. In the rendered form, a slash gives a parameter count and a
// > gives the index of the token that a short-circuit link points at.
class ExpressionCompilerTest : public ExpressionFixture {
protected:
    // The postfix of `expression` as the value of an expression assignment.
    std::string Postfix(const std::string& expression) {
        Line* line = Load("result := " + expression);
        if (!line)
            return "<load failed>";
        // Text that loads as some other kind of line yields a marker that matches no expected
        // postfix, so the mismatch shows up as a readable test failure instead of rendering the
        // wrong argument.
        if (line->action_type != ActionAssignExpression)
            return "<not an assignment>";
        // Argument 0 is the output variable, so the expression is argument 1. An expression
        // statement has no output variable, which is why StatementPostfix renders argument 0.
        return Render(*line, 1);
    }
    // The postfix of an expression statement.
    std::string StatementPostfix(const std::string& statement) {
        Line* line = Load(statement);
        if (!line)
            return "<load failed>";
        if (line->action_type != ActionExpression)
            return "<not an expression statement>";
        return Render(*line, 0);
    }

    // Compiles `text` as it stands, without the parser: no references, so names are words.
    // Returns what was reported.
    std::string CompileRaw(const std::string& text) {
        // A writable copy with its terminating zero, held in a member so that the argument's text
        // pointer stays valid after this function returns. The next call replaces it.
        raw_text_ = std::make_unique<char[]>(text.size() + 1);
        memcpy(raw_text_.get(), text.c_str(), text.size() + 1);
        raw_argument_ = LineArg{};
        raw_argument_.is_expression = 1;
        raw_argument_.text = raw_text_.get();
        // The length field has 16 bits, so a text longer than 65535 characters would not fit.
        raw_argument_.length = static_cast<uint16_t>(text.size());
        raw_line_ = Line{};
        raw_line_.action_type = 3;
        raw_line_.arg_count = 1;
        // Shows up as (9) in the expected reports, unlike the (1) of scripts that go through Load.
        raw_line_.line_number = 9;
        raw_line_.args = &raw_argument_;
        g_script.ready_to_execute = false;
        g_script.file_names[0] = "expr.qls";
        g_script.file_count = 1;
        testing::internal::CaptureStdout();
        ResultCode result = CompileExpression(raw_line_, raw_argument_);
        std::string written = testing::internal::GetCapturedStdout();
        // Checks for every text that success and silence go together: a failure has to write a
        // report, and Ok must write nothing.
        EXPECT_EQ(result == Ok, written.empty()) << text;
        return written;
    }

    // These three form a chain: raw_line_ points to raw_argument_, which points into raw_text_. As
    // members they outlive the compile call together.
    std::unique_ptr<char[]> raw_text_;
    LineArg raw_argument_{};
    Line raw_line_{};
};

// Power groups from the left, so 2 ** 3 ** 2 means (2 ** 3) ** 2, or 64, and it binds tighter than
// a leading minus, so -2**2 is -4. The sign of ! and not differs in reach: !a = b negates a alone,
// while not a = b negates the comparison. A minus before a number joins the literal only where no
// operand precedes it.
TEST_F(ExpressionCompilerTest, OperatorsBecomePostfixByPrecedence) {
    const struct {
        const char* expression;
        const char* postfix;
    } cases[] = {
        {"1 + 2 * 3", "1 2 3 Multiply Add"},
        {"(1 + 2) * 3", "1 2 Add 3 Multiply"},
        {"1 - 2 - 3", "1 2 Subtract 3 Subtract"},
        {"2 ** 3 ** 2", "2 3 Power 2 Power"},
        {"-2**2", "2 2 Power Negate"},
        {"2**-1", "2 -1 Power"},
        {"2**-a", "2 a Negate Power"},
        {"-5", "-5"},
        {"a-5", "a 5 Subtract"},
        {"a -5", "a 5 Subtract"},
        {"!a = b", "a Not b Equal"},
        {"not a = b", "a b Equal LowNot"},
        {"a < b == c", "a b Less c EqualCase"},
        {"a . b c", "a b Concat c Concat"},
        {"a ~= b", "a b regexmatch/2"},
        {"1.5e+3 * 2", "1.5e+3 2 Multiply"},
        {"a := b := 1", "a b 1 Assign Assign"},
        {"a += 2", "a 2 AssignAdd"},
        {"++a", "a PreIncrement"},
        {"a--", "a PostDecrement"},
        {"&a", "a Address"},
        {"*a", "a Deref"},
        {"~a | b & c ^ d", "a BitNot b c BitAnd d BitXor BitOr"},
        {"a << 1 >> 2", "a 1 ShiftLeft 2 ShiftRight"},
        {"a // b", "a b FloorDivide"},
        {"(a := 1, b := 2)", "a 1 Assign b 2 Assign Comma"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Postfix(row.expression), row.postfix) << row.expression;
}

// What stands to the left decides how a minus is read: after a quoted string it is the sign of a
// literal to be joined, while after a variable, as in a -5 above, it subtracts. The rendering adds
// the outer quotes, so the doubled quote in the seventh row appears as a single one inside them.
TEST_F(ExpressionCompilerTest, OperandsSideBySideAreJoined) {
    const struct {
        const char* expression;
        const char* postfix;
    } cases[] = {
        {"a (b)", "a b Concat"},
        {"a \"s\"", "a \"s\" Concat"},
        {"\"abc\" -1", "\"abc\" -1 Concat"},
        {"\"a\" !b", "\"a\" b Not Concat"},
        {"\"a\" != b", "\"a\" b NotEqual"},
        {"\"a\" && b", "\"a\">2 b And"},
        {"\"a\" \"\"\"b\"", "\"a\" \"\"b\" Concat"},
        {"StrLen(a) b", "a strlen/1 b Concat"},
        {"1 2", "1 2 Concat"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Postfix(row.expression), row.postfix) << row.expression;
}

// Links are zero-based token indexes. In k ? x : y the tokens are k 0, x 1, Then 2, y 3 and Else
// 4, so k links to 2 and Then links to 4. When a whole ternary is the left operand of ||, the link
// sits on its last token, Else, and points at the Or.
TEST_F(ExpressionCompilerTest, ShortCircuitLinksPointAtTheirOperators) {
    const struct {
        const char* expression;
        const char* postfix;
    } cases[] = {
        {"k ? x : y", "k>2 x Then>4 y Else"},
        {"x || y", "x>2 y Or"},
        {"a && b || c", "a>2 b And>4 c Or"},
        {"a || b && c", "a>4 b>3 c And Or"},
        {"a ? b : c ? d : e", "a>2 b Then>8 c>5 d Then>7 e Else Else"},
        {"(a ? b : c) || d", "a>2 b Then>4 c Else>6 d Or"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Postfix(row.expression), row.postfix) << row.expression;
}

// After a top-level comma a plain = assigns, even when chained, so a = b = 1 gives two Assign
// tokens. Inside a parameter list the same = compares.
TEST_F(ExpressionCompilerTest, CommasAssignAtTopLevelAndSeparateParameters) {
    EXPECT_EQ(StatementPostfix("y := 0, x = 1"), "y 0 Assign x 1 Assign Comma");
    EXPECT_EQ(StatementPostfix("y := 0, a = b = 1"), "y 0 Assign a b 1 Assign Assign Comma");
    EXPECT_EQ(Postfix("StrLen(x = 1)"), "x 1 Equal strlen/1");
    EXPECT_EQ(Postfix("InStr(a, 2, 3)"), "a 2 3 instr/3");
    EXPECT_EQ(Postfix("StrLen(x*)"), "x strlen/1*");
}

// The count after the slash includes the target object, so a.b[c] is /3. A compound assignment
// fetches first and leaves object and keys in place for the set: in a[i, j] *= 2 the pushed 3
// counts a, i and j, and OpMemberSet/4 then takes those three plus the product. With one key, as
// in a.b += v, no count is pushed.
TEST_F(ExpressionCompilerTest, ObjectSyntaxBecomesOperatorCalls) {
    const struct {
        const char* expression;
        const char* postfix;
    } cases[] = {
        {"a.b", "a b OpMemberGet/2"},
        {"a.b.c", "a b OpMemberGet/2 c OpMemberGet/2"},
        {"a.b := v", "a b v OpMemberSet/3"},
        {"a.b += v", "a b OpMemberFetch/0 v Add OpMemberSet/3"},
        {"a[i, j] *= 2", "a i j 3 OpMemberFetch/1 2 Multiply OpMemberSet/4"},
        {"a.b++", "a b OpPostIncrement/2"},
        {"--a[i]", "a i OpPreDecrement/2"},
        {"a.b[c]", "a b c OpMemberGet/3"},
        {"a.b(c)", "a b c OpMethodCall/3"},
        {"a.()", "a  OpMethodCall/2"},
        {"a[b](c)", "a b c OpMethodCall/3"},
        {"new Cls(1)", "cls 1 OpNew/2"},
        {"new Cls", "cls OpNew/1"},
        {"new a.b.C(1, 2)", "a b OpMemberGet/2 C OpMemberGet/2 1 2 OpNew/3"},
        {"[1, 2]", "1 2 array/2"},
        {"[]", "array/0"},
        {"{}", "object/0"},
        {"{k: 1, \"s\": a}", "k 1 \"s\" a object/4"},
        {"[a, [b]][1]", "a b array/1 array/2 1 OpMemberGet/2"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Postfix(row.expression), row.postfix) << row.expression;
}

TEST_F(ExpressionCompilerTest, BlankParametersTakeUserDefaults) {
    // The definition has to load first and still be known when Postfix loads the next script,
    // because the defaults are filled in while the call is compiled.
    ASSERT_TRUE(Load("CompileDefaults(a, b = 7, c = \"z\", d = 1.5) {\n}"));
    EXPECT_EQ(Postfix("CompileDefaults(1,,,2)"), "1 7 \"z\" 2 compiledefaults/4");
    // Only blanks between commas are filled. The omitted last parameter d is not added, so the
    // count stays 3.
    EXPECT_EQ(Postfix("CompileDefaults(1,, 3)"), "1 7 3 compiledefaults/3");
}

// A name with percent signs stays one operand with its pieces intact. In a dynamic call the name
// comes ahead of the parameters and is not counted, hence dynamic/2 for two parameters.
TEST_F(ExpressionCompilerTest, DynamicReferencesKeepTheirPieces) {
    EXPECT_EQ(Postfix("x%i% + 1"), "%x%i% 1 Add");
    EXPECT_EQ(Postfix("%name%(1, 2)"), "%%name% 1 2 dynamic/2");
}

TEST_F(ExpressionCompilerTest, PureIntegerLiteralsCarryTheirValue) {
    Line* line = Load("result := 0x1F + -12 + 007 + 1.5 + 1.5e3");
    ASSERT_TRUE(line);
    auto* tokens = static_cast<const EvalToken*>(line->args[1].compiled);
    const struct {
        const char* text;
        bool has_value;
        int64_t value;
    } expected[] = {{"0x1F", true, 31}, {"-12", true, -12}, {"007", true, 7}, {"1.5", false, 0}, {"1.5e3", false, 0}};
    int operand = 0;
    for (const EvalToken* token = tokens; token->kind != TkEnd; ++token) {
        if (token->kind != TkOperand)
            continue;
        // Stops before a sixth operand could index past the end of expected.
        ASSERT_LT(operand, 5);
        const auto& row = expected[operand++];
        EXPECT_STREQ(token->text, row.text);
        // An ASSERT rather than an EXPECT, since the next check dereferences the pointer, which is
        // null for the floating-point literals.
        ASSERT_EQ(token->cached_integer != nullptr, row.has_value) << row.text;
        if (row.has_value) {
            EXPECT_EQ(*token->cached_integer, row.value) << row.text;
        }
    }
    // Without this check, a token list that lost an operand at its end would still pass the loop.
    EXPECT_EQ(operand, 5);
}

// The innermost open bracket decides the message: a stray colon is reported as lacking a question
// mark at top level, but as a missing ) or ] inside (1 : 2) or [1 : 2]. The extra text is either
// the source from the offending spot onward, or the whole call when its parameters are wrong.
TEST_F(ExpressionCompilerTest, LoadErrorsNameTheLineAndTheText) {
    const struct {
        const char* expression;
        const char* message;
        const char* extra;  // null: none
    } cases[] = {
        {"x. y", MessageText(Message::UnsupportedPeriod), ". y"},
        {"x.", MessageText(Message::UnsupportedPeriod), "."},
        {"x.a#b", MessageText(Message::OnlyAlphanumeric), "#b"},
        {"x {}", MessageText(Message::UnexpectedOpenBrace), nullptr},
        {"(1", MessageText(Message::MissingCloseParen), nullptr},
        {"[1", MessageText(Message::MissingCloseBracket), nullptr},
        {"{k: 1", MessageText(Message::MissingCloseBrace), nullptr},
        {"1)", MessageText(Message::UnexpectedCloseParen), nullptr},
        {"1]", MessageText(Message::UnexpectedCloseBracket), nullptr},
        {"1}", MessageText(Message::UnexpectedCloseBrace), nullptr},
        {"(1]", MessageText(Message::UnexpectedCloseBracket), nullptr},
        {"1 : 2", MessageText(Message::ColonWithoutQuestionMark), nullptr},
        {"(1 : 2)", MessageText(Message::MissingCloseParenBeforeColon), nullptr},
        {"[1 : 2]", MessageText(Message::MissingCloseBracketBeforeColon), nullptr},
        {"StrLen(1, 2)", MessageText(Message::TooManyParameters), "StrLen(1, 2)"},
        {"InStr(1)", MessageText(Message::TooFewParameters), "InStr(1)"},
        {"StrLen(1,)", MessageText(Message::BlankParameter), "StrLen(1,)"},
        {"InStr(1,,2)", MessageText(Message::BlankParameter), "InStr(1,,2)"},
        {"{k: 1, v}", MessageText(Message::MissingKeyInObjectLiteral), nullptr},
        {"a.b[c](d)", MessageText(Message::UnsupportedMethodCall), ".b[c](d)"},
        {"[1](2)", MessageText(Message::UnsupportedMethodCall), "[1](2)"},
        {"NoSuchFunction(1)", MessageText(Message::NonexistentFunction), "NoSuchFunction"},
    };
    for (const auto& row : cases) {
        std::string expected = std::string("expr.qls (1) : ==> ") + row.message + "\n";
        // The report has its second line only when there is extra text, so null rows expect a
        // single line.
        if (row.extra)
            expected += std::string("     Specifically: ") + row.extra + "\n";
        EXPECT_EQ(LoadError("result := " + std::string(row.expression)), expected) << row.expression;
    }
}

// Uses CompileRaw to bring an unclosed quote to the compiler directly. A doubled quote is part of
// the string and does not end it, so "b""c is still open while "b""c" compiles.
TEST_F(ExpressionCompilerTest, MessagesTheParserLeavesToTheCompiler) {
    EXPECT_EQ(CompileRaw("\"abc"), std::string("expr.qls (9) : ==> ") + MessageText(Message::MissingCloseQuote) + "\n");
    EXPECT_EQ(CompileRaw("a + \"b\"\"c"), std::string("expr.qls (9) : ==> ") + MessageText(Message::MissingCloseQuote) + "\n");
    EXPECT_EQ(CompileRaw("\"b\"\"c\""), "");
}

TEST_F(ExpressionCompilerTest, ExpressionsLongerThan511TokensAreRefused) {
    // 256 operands and 255 operators make 511 tokens; a leading ! makes 512.
    std::string longest = "1";
    // Starts at 1 because the string already holds one operand; each of the 255 passes adds one
    // operator and one operand.
    for (int operand = 1; operand < 256; ++operand)
        longest += "+1";
    EXPECT_EQ(CompileRaw(longest), "");
    EXPECT_EQ(CompileRaw("!" + longest), std::string("expr.qls (9) : ==> ") + MessageText(Message::ExpressionTooLong) + "\n");
}

}  // namespace
