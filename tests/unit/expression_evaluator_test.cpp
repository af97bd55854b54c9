// The expression evaluator: the typing rules and every operator's semantics, StringCaseSense,
// short-circuit evaluation, assignments inside expressions, dynamic references and the
// delivery of values as text, truth, assignment or token.
#include "expression_fixture.h"

#include "exec/eval_value.h"
#include "exec/expression_evaluator.h"

namespace {

// Compiles and runs expressions, then compares the text they deliver with the expected text.
// Evaluate gives the value of one expression, Run executes a statement for its effects, and TextOf
// reads a variable back. Variables set by one statement are read by the next ones in the same
// test, so the order of the calls matters. Thread settings such as the string comparison mode or
// the loop index are written directly into the shared state before evaluating. One test goes below
// these helpers to see in which form a result is handed over.
class ExpressionEvaluatorTest : public ExpressionFixture {};

struct Row {
    const char* expression;
    const char* text;
};

// Each row's expression expands to the row's text.
#define EXPECT_ROWS(...)                                                           \
    for (const Row& row : std::initializer_list<Row>{__VA_ARGS__})                 \
    EXPECT_EQ(Evaluate(row.expression), row.text) << row.expression

// "/" gives a floating-point result even for 6/3. "//" on two integers cuts toward zero, so -7//2
// is -3, but with a floating-point operand it rounds down, so -7.0//2 goes from -3.5 to -4.
// Division by zero, zero to a negative power and a fractional power of a negative number give an
// empty string, not an error. Integer overflow wraps around to the other end of the 64-bit range.
TEST_F(ExpressionEvaluatorTest, ArithmeticFollowsTheTypingRules) {
    EXPECT_ROWS({"1 + 2 * 3", "7"}, {"7/2", "3.500000"}, {"6/3", "2.000000"}, {"7//2", "3"}, {"-7//2", "-3"},
                {"-7.0//2", "-4.000000"}, {"1/0", ""}, {"1//0", ""}, {"1.0//0", ""}, {"2**3", "8"}, {"2**-1", "0.500000"},
                {"0**-1", ""}, {"(-2)**3", "-8"}, {"(-2)**2", "4"}, {"(-8)**(1/3)", ""}, {"-2**2", "-4"},
                {"2**0.5", "1.414214"}, {"1.0 + 1", "2.000000"}, {"0x10 + 1", "17"}, {".5 + .5", "1.000000"},
                {"1.5e+3 + 0", "1500.000000"}, {"10 - -5", "15"}, {"9223372036854775807 + 1", "-9223372036854775808"},
                {"-9223372036854775807 - 2", "9223372036854775807"}, {"3 * -2", "-6"});
}

// "~" treats values from 0 to 4294967295 as 32 bits wide, so ~0 is 4294967295; other values use 64
// bits, so ~-1 is 0. Fractions are dropped first, which makes 5.9 & 3 the same as 5 & 3. Shift
// counts of 64 and more do not wrap: 1 << 64 is 0 and -1 >> 70 stays -1.
TEST_F(ExpressionEvaluatorTest, BitwiseOperatorsWorkOnIntegers) {
    EXPECT_ROWS({"5 & 3", "1"}, {"5 | 3", "7"}, {"5 ^ 3", "6"}, {"1 << 3", "8"}, {"-16 >> 2", "-4"},
                {"1 << 64", "0"}, {"-1 >> 70", "-1"}, {"5.9 & 3", "1"}, {"~0", "4294967295"}, {"~-1", "0"},
                {"~4294967296", "-4294967297"}, {"~4294967295", "0"}, {"~1.5", "4294967294"}, {"~\"a\"", ""});
}

// A quoted operand makes the comparison one of texts, so "1.0" = 1 is false and "2" > "10" is
// true, though 2 > 10 is not. A chain runs from the left: 1 < 2 gives 1, which is then compared
// with 3.
TEST_F(ExpressionEvaluatorTest, ComparisonsOfNumbersAndTexts) {
    EXPECT_ROWS({"\"1\" = 1", "1"}, {"\"1.0\" = 1", "0"}, {"1 = 1.0", "1"}, {"2 > 10", "0"}, {"\"2\" > \"10\"", "1"},
                {"\"abc\" = \"ABC\"", "1"}, {"\"abc\" == \"ABC\"", "0"}, {"\"abc\" != \"ABC\"", "0"},
                {"\"abc\" <> \"abd\"", "1"}, {"\"abc\" < \"abd\"", "1"}, {"3 >= 3", "1"}, {"3 <= 2", "0"},
                {"1 < 2 < 3", "1"});
}

TEST_F(ExpressionEvaluatorTest, StringCaseSenseDecidesTextComparisons) {
    const struct {
        StringCaseSense mode;
        const char* less;        // "a" < "B"
        const char* equal;       // "abc" = "ABC"
        const char* not_equal;   // "abc" != "ABC"
    } cases[] = {
        {StringCaseSense::Off, "1", "1", "0"},
        {StringCaseSense::On, "0", "1", "1"},
        {StringCaseSense::Locale, "1", "1", "0"},
    };
    for (const auto& row : cases) {
        thread_state_.string_case_sense = row.mode;
        EXPECT_EQ(Evaluate("\"a\" < \"B\""), row.less) << static_cast<int>(row.mode);
        EXPECT_EQ(Evaluate("\"abc\" = \"ABC\""), row.equal) << static_cast<int>(row.mode);
        EXPECT_EQ(Evaluate("\"abc\" != \"ABC\""), row.not_equal) << static_cast<int>(row.mode);
        // "==" respects case in each of the three modes, so this expectation needs no column in
        // the table.
        EXPECT_EQ(Evaluate("\"abc\" == \"ABC\""), "0") << static_cast<int>(row.mode);
    }
}

TEST_F(ExpressionEvaluatorTest, ConcatenationAndItsTyping) {
    // Joining two numbers gives something that still counts as a number, so (1 2) + 1 is 13, but a
    // quoted part makes the result text and the sum empty. "12" + 1 joins to 121 instead of
    // adding. Division binds tighter than the dot, so "a" . 1/2 appends 0.500000.
    EXPECT_ROWS({"\"abc\" -1", "abc-1"}, {"\"a\" \"b\"", "ab"}, {"1 2", "12"}, {"(1 2) + 1", "13"},
                {"(\"1\" 2) + 1", ""}, {"\"12\" + 1", "121"}, {"\"\" . 5", "5"}, {"1 . 2.5", "12.5"},
                {"\"a\" . 1/2", "a0.500000"}, {"\"x\" (1 + 1)", "x2"});
}

// The quoted text "0" is true here, while 0, 0.0, 0x0 and the empty string are false. "&&" and
// "||" yield 1 or 0, not one of their operands. A comma expression has the value of its first
// part, so (1, 0) chooses the true branch.
TEST_F(ExpressionEvaluatorTest, LogicalOperatorsAndTruth) {
    EXPECT_ROWS({"!\"0\"", "0"}, {"!0", "1"}, {"!\"\"", "1"}, {"!0.0", "1"}, {"not 1", "0"}, {"\"a\" && \"b\"", "1"},
                {"\"\" || 0", "0"}, {"\"0\" && 1", "1"}, {"0 || 0x0", "0"}, {"3 > 2 && 2 > 1", "1"},
                {"1 ? \"yes\" : \"no\"", "yes"}, {"0 ? \"yes\" : \"no\"", "no"}, {"\"\" ? 1 : 0 ? 2 : 3", "3"},
                {"(1 || 0) ? 5 : 6", "5"}, {"(1, 2)", "1"}, {"(0, 1) || 0", "0"}, {"(1, 0) ? 5 : 6", "5"});
}

TEST_F(ExpressionEvaluatorTest, ShortCircuitSkipsTheUnneededSide) {
    // Each variable starts at 0, so a side that was run by mistake would leave a 1 in the joined
    // text below.
    ASSERT_EQ(Run("skip_a := 0, skip_b := 0, skip_c := 0, skip_d := 0"), Ok);
    EXPECT_EQ(Evaluate("0 && (skip_a := 1)"), "0");
    EXPECT_EQ(Evaluate("1 || (skip_b := 1)"), "1");
    EXPECT_EQ(Evaluate("1 ? 7 : (skip_c := 1)"), "7");
    EXPECT_EQ(Evaluate("0 ? (skip_d := 1) : 8"), "8");
    EXPECT_EQ(TextOf("skip_a") + TextOf("skip_b") + TextOf("skip_c") + TextOf("skip_d"), "0000");
    // The counterpart: when the left side does not decide the result, the right side must run, and
    // its assignment shows in the variable.
    EXPECT_EQ(Evaluate("1 && (skip_a := 5)"), "1");
    EXPECT_EQ(Evaluate("0 || (skip_b := 0)"), "0");
    EXPECT_EQ(TextOf("skip_a") + TextOf("skip_b"), "50");
}

TEST_F(ExpressionEvaluatorTest, AssignmentsInsideExpressions) {
    // The parenthesized list gives its first value, so asg_c becomes 1, not 2. Read in the order a
    // to e, the variables hold 3, 3, 1, 1 and 2.
    ASSERT_EQ(Run("asg_b := 2, asg_a := asg_b := 3, asg_c := (asg_d := 1, asg_e := 2)"), Ok);
    EXPECT_EQ(TextOf("asg_a") + TextOf("asg_b") + TextOf("asg_c") + TextOf("asg_d") + TextOf("asg_e"), "33112");
    ASSERT_EQ(Run("asg_f := 0, asg_g = 7"), Ok);  // after a top-level comma "=" assigns
    EXPECT_EQ(TextOf("asg_g"), "7");
    const struct {
        const char* statement;
        const char* value;
    } compound[] = {
        {"asg_n := 5, asg_n += 2", "7"},  {"asg_n := 5, asg_n -= 7", "-2"}, {"asg_n := 5, asg_n *= 1.5", "7.500000"},
        {"asg_n := 5, asg_n /= 2", "2.500000"}, {"asg_n := 5, asg_n //= 2", "2"}, {"asg_n := 5, asg_n |= 2", "7"},
        {"asg_n := 5, asg_n ^= 1", "4"}, {"asg_n := 5, asg_n &= 4", "4"}, {"asg_n := 5, asg_n <<= 2", "20"},
        {"asg_n := 5, asg_n >>= 1", "2"}, {"asg_n := \"ab\", asg_n .= \"cd\"", "abcd"},
        {"asg_n := \"ab\", asg_n += 1", ""},
    };
    // Each row sets asg_n again before changing it, so no row depends on the one before. The last
    // row shows that arithmetic on text which is not a number empties the variable.
    for (const auto& row : compound) {
        ASSERT_EQ(Run(row.statement), Ok) << row.statement;
        EXPECT_EQ(TextOf("asg_n"), row.value) << row.statement;
    }
    // The result of an assignment is the variable itself.
    EXPECT_EQ(Evaluate("(asg_x := 4) + (asg_x += 1)"), "10");
}

TEST_F(ExpressionEvaluatorTest, AppendingGrowsAndReusesTheBuffer) {
    ASSERT_EQ(Run("app_s := \"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123\""), Ok);
    // In the first append the source and the target are the same variable, so growing the buffer
    // must not lose the text being copied. The 66 characters double to 132, and the two short
    // appends make 134.
    ASSERT_EQ(Run("app_s .= app_s, app_s .= \"!\", app_s .= 5"), Ok);
    std::string piece = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123";
    EXPECT_EQ(TextOf("app_s"), piece + piece + "!5");
    // A number appended to keeps its digits as text, and the text is a number again.
    ASSERT_EQ(Run("app_n := 12, app_n .= 3, app_n += 1"), Ok);
    EXPECT_EQ(TextOf("app_n"), "124");
}

TEST_F(ExpressionEvaluatorTest, IncrementAndDecrement) {
    ASSERT_EQ(Run("inc_n := 5"), Ok);
    // The checks build on each other. The postfix forms give the value before the change, the
    // prefix forms the value after it, so inc_n runs through 5, 6, 7, 6 and 5.
    EXPECT_EQ(Evaluate("inc_n++"), "5");
    EXPECT_EQ(TextOf("inc_n"), "6");
    EXPECT_EQ(Evaluate("++inc_n"), "7");
    EXPECT_EQ(Evaluate("inc_n--"), "7");
    EXPECT_EQ(Evaluate("--inc_n"), "5");
    ASSERT_EQ(Run("inc_f := 1.5, inc_f++"), Ok);
    EXPECT_EQ(TextOf("inc_f"), "2.500000");
    // Something that is not a number is emptied, and the value is empty.
    ASSERT_EQ(Run("inc_t := \"abc\""), Ok);
    // The appended bar tells an empty operand from an expression that was abandoned: the first
    // gives "|", the second would give nothing.
    EXPECT_EQ(Evaluate("inc_t++ . \"|\""), "|");
    EXPECT_EQ(TextOf("inc_t"), "");
    EXPECT_EQ(Evaluate("inc_empty++ . \"|\""), "|");
    EXPECT_EQ(TextOf("inc_empty"), "");
    // A literal is not a variable that could be changed, so the result is empty.
    EXPECT_EQ(Evaluate("5++"), "");
}

TEST_F(ExpressionEvaluatorTest, VariablesAreNumbersByTheirText) {
    // Unlike a quoted literal, a variable counts as a number when its text looks like one: var_f =
    // 1 is true although "1.0" = 1 is false. Hexadecimal and a leading space are accepted as well.
    ASSERT_EQ(Run("var_f := \"1.0\", var_i := \"0x10\", var_t := \" 7\", var_z := \"0.0\", var_s := \"abc\""), Ok);
    EXPECT_ROWS({"var_f = 1", "1"}, {"var_i + 1", "17"}, {"var_t + 1", "8"}, {"var_f + 1", "2.000000"},
                {"var_s + 1", ""}, {"!var_z", "1"}, {"!var_s", "0"}, {"var_s = \"ABC\"", "1"});
    // Assigning keeps a literal's text.
    ASSERT_EQ(Run("var_k := 007"), Ok);
    EXPECT_EQ(TextOf("var_k"), "007");
    EXPECT_EQ(Evaluate("var_k + 1"), "8");
}

TEST_F(ExpressionEvaluatorTest, AddressAndDereference) {
    ASSERT_EQ(Run("adr_v := \"A\""), Ok);
    // Dereferencing reads a single byte: 65 is the code of "A", and the byte after it is the
    // terminating zero.
    EXPECT_EQ(Evaluate("*(&adr_v)"), "65");
    EXPECT_EQ(Evaluate("*(&adr_v + 1)"), "0");
    // An address as low as 100 gives 0 instead of being read.
    EXPECT_EQ(Evaluate("*100"), "0");
    EXPECT_EQ(Evaluate("&5"), "");
    // Taking the address writes a cached number out as text for good.
    ASSERT_EQ(Run("adr_n := 42, adr_p := &adr_n"), Ok);
    // The first byte of the text "42" is the digit 4, whose code is 52.
    EXPECT_EQ(Evaluate("*adr_p"), "52");
}

TEST_F(ExpressionEvaluatorTest, DynamicReferencesNameVariablesAtRunTime) {
    ASSERT_EQ(Run("dyn_i := 2, dyn_x2 := \"two\", dyn_name := \"dyn_x\""), Ok);
    // Each part between percent signs is replaced by that variable's content and joined with the
    // text around it, so all three rows arrive at the name dyn_x2.
    EXPECT_ROWS({"dyn_x%dyn_i%", "two"}, {"%dyn_name%2 . \"!\"", "two!"}, {"%dyn_name%%dyn_i% = \"TWO\"", "1"});
    ASSERT_EQ(Run("dyn_x%dyn_i% := \"changed\""), Ok);
    EXPECT_EQ(TextOf("dyn_x2"), "changed");
    // A name that is empty or too long is the empty string; as a call it ends the expression.
    ASSERT_EQ(Run("dyn_empty := \"\""), Ok);
    // Evaluation goes on after the empty name, so the bar is still appended. The failed call
    // further down loses the "a" as well, because there the whole expression is given up.
    EXPECT_EQ(Evaluate("%dyn_empty% . \"|\""), "|");
    ASSERT_EQ(Run("dyn_fn := \"StrLenNoSuch\""), Ok);
    EXPECT_EQ(Evaluate("\"a\" . %dyn_fn%(1)"), "");
}

TEST_F(ExpressionEvaluatorTest, BuiltInVariablesAreReadWhenUsed) {
    thread_state_.loop_index = 7;
    // This value is above 2147483647, so reading it as a signed 32-bit number would turn it
    // negative.
    thread_state_.event_info = 4000000000u;
    EXPECT_ROWS({"A_Index + 1", "8"}, {"A_EventInfo + 0", "4000000000"}, {"true + true", "2"}, {"false + 0", "0"});
    EXPECT_EQ(Evaluate("A_PtrSize + 0"), std::to_string(sizeof(void*)));
}

TEST_F(ExpressionEvaluatorTest, EnvironmentFallbackWithoutNoEnv) {
    ASSERT_EQ(setenv("QLS_EXPR_ENV", "from env", 1), 0);
    // The environment is consulted only while this setting is off.
    g_load_settings.no_env = false;
    EXPECT_EQ(Evaluate("QLS_EXPR_ENV . \"!\""), "from env!");
    // Once the variable has content of its own, that wins over the environment variable of the
    // same name.
    ASSERT_EQ(Run("QLS_EXPR_ENV := \"own\""), Ok);
    EXPECT_EQ(Evaluate("QLS_EXPR_ENV . \"!\""), "own!");
    unsetenv("QLS_EXPR_ENV");
}

TEST_F(ExpressionEvaluatorTest, NumbersAreWrittenInTheThreadFormats) {
    // The doubled percent sign is needed because the text passes through snprintf, which stores
    // "%0.2f".
    snprintf(g_number_format->float_format, sizeof g_number_format->float_format, "%%0.2f");
    g_number_format->integer_format = 'H';
    // Adding or subtracting 0 makes the value a computed number, since a plain literal would keep
    // its own spelling. The sign goes before the 0x prefix, and the letter case of the setting
    // affects the digits only.
    EXPECT_ROWS({"1/4", "0.25"}, {"255 + 0", "0xFF"}, {"-255 - 0", "-0xFF"});
    g_number_format->integer_format = 'h';
    EXPECT_EQ(Evaluate("255 + 0"), "0xff");
}

TEST_F(ExpressionEvaluatorTest, ResultsAreDeliveredAsTheLineNeeds) {
    // An IF with an expression gives "1" or nothing by the truth of a condition: "0" and
    // "0.0" are false there, unlike for the logical operators.
    const struct {
        const char* condition;
        const char* text;
    } conditions[] = {{"1", "1"}, {"0", ""}, {"\"0\"", ""}, {"\"0.0\"", ""}, {"\"a\"", "1"}, {"\"\"", ""},
                      {"0.5", "1"}, {"!\"0\"", ""}};
    for (const auto& row : conditions) {
        Line* line = Load(std::string("if (") + row.condition + ")\n  deliver_x := 1");
        ASSERT_TRUE(line) << row.condition;
        // Run for each row right before the check, because the text is read from a global slot
        // that the next row fills again.
        ASSERT_EQ(PrepareArguments(*line), Ok) << row.condition;
        EXPECT_STREQ(g_arg_text[0], row.text) << row.condition;
    }
    // A := line assigns numbers as numbers.
    ASSERT_EQ(Run("deliver_n := 6/3"), Ok);
    Variable* number = LookupOrCreateVariable(ScopeMode::Global, "deliver_n");
    // The text alone would not show whether a number or a string was stored, so the kind is
    // checked as well.
    EXPECT_EQ(number->Classify(), FloatNumber);
    EXPECT_EQ(TextOf("deliver_n"), "2.000000");
    // A caller that takes a token gets numbers unconverted and text as text.
    Line* line = Load("Sleep % 2 + 3");
    ASSERT_TRUE(line);
    // Starting as a string token lets the check below prove that the evaluator replaced it.
    EvalToken token = StringToken("");
    char buffer[300];
    const char* texts[1];
    ExpansionArea area;
    area.buffer = buffer;
    area.capacity = sizeof buffer;
    area.position = buffer;
    area.expanded = texts;
    // Starts as Fail, so Ok can come only from the evaluator.
    ResultCode result = Fail;
    char* text = EvaluateExpression(*line, 0, result, &token, area);
    ASSERT_EQ(result, Ok);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(token.kind, TkInteger);
    EXPECT_EQ(token.int_value, 5);
    // The number went out through the token, so the text returned is empty and no space in the
    // buffer was used.
    EXPECT_EQ(area.position, buffer);
}

TEST_F(ExpressionEvaluatorTest, LongResultsGrowTheBuffer) {
    ASSERT_EQ(Run("long_s := \"0123456789\""), Ok);
    // Twelve doublings turn 10 characters into 10 * 4096 = 40960, and the expression below joins
    // two of these into 81920.
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(Run("long_s .= long_s"), Ok);
    std::string value = TextOf("long_s");
    ASSERT_EQ(value.size(), 40960u);
    EXPECT_EQ(Evaluate("long_s . long_s"), value + value);
}

}  // namespace
