// What scripts cannot observe of the execution engine: SetBatchLines' effect on the thread's
// settings, the dispatcher's refusal of a command without an implementation, the ring of 400
// lines that ListLines shows, and the per-line duties: resting when the line budget is spent
// and ending uninterruptibility after the Thread Interrupt line count.
#include <gtest/gtest.h>

#include <string>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/execution_engine.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "platform/platform.h"
#include "loader/preparse.h"
#include "parser_test_support.h"

namespace {

TEST(CommandDispatch, SetBatchLinesSetsTheBudgetOrTheRest) {
    const struct {
        const char* parameter;
        int64_t lines_per_batch;
        int rest_interval;
    } cases[] = {
        {"20ms", -1, 20}, {"5MS", -1, 5}, {"0", 10, -1}, {"500", 500, -1}, {"-1", -1, -1}, {"3000000000", 3000000000, -1},
    };
    ThreadSettings saved = *g_thread;
    Line line{};
    line.action_type = ActionSetBatchLines;
    for (const auto& row : cases) {
        g_arg_text[0] = row.parameter;
        ASSERT_EQ(DispatchCommand(line), Ok) << row.parameter;
        EXPECT_EQ(g_thread->lines_per_batch, row.lines_per_batch) << row.parameter;
        EXPECT_EQ(g_thread->rest_interval, row.rest_interval) << row.parameter;
    }
    *g_thread = saved;
}

TEST(CommandDispatch, ACommandWithoutImplementationIsARunTimeError) {
    CommandRoutine saved = CommandRoutineOf(ActionEnvUpdate);
    SetCommandRoutine(ActionEnvUpdate, nullptr);
    Line line{};
    line.action_type = ActionEnvUpdate;
    line.line_number = 7;
    g_script.ready_to_execute = true;
    testing::internal::CaptureStderr();
    ResultCode result = DispatchCommand(line);
    std::string dialogs = testing::internal::GetCapturedStderr();
    g_script.ready_to_execute = false;
    SetCommandRoutine(ActionEnvUpdate, saved);

    EXPECT_EQ(result, Fail);
    EXPECT_NE(dialogs.find("| Error:  This command is not available.  The current thread will exit.\\n\\n"
                           "Specifically: EnvUpdate\\n\\n\tLine#\\n--->\t007: EnvUpdate\\n"),
              std::string::npos)
        << dialogs;

    // Ids outside the table fail without a report.
    line.action_type = ActionNone;
    testing::internal::CaptureStderr();
    EXPECT_EQ(DispatchCommand(line), Fail);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Loads and links a script whose first line is then run alone.
class EngineTest : public parser_test::ParserTest {
protected:
    void SetUp() override {
        ParserTest::SetUp();
        saved_thread_ = *g_thread;
    }
    void TearDown() override {
        *g_thread = saved_thread_;
        ParserTest::TearDown();
    }
    Line* LoadLinked(const std::string& body) {
        if (!Load(body) || g_script.AppendLine(ActionExit, nullptr, 0) != Ok || !PreparseScript())
            return nullptr;
        return g_script.first_line;
    }

    ThreadSettings saved_thread_;
};

using LineLog = EngineTest;

TEST_F(LineLog, RecordsEachLineRunInARingOf400) {
    Line* loop = LoadLinked("Loop, 401\n    x := A_Index\nx := 0");
    ASSERT_TRUE(loop);
    Line* body = loop->next_line;

    int start = g_line_log_next;
    ASSERT_EQ(RunLines(loop, ExecMode::OnlyOneLine), Ok);
    // The loop line once, its body 401 times: 402 entries, so the ring wrapped.
    EXPECT_EQ(g_line_log_next, (start + 402) % LineLogSize);
    int newest = (g_line_log_next + LineLogSize - 1) % LineLogSize;
    EXPECT_EQ(g_line_log[newest].line, body);
    // The loop line's entry was the first to be written over.
    EXPECT_EQ(g_line_log[start].line, body);

    // With ListLines off nothing is recorded.
    g_thread->list_lines = false;
    int before = g_line_log_next;
    ASSERT_EQ(RunLines(loop, ExecMode::OnlyOneLine), Ok);
    g_thread->list_lines = true;
    EXPECT_EQ(g_line_log_next, before);
}

using LinePreamble = EngineTest;

TEST_F(LinePreamble, RestsWhenTheLineBudgetIsSpent) {
    Line* loop = LoadLinked("Loop, 20\n    x := A_Index");
    ASSERT_TRUE(loop);
    g_thread->rest_interval = -1;

    // Each rest waits 10 ms and starts a new budget: 20 counted lines with a budget of 5 rest
    // at least three times.
    g_thread->lines_per_batch = 5;
    ResetLineBudget();
    uint32_t start = platform::TickCount();
    ASSERT_EQ(RunLines(loop, ExecMode::OnlyOneLine), Ok);
    EXPECT_GE(platform::TickCount() - start, 30u);
    EXPECT_LE(g_lines_executed, 5u);

    // Without a budget or a rest interval nothing resets the count.
    g_thread->lines_per_batch = -1;
    ResetLineBudget();
    ASSERT_EQ(RunLines(loop, ExecMode::OnlyOneLine), Ok);
    EXPECT_EQ(g_lines_executed, 20u);
}

TEST_F(LinePreamble, UninterruptibilityEndsAfterTheLineCount) {
    Line* loop = LoadLinked("Loop, 5\n    x := A_Index");
    ASSERT_TRUE(loop);
    ThreadInterruptSettings saved = g_thread_interrupt;
    const struct {
        int line_count;
        bool critical;
        bool interruptible_after;
    } cases[] = {{3, false, true}, {10, false, false}, {-1, false, false}, {3, true, false}};
    for (const auto& row : cases) {
        g_thread_interrupt.line_count = row.line_count;
        g_thread->interruptible = false;
        g_thread->critical = row.critical;
        g_thread->uninterrupted_line_count = 0;
        ASSERT_EQ(RunLines(loop, ExecMode::OnlyOneLine), Ok);
        EXPECT_EQ(g_thread->interruptible, row.interruptible_after) << row.line_count << " " << row.critical;
    }
    g_thread_interrupt = saved;
}

}  // namespace
