// Script timers run by the native message loop while a script sleeps: periods, run-once
// timers, Off, priorities, a timer's label that is still running, Critical and NoTimers, and
// SetTimer's bookkeeping and errors.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "expression_fixture.h"
#include "host/host_registration.h"
#include "exec/pseudo_threads.h"
#include "host/script_timers.h"
#include "exec/thread_settings.h"

namespace {

// Runs short scripts whose Sleep lets due timers start, then checks what the timer labels wrote to
// script variables or reads the TimerEntry itself. Timers, thread counts and thread settings are
// globals, so SetUp resets them before it allocates the thread stack the timer threads need.
// Timing varies between machines, so the tests check ranges and patterns, or sleep far longer than
// one period, instead of expecting an exact number of periodic runs.
class ScriptTimerTest : public ExpressionFixture {
protected:
    void SetUp() override {
        ExpressionFixture::SetUp();
        RegisterHostRoutines();
        ForgetTimers();
        g_running_thread_count = 0;
        g_paused_thread_count = 0;
        ResetThreadSettings(*g_thread, false);
        g_default_thread_settings = ThreadSettings{};
        // A failed ASSERT here keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(TryAllocateThreadStack(g_load_settings.max_threads));
        ASSERT_TRUE(CreateErrorLevelVariable());
    }
    void TearDown() override {
        ForgetTimers();
        ReleaseThreadStack();
        ExpressionFixture::TearDown();
    }

    // Runs `text` and returns what the run reported as dialogs (the native form of a run-time
    // error), expecting the lines themselves to succeed unless `expected` says otherwise.
    std::string RunScript(const std::string& text, ResultCode expected = Returned) {
        // Capturing surrounds the run alone, so the returned text holds the dialogs of this script
        // and nothing earlier.
        testing::internal::CaptureStderr();
        ResultCode result = Run(text);
        std::string dialogs = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, expected) << text << dialogs;
        return dialogs;
    }

    static TimerEntry* TimerOf(const char* label_name) { return FindTimer(g_script.LookupLabel(label_name)); }
};

TEST_F(ScriptTimerTest, APeriodicTimerRunsWhileTheScriptSleeps) {
    RunScript("periodic := \"\"\nSetTimer, PeriodicTick, 10\nSleep, 150\nSetTimer, PeriodicTick, Off\nreturn\n"
              "PeriodicTick:\nperiodic := periodic . \"t\"\nreturn");
    std::string runs = TextOf("periodic");
    // A period of 10 ms fits about 15 times into the 150 ms sleep; the low lower bound allows for
    // a slow machine.
    EXPECT_GE(runs.size(), 3u) << runs;
    EXPECT_LE(runs.size(), 16u) << runs;
    // Off keeps the entry and only disables it, so the lookup still finds it.
    EXPECT_FALSE(TimerOf("PeriodicTick")->enabled);
}

TEST_F(ScriptTimerTest, ANegativePeriodRunsOnceThenDisables) {
    RunScript("once := \"\"\nSetTimer, OnceTick, -10\nSleep, 120\nreturn\nOnceTick:\nonce := once . \"o\"\nreturn");
    EXPECT_EQ(TextOf("once"), "o");
    TimerEntry* timer = TimerOf("OnceTick");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->enabled);
    EXPECT_TRUE(timer->run_once);
    // The sign is stored apart from the length: -10 becomes run_once with a period of 10.
    EXPECT_EQ(timer->period, 10);
    EXPECT_EQ(g_enabled_timer_count, 0);
}

TEST_F(ScriptTimerTest, ATimerTurnsItselfOffByLeavingOutTheLabel) {
    // The label leaves out the name, so Off applies to the timer that started it; its first run is
    // therefore its last, although the sleep leaves time for about a dozen.
    RunScript("self := \"\"\nSetTimer, SelfTick, 10\nSleep, 120\nreturn\nSelfTick:\nself := self . \"s\"\n"
              "SetTimer,, Off\nreturn");
    EXPECT_EQ(TextOf("self"), "s");
}

TEST_F(ScriptTimerTest, ALabelStillRunningIsNotStartedAgain) {
    RunScript("slow := \"\"\nSetTimer, SlowTick, 10\nSleep, 250\nSetTimer, SlowTick, Off\nreturn\n"
              "SlowTick:\nslow := slow . \"<\"\nSleep, 60\nslow := slow . \">\"\nreturn");
    std::string runs = TextOf("slow");
    // The label sleeps 60 ms with a period of 10, so it falls due again while it is still running.
    // A second start would show as "<<"; the pattern accepts complete pairs, with one unfinished
    // run allowed at the end.
    EXPECT_TRUE(std::regex_match(runs, std::regex("(<>)+<?"))) << runs;
}

