// Argument expansion: references replaced by values, input variables read in place or copied,
// the buffer kept apart from nested calls, #MaxMem, the release of large buffers, and the
// legacy assignment.
#include "expression_fixture.h"

#include <cstdlib>

#include "exec/host_interface.h"
#include "exec/messages.h"

namespace {

// Keeps its value from one test to the next, so the test that reads it sets it to zero first.
int g_timer_arms = 0;
void CountTimerArm() { ++g_timer_arms; }

class ArgumentExpansionTest : public ExpressionFixture {
protected:
    Variable* Global(const char* name) { return LookupOrCreateVariable(ScopeMode::Global, name); }
};

TEST_F(ArgumentExpansionTest, ReferencesAreReplacedByValues) {
    ASSERT_EQ(Run("ref_a := \"A\", ref_b := 12"), Ok);
    Line* line = Load("ToolTip, x%ref_a%y%ref_b%, %ref_b%");
    ASSERT_TRUE(line);
    ASSERT_EQ(PrepareArguments(*line), Ok);
    // x + "A" + y + "12": the number held by ref_b has to arrive as its decimal text.
    EXPECT_STREQ(g_arg_text[0], "xAy12");
    EXPECT_STREQ(g_arg_text[1], "12");
    // Arguments the line leaves out, up to the command's maximum, read as empty.
    EXPECT_STREQ(g_arg_text[2], "");
    EXPECT_STREQ(g_arg_text[3], "");
}

TEST_F(ArgumentExpansionTest, ALoneReferenceIsReadInPlace) {
    ASSERT_EQ(Run("place_v := \"contents\""), Ok);
    Line* line = Load("ToolTip, %place_v%, 1");
    ASSERT_TRUE(line);
    ASSERT_EQ(PrepareArguments(*line), Ok);
    // Both sides are pointers, so equality means the argument is the variable's own buffer and not
    // a copy of it.
    EXPECT_EQ(g_arg_text[0], Global("place_v")->contents);
    EXPECT_EQ(g_arg_variable[0], Global("place_v"));
}

TEST_F(ArgumentExpansionTest, AnInputThatIsAlsoAnEarlyOutputIsCopied) {
    ASSERT_EQ(Run("split_v := \"C:\\dir\\file.txt\", split_w := \"x\""), Ok);
    Line* same = Load("SplitPath, split_v, split_v");
    Line* other = Load("SplitPath, split_v, split_w");
    ASSERT_TRUE(same && other);
    // ComputeArgSpace fills this array and InputNeedsCopy reads it, so it has to be filled again
    // for the second line before that line is judged.
    Variable* resolved[MaxLineArguments];
    ASSERT_NE(ComputeArgSpace(*same, resolved), SpaceFailed);
    // split_v is argument 0 and also the output in argument 1; writing that output would destroy
    // the path while it is still being read.
    EXPECT_TRUE(InputNeedsCopy(*Global("split_v"), 0, *same, resolved));
    ASSERT_NE(ComputeArgSpace(*other, resolved), SpaceFailed);
    EXPECT_FALSE(InputNeedsCopy(*Global("split_v"), 0, *other, resolved));
    ASSERT_EQ(PrepareArguments(*same), Ok);
    EXPECT_STREQ(g_arg_text[0], "C:\\dir\\file.txt");
    EXPECT_NE(g_arg_text[0], Global("split_v")->contents);
}

TEST_F(ArgumentExpansionTest, EmptyVariablesFallBackToTheEnvironmentWithoutNoEnv) {
    ASSERT_EQ(setenv("QLS_EXPANSION_ENV", "from env", 1), 0);
    g_load_settings.no_env = false;
    // Two routes to the same value: a reference inside other text, and a lone one, where reading
    // the empty variable in place would give no text.
    Line* line = Load("ToolTip, <%QLS_EXPANSION_ENV%>, %QLS_EXPANSION_ENV%");
    ASSERT_TRUE(line);
    ASSERT_EQ(PrepareArguments(*line), Ok);
    EXPECT_STREQ(g_arg_text[0], "<from env>");
    EXPECT_STREQ(g_arg_text[1], "from env");
    // The environment belongs to the whole process, so the name is removed again for the tests
    // that follow.
    unsetenv("QLS_EXPANSION_ENV");
}

TEST_F(ArgumentExpansionTest, NestedCallsDoNotOverwriteTextsAlreadyExpanded) {
    ASSERT_TRUE(Load("ExpandInner(x) {\n"
                     "    inner_local := \"inner\" x\n"
                     "    return inner_local . inner_local\n"
                     "}"));
    ASSERT_EQ(Run("nest_a := \"outer\""), Ok);
    // The first argument is already expanded when the second runs ExpandInner twice, and those
    // calls run lines of their own. "outer!" must survive them.
    Line* line = Load("ToolTip, %nest_a%!, % ExpandInner(1) . ExpandInner(2), % 1 + 2");
    ASSERT_TRUE(line);
    ASSERT_EQ(PrepareArguments(*line), Ok);
    EXPECT_STREQ(g_arg_text[0], "outer!");
    // ExpandInner(1) returns "inner1" twice and ExpandInner(2) returns "inner2" twice, joined in
    // call order.
    EXPECT_STREQ(g_arg_text[1], "inner1inner1inner2inner2");
    EXPECT_STREQ(g_arg_text[2], "3");
}

TEST_F(ArgumentExpansionTest, ALineAboveMaxMemFailsWithTheMessage) {
    // The result of 1 + 1 is a single digit, yet the line must fail: what counts against the limit
    // is the space set aside, not the length of the result.
    g_load_settings.max_variable_capacity = 100;
    Line* line = Load("Sleep % 1 + 1");
    ASSERT_TRUE(line);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PrepareArguments(*line), Fail);
    std::string dialog = testing::internal::GetCapturedStderr();
    // The dialog goes to stderr with its line breaks written as a backslash and an n, hence the
    // doubled backslash.
    EXPECT_NE(dialog.find(std::string("Error:  ") + MessageText(Message::MemoryLimitReached) +
                          "  The current thread will exit.\\n"),
              std::string::npos)
        << dialog;
}

