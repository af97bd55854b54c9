// OnMessage: how the built-in function fills the monitor table, and how a monitored message
// runs its function as a new thread whose return value answers the message.
#include <gtest/gtest.h>

#include <string>

#include "exec/eval_value.h"
#include "expression_fixture.h"
#include "host/message_monitor.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"

namespace {

// The monitor table, the thread count and the thread settings are globals, so each test sets them
// up afresh, while the script functions loaded by the first test stay for the later ones.
class MessageMonitorTest : public ExpressionFixture {
protected:
    void SetUp() override {
        ExpressionFixture::SetUp();
        ForgetMessageMonitors();
        g_running_thread_count = 0;
        ResetThreadSettings(*g_thread, false);
        g_default_thread_settings = ThreadSettings{};
        // The stack is sized by the load settings' thread limit and must exist before a monitor
        // can start its function as a thread. A failure here ends SetUp.
        ASSERT_TRUE(TryAllocateThreadStack(g_load_settings.max_threads));
        ASSERT_TRUE(CreateErrorLevelVariable());
        // One definition for all tests: functions cannot be defined twice in one process.
        static bool loaded = false;
        if (!loaded) {
            // Answering writes its four arguments to a global and returns twice wParam. Silent
            // returns nothing and leaves one "s" per run. TooDemanding requires five parameters,
            // one more than the four a message supplies. The flag is set only after a successful
            // load.
            ASSERT_NE(Load("Answering(wParam, lParam, msg, hwnd) {\n"
                           "global monitored\n"
                           "monitored := wParam \" \" lParam \" \" msg \" \" hwnd\n"
                           "return wParam * 2\n"
                           "}\n"
                           "Silent() {\n"
                           "global silent_runs\n"
                           "silent_runs := silent_runs . \"s\"\n"
                           "}\n"
                           "TooDemanding(a, b, c, d, e) {\n"
                           "}\n"
                           "Sleep, 0"),
                      nullptr);
            loaded = true;
        }
    }
    // The monitors and the thread stack go first, before the base fixture takes down what the
    // expressions use.
    void TearDown() override {
        ForgetMessageMonitors();
        ReleaseThreadStack();
        ExpressionFixture::TearDown();
    }