// Each row runs a timer of period 10 during a 100 ms Sleep under a condition that forbids it,
// then lifts the condition for another 100 ms.
TEST_F(ScriptTimerTest, TimersWaitForThreadsTheyMayNotInterrupt) {
    const struct {
        const char* what;
        const char* forbid;
        const char* allow;
    } cases[] = {
        {"higher priority", "Thread, Priority, 1", "Thread, Priority, 0"},
        {"NoTimers", "Thread, NoTimers", "Thread, NoTimers, 0"},
        {"Critical", "Critical", "Critical, Off"},
    };
    int index = 0;
    for (const auto& row : cases) {
        // Each row gets a label of its own, Blocked0 to Blocked2, because all rows run in the same
        // fixture.
        std::string label = "Blocked" + std::to_string(index++);
        // The label appends to the variable that phase names, so each x lands in during or after
        // according to when the timer ran.
        std::string text = "during := \"\"\nafter := \"\"\nphase := \"during\"\n" + std::string(row.forbid) +
                           "\nSetTimer, " + label + ", 10\nSleep, 100\nphase := \"after\"\n" + row.allow +
                           "\nSleep, 100\nSetTimer, " + label + ", Off\nreturn\n" + label +
                           ":\n%phase% := %phase% . \"x\"\nreturn";
        RunScript(text);
        // About ten runs would be due in this phase; none may happen, yet the timer must start
        // once the condition is lifted.
        EXPECT_EQ(TextOf("during"), "") << row.what;
        EXPECT_NE(TextOf("after"), "") << row.what;
        *g_thread = ThreadSettings{};
    }
}

TEST_F(ScriptTimerTest, ATimerLeavesTheInterruptedThreadsErrorLevelAlone) {
    RunScript("ErrorLevel := \"outer\"\nSetTimer, LevelTick, -10\nSleep, 60\nseen := ErrorLevel\nreturn\n"
              "LevelTick:\nErrorLevel := \"inner\"\nreturn");
    // The timer's thread sets its own value, and the sleeping thread must find its earlier one
    // again.
    EXPECT_EQ(TextOf("seen"), "outer");
}

TEST_F(ScriptTimerTest, SetTimerBookkeeping) {
    // The later scripts of this test define no BookTick label; they go on using this one and its
    // entry.
    RunScript("SetTimer, BookTick\nreturn\nBookTick:\nreturn");
    TimerEntry* timer = TimerOf("BookTick");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->enabled);
    EXPECT_EQ(timer->period, DefaultTimerPeriod);
    EXPECT_EQ(timer->priority, 0);

    // Only the priority changes: a disabled timer stays disabled, its schedule untouched.
    RunScript("SetTimer, BookTick, 0x3E8\nSetTimer, BookTick, Off\nreturn");
    // A recognisable value, so that any restart of the schedule shows as a change.
    timer->last_run = 12345;
    RunScript("SetTimer, BookTick,, 5\nreturn");
    EXPECT_FALSE(timer->enabled);
    EXPECT_EQ(timer->priority, 5);
    // The period is the 0x3E8 given in hexadecimal earlier, which Off and the priority change both
    // left alone.
    EXPECT_EQ(timer->period, 1000);
    EXPECT_EQ(timer->last_run, 12345u);

    // On enables without changing the period and restarts the schedule.
    RunScript("SetTimer, BookTick, On\nreturn");
    EXPECT_TRUE(timer->enabled);
    EXPECT_EQ(timer->period, 1000);
    EXPECT_NE(timer->last_run, 12345u);
    // Repeated SetTimer calls for one label reuse its entry instead of adding another.
    EXPECT_EQ(g_timer_count, 1);
    EXPECT_EQ(g_enabled_timer_count, 1);
}

// The bad values come from variables, so they are known only when the line runs. The run must then
// end with Fail, not Returned, and show the message.
TEST_F(ScriptTimerTest, SetTimerErrorsEndTheThread) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"name := \"NoSuchLabel\"\nSetTimer, %name%\nreturn", "Target label does not exist.  The current thread will exit."},
        {"setting := \"Sometimes\"\nSetTimer, ErrorTick, %setting%\nreturn\nErrorTick:\nreturn",
         "Parameter #2 invalid.  The current thread will exit."},
    };
    for (const auto& row : cases) {
        std::string dialogs = RunScript(row.text, Fail);
        EXPECT_NE(dialogs.find(row.message), std::string::npos) << row.text << "\n" << dialogs;
    }
}

}  // namespace