TEST_F(ArgumentExpansionTest, LargeBuffersAreReleasedByTheTimer) {
    ReleaseLargeExpansionBuffer();  // whatever an earlier test left in the slot
    HostInterface saved_host = g_host;
    HostInterface counting_host = g_host;
    counting_host.arm_expansion_release_timer = CountTimerArm;
    InstallHostInterface(counting_host);
    g_timer_arms = 0;
    ASSERT_EQ(Run("big_s := \"0123456789abcdef\""), Ok);
    for (int i = 0; i < 18; ++i)  // 16 bytes doubled 18 times: 4 MB
        ASSERT_EQ(Run("big_s .= big_s"), Ok);
    // The later counts are compared with this one, so the test does not depend on the count
    // starting at zero.
    int before = LargeExpansionBufferCount();
    Line* line = Load("Sleep % big_s . \"!\"");
    ASSERT_TRUE(line);
    ASSERT_EQ(PrepareArguments(*line), Ok);
    // 16 * 2^18 = 4194304 characters from big_s, plus one for the exclamation mark.
    EXPECT_EQ(strlen(g_arg_text[0]), 4194305u);
    EXPECT_EQ(LargeExpansionBufferCount(), before + 1);
    EXPECT_GE(g_timer_arms, 1);
    ReleaseLargeExpansionBuffer();
    EXPECT_EQ(LargeExpansionBufferCount(), before);
    InstallHostInterface(saved_host);
    ASSERT_EQ(Run("big_s := \"\""), Ok);
}

TEST_F(ArgumentExpansionTest, LegacyAssignmentTrimsAndKeepsTypes) {
    ASSERT_EQ(Run("blank := \" \", tab := \"\t\""), Ok);
    // The blank and the tab come out of variables, so trimming has to act on the expanded text,
    // not on the source line.
    ASSERT_EQ(Run("trim_x = %blank%abc%tab%"), Ok);
    EXPECT_EQ(TextOf("trim_x"), "abc");
    thread_state_.auto_trim = false;
    ASSERT_EQ(Run("trim_x = %blank%abc%tab%"), Ok);
    EXPECT_EQ(TextOf("trim_x"), " abc\t");
    thread_state_.auto_trim = true;

    // 007 must stay text, since a number would lose its zeros; 7 reads back the same from an
    // integer.
    ASSERT_EQ(Run("const_x = 007\nconst_y = 7"), Ok);
    EXPECT_EQ(TextOf("const_x"), "007");
    EXPECT_TRUE(Global("const_y")->attributes & AttributeTextOutOfDate) << "stored as the integer 7";
    // A lone variable is copied as a variable, with its number, when trimming cannot change it.
    thread_state_.auto_trim = false;
    // 6/4 gives the float 1.5. A copy made through text would arrive without the valid double
    // checked below.
    ASSERT_EQ(Run("copy_src := 6/4\ncopy_dst = %copy_src%"), Ok);
    EXPECT_EQ(Global("copy_dst")->Classify(), FloatNumber);
    EXPECT_TRUE(Global("copy_dst")->attributes & AttributeDoubleValid);
    thread_state_.auto_trim = true;
    ASSERT_EQ(Run("empty_x := \"old\"\nempty_x ="), Ok);
    EXPECT_EQ(TextOf("empty_x"), "");
}

TEST_F(ArgumentExpansionTest, LegacyAssignmentReadsItsOwnValueBeforeReplacingIt) {
    // 100 characters give a buffer with room to spare.
    std::string hundred(100, 'h');
    ASSERT_EQ(Run("self_x := \"" + hundred + "\"\nself_x = abc"), Ok);
    const char* buffer = Global("self_x")->contents;
    // The old value stands first in the new one, so it can stay where it is while "def" is added
    // behind it.
    ASSERT_EQ(Run("self_x = %self_x%def"), Ok);
    EXPECT_EQ(TextOf("self_x"), "abcdef");
    EXPECT_EQ(Global("self_x")->contents, buffer) << "appended where it lies";
    // Here the old value is needed twice and behind a "<", so writing straight into its buffer
    // would overwrite text still to be read.
    ASSERT_EQ(Run("self_x = <%self_x%>%self_x%"), Ok);
    EXPECT_EQ(TextOf("self_x"), "<abcdef>abcdef");
}

}  // namespace