    // Calls OnMessage with an integer message number and, when given, a name and a limit.
    static std::string OnMessage(int64_t message, const char* name = nullptr, int64_t limit = 0) {
        // A null name and an empty one mean different things. Null is left out by the parameter
        // count below, which makes the call a query, while "" is passed on and removes the
        // monitor.
        EvalToken arguments[3] = {IntegerToken(message), StringToken(name ? name : ""), IntegerToken(limit)};
        EvalToken* parameters[3] = {&arguments[0], &arguments[1], &arguments[2]};
        EvalToken result{};
        OnMessageFunction(result, parameters, name ? (limit ? 3 : 2) : 1);
        // The marker separates a result that is not text from an empty name, which is a valid
        // answer meaning that nothing was monitoring.
        return result.kind == TkString && result.text ? result.text : "<not a name>";
    }
};

// The steps share one table and depend on their order. The fourth replaces Answering by "silent",
// found despite its case, and still reports the old name; the seventh removes it and gets
// "Silent", the name as defined. Refused names leave the count unchanged.
TEST_F(MessageMonitorTest, OnMessageSetsReplacesAndRemovesMonitors) {
    const struct {
        const char* what;
        int64_t message;
        const char* name;
        int64_t limit;
        const char* result;
        int monitors_after;
    } steps[] = {
        {"a new monitor gives its own name", 0x200, "Answering", 0, "Answering", 1},
        {"asking names the monitor", 0x200, nullptr, 0, "Answering", 1},
        {"nothing monitors this one", 0x201, nullptr, 0, "", 1},
        {"a replacement gives the previous name", 0x200, "silent", 3, "Answering", 1},
        {"an unknown function is refused", 0x202, "NoSuchFunction", 0, "", 1},
        {"so is one needing five parameters", 0x202, "TooDemanding", 0, "", 1},
        {"an empty name removes the monitor", 0x200, "", 0, "Silent", 0},
        {"removing again names nothing", 0x200, "", 0, "", 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(OnMessage(step.message, step.name, step.limit), step.result) << step.what;
        EXPECT_EQ(g_message_monitor_count, step.monitors_after) << step.what;
        // A limit of 0 stands for one that was not given. The only step with a limit sets 3 for
        // message 0x200, hence the fixed number below.
        if (step.limit) {
            ASSERT_NE(FindMessageMonitor(0x200), nullptr);
            EXPECT_EQ(FindMessageMonitor(0x200)->max_threads, step.limit) << step.what;
        }
    }
}

// The function receives wParam, lParam, the message number and the window in that order. For 21,
// -2, 0x5556 and 0x1234 it records "21 -2 21846 4660" in decimal, and 21 * 2 makes the answer 42.
TEST_F(MessageMonitorTest, TheFunctionsValueAnswersTheMessage) {
    ASSERT_EQ(OnMessage(0x5556, "Answering"), "Answering");
    intptr_t answer = 0;
    MonitoredMessage message{reinterpret_cast<void*>(static_cast<uintptr_t>(0x1234)), 0x5556, 21, -2};
    EXPECT_TRUE(RunMessageMonitor(message, &answer));
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(TextOf("monitored"), "21 -2 21846 4660");
    // The run must undo its bookkeeping: a monitor count left at 1 would block the next message at
    // the default limit, and the thread count and stack must be back at zero as well.
    EXPECT_EQ(FindMessageMonitor(0x5556)->running_threads, 0);
    EXPECT_EQ(g_running_thread_count, 0);
    EXPECT_EQ(ThreadStackDepth(), 0);

    // A function that returns nothing leaves the message to its normal processing.
    ASSERT_EQ(OnMessage(0x5557, "Silent"), "Silent");
    // The 7 is a marker: it must survive, because a run without a return value may not touch the
    // caller's answer. The "s" checked below proves that the function did run.
    answer = 7;
    EXPECT_FALSE(RunMessageMonitor(MonitoredMessage{nullptr, 0x5557, 0, 0}, &answer));
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(TextOf("silent_runs"), "s");
}

// Each row changes one condition from a state in which the function could run. The last one works
// with a count of 1 because the monitor was set without a limit and so allows one thread at a
// time.
TEST_F(MessageMonitorTest, NoThreadStartsWhereNoneMay) {
    ASSERT_EQ(OnMessage(0x5558, "Silent"), "Silent");
    const struct {
        const char* what;
        bool allowed;
        int32_t priority;
        int running;
        uint8_t monitor_running;
    } cases[] = {
        {"interruption forbidden", false, 0, 0, 0},
        {"a thread of priority 1 runs", true, 1, 0, 0},
        {"#MaxThreads threads run", true, 0, 10, 0},
        {"the monitor runs its maximum", true, 0, 0, 1},
    };
    // Another test may already have run Silent in this process, so the text is compared with its
    // state at this point and not with a fixed value.
    std::string runs_before = TextOf("silent_runs");
    for (const auto& row : cases) {
        // All four conditions are written for every row, so nothing carries over from the row
        // before.
        g_interruption_allowed = row.allowed;
        g_thread->priority = row.priority;
        g_running_thread_count = row.running;
        FindMessageMonitor(0x5558)->running_threads = row.monitor_running;
        intptr_t answer = 0;
        EXPECT_FALSE(RunMessageMonitor(MonitoredMessage{nullptr, 0x5558, 0, 0}, &answer)) << row.what;
        EXPECT_EQ(TextOf("silent_runs"), runs_before) << row.what;
    }
    // The conditions are put back by hand before TearDown; SetUp above does not itself set the
    // interruption flag, so a false left here could reach later tests.
    g_interruption_allowed = true;
    g_thread->priority = 0;
    g_running_thread_count = 0;
}

}  // namespace
