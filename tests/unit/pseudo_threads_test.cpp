// The pseudo-thread protocol: the launch gates, the settings stack, interruptibility, the
// begin and end of an event thread, the commands that change a thread (Critical, Thread,
// Pause), and the names the latest events leave for A_ThisHotkey and A_ThisMenuItem.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/pseudo_threads.h"
#include "host/thread_commands.h"
#include "exec/thread_settings.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// Every test starts with an allocated stack (#MaxThreads 10), the idle thread current, no
// thread counted and the Thread Interrupt defaults.
class PseudoThreadTest : public ::testing::Test {
protected:
    // Pseudo-thread state is global and outlives a test, so this puts the stack, the counters, the
    // defaults and the argument texts into a known state first. The load settings are saved and
    // replaced before the stack is allocated, because its size comes from max_threads. TearDown
    // then releases the stack and puts the saved settings back.
    void SetUp() override {
        saved_settings_ = g_load_settings;
        g_load_settings = LoadSettings{};
        ResetThreadSettings(*g_thread, false);
        g_default_thread_settings = ThreadSettings{};
        ASSERT_TRUE(TryAllocateThreadStack(g_load_settings.max_threads));
        g_running_thread_count = 0;
        g_paused_thread_count = 0;
        g_thread_interrupt = ThreadInterruptSettings{};
        // The commands under test read their parameters from here, so an argument that a test
        // leaves out must be an empty text and not a pointer left by an earlier test.
        for (const char*& text : g_arg_text)
            text = "";
        ASSERT_TRUE(CreateErrorLevelVariable());
    }
    void TearDown() override {
        ReleaseThreadStack();
        g_load_settings = saved_settings_;
        g_running_thread_count = 0;
        g_paused_thread_count = 0;
        g_thread_interrupt = ThreadInterruptSettings{};
    }

    // Omitted arguments are overwritten with empty text, so nothing remains from the previous row.
    // Only the pointers are stored: the texts must live until the command has run.
    static void SetArguments(const char* first, const char* second = "", const char* third = "") {
        g_arg_text[0] = first;
        g_arg_text[1] = second;
        g_arg_text[2] = third;
    }

    static std::string ErrorLevel() { return g_error_level->Target()->Contents(); }

private:
    LoadSettings saved_settings_;
};

// Zeroes the other members, leaving a line with no arguments and no links, of which only the
// action matters here.
Line LineOf(ActionType action) {
    Line line{};
    line.action_type = action;
    return line;
}

TEST_F(PseudoThreadTest, LaunchGates) {
    struct Case {
        const char* what;
        int running;
        ActionType first_action;
        int32_t priority;
        int32_t current_priority;
        // A maximum of 0 sets no limit: 0 running of 0 launches, whereas 1 of 1 is refused.
        int variant_running, variant_max;
        bool buffers, already_running;
        LaunchVerdict expected;
    };
    // The thread limit is 10 here. The exempt first lines may still start with 10 threads running,
    // and ExitApp is shown to pass at 11 and fail at 12. Where both limits are reached, the thread
    // limit decides first, so the event is discarded even though its variant buffers.
    const Case cases[] = {
        {"below the limit", 9, ActionSleep, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"at the limit", 10, ActionSleep, 0, 0, 0, 0, false, false, LaunchVerdict::Discard},
        {"ExitApp at the limit", 10, ActionExitApp, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"ExitApp one over", 11, ActionExitApp, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"ExitApp two over", 12, ActionExitApp, 0, 0, 0, 0, false, false, LaunchVerdict::Discard},
        {"Pause at the limit", 10, ActionPause, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"Edit at the limit", 10, ActionEdit, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"Reload at the limit", 10, ActionReload, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"KeyHistory at the limit", 10, ActionKeyHistory, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"ListLines at the limit", 10, ActionListLines, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"ListVars at the limit", 10, ActionListVars, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"ListHotkeys at the limit", 10, ActionListHotkeys, 0, 0, 0, 0, false, false, LaunchVerdict::Launch},
        {"lower priority", 1, ActionSleep, 0, 1, 0, 0, false, false, LaunchVerdict::Discard},
        {"equal priority", 1, ActionSleep, 1, 1, 0, 0, false, false, LaunchVerdict::Launch},
        {"higher priority", 1, ActionSleep, 2, 1, 0, 0, false, false, LaunchVerdict::Launch},
        {"any priority over the idle thread", 0, ActionSleep, -5, IdlePriority, 0, 0, false, false,
         LaunchVerdict::Launch},
        {"variant below its limit", 1, ActionSleep, 0, 0, 0, 1, false, false, LaunchVerdict::Launch},
        {"variant at its limit", 1, ActionSleep, 0, 0, 1, 1, false, false, LaunchVerdict::Discard},
        {"variant at its limit, buffered", 1, ActionSleep, 0, 0, 1, 1, true, false, LaunchVerdict::Buffer},
        {"variant at its limit, ExitApp", 1, ActionExitApp, 0, 0, 1, 1, false, false, LaunchVerdict::Launch},
        {"thread limit before the buffer", 10, ActionSleep, 0, 0, 1, 1, true, false, LaunchVerdict::Discard},
        {"label already running", 1, ActionSleep, 0, 0, 0, 0, false, true, LaunchVerdict::Discard},
    };
    for (const Case& row : cases) {
        Line first = LineOf(row.first_action);
        // Only the counter is set, no threads are started; the verdict is expected to follow from
        // the numbers alone.
        g_running_thread_count = row.running;
        g_thread->priority = row.current_priority;
        // A new request for each row, so no field carries over from the row before.
        LaunchRequest request;
        request.first_line = &first;
        request.priority = row.priority;
        request.variant_running_threads = row.variant_running;
        request.variant_max_threads = row.variant_max;
        request.variant_buffers = row.buffers;
        request.label_already_running = row.already_running;
        EXPECT_EQ(CheckLaunchGates(request), row.expected) << row.what;
    }
}

TEST_F(PseudoThreadTest, MessageMonitorsAreExemptOnlyForExitAppAndReload) {
    // Exactly at the limit, where Pause and ListVars pass the ordinary gate in LaunchGates but are
    // refused to a monitor.
    g_running_thread_count = 10;
    const struct {
        ActionType action;
        bool allowed;
    } cases[] = {{ActionExitApp, true}, {ActionReload, true}, {ActionPause, false}, {ActionListVars, false},
                 {ActionSleep, false}};
    for (const auto& row : cases) {
        Line first = LineOf(row.action);
        EXPECT_EQ(ThreadLimitAllows(&first, LimitExemption::Monitor), row.allowed) << CommandName(row.action);
    }
}

TEST_F(PseudoThreadTest, TheStackHoldsMaxThreadsPlusFourRecords) {
    ThreadSettings* first = g_thread;
    EXPECT_EQ(FirstThreadSettings(), first);
    // Ten threads plus four give 14 records. The idle thread holds the first, which leaves room
    // for 13 pushes.
    for (int depth = 1; depth <= 13; ++depth) {
        ASSERT_NE(PushThreadSettings(), nullptr) << depth;
        EXPECT_EQ(ThreadStackDepth(), depth);
        // If this pointer stayed behind, expressions of the new thread would work on the state of
        // the thread it interrupted.
        EXPECT_EQ(g_expression_thread_state, &g_thread->expression) << "expressions follow the current record";
    }
    EXPECT_FALSE(ThreadStackHasRoom());
    // A push onto the full stack returns null and must leave the current record where it is; the
    // pops below rely on that to get back to the first one.
    EXPECT_EQ(PushThreadSettings(), nullptr);
    PopThreadSettings();
    // The records lie next to each other, so the interrupted thread is the one just before the
    // current.
    EXPECT_EQ(UnderlyingThreadSettings(), g_thread - 1);
    while (ThreadStackDepth() > 0)
        PopThreadSettings();
    EXPECT_EQ(g_thread, first);
    // The idle thread is at the bottom and has nothing under it.
    EXPECT_EQ(UnderlyingThreadSettings(), nullptr);
}

TEST_F(PseudoThreadTest, UninterruptibilityEndsWithItsTime) {
    struct Case {
        const char* what;
        bool critical;
        int duration;
        uint32_t elapsed;
        bool allowed;
        bool menu_showing;
        bool expected;
    };
    // The last two rows and the critical one have their time up, 20 ms of 15, so only the
    // condition they name can be what refuses the interruption. A duration of -1 does not run out
    // by time, however long the thread has run.
    const Case cases[] = {
        {"time not yet up", false, 1000, 20, true, false, false},
        {"time up", false, 15, 20, true, false, true},
        {"critical stays", true, 15, 20, true, false, false},
        {"until the line limit", false, -1, 100000, true, false, false},
        {"interruption forbidden", false, 15, 20, false, false, false},
        {"popup menu showing", false, 15, 20, true, true, false},
    };
    for (const Case& row : cases) {
        g_thread->interruptible = false;
        g_thread->critical = row.critical;
        g_thread->uninterruptible_duration = row.duration;
        // Moving the start back by the elapsed time spares the test from sleeping. The 1000 ms row
        // leaves ample margin for the moment that passes before the check.
        g_thread->start_time = platform::TickCount() - row.elapsed;
        g_interruption_allowed = row.allowed;
        g_popup_menu_showing = row.menu_showing;
        EXPECT_EQ(MayInterrupt(), row.expected) << row.what;
    }
    // SetUp and TearDown do not touch these two globals, so the test has to restore them itself.
    g_interruption_allowed = true;
    g_popup_menu_showing = false;
}

TEST_F(PseudoThreadTest, AnEventThreadStartsFromTheDefaultsAndGivesBackWhatItInterrupted) {
    // Different values for the default and the interrupted thread show which record a delay was
    // taken from.
    g_default_thread_settings.key_delay = 77;
    g_thread->key_delay = 5;
    ASSERT_EQ(g_error_level->Assign("interrupted"), Ok);
    Func function{};
    g_current_function = &function;
    Line arguments_line = LineOf(ActionSleep);
    g_script.current_line = &arguments_line;
    // Together with ErrorLevel, the current function and the current line, this is what an
    // interrupted thread must find unchanged when it resumes.
    g_arg_text[0] = "argument of the interrupted line";

    InterruptedThread saved;
    // Pushes a record, starts it from the defaults with priority 3, and keeps the interrupted
    // state in saved until EndEventThread. The null first line means there is no Critical to look
    // for.
    ASSERT_TRUE(BeginEventThread(saved, StackMove::Push, 3, Uninterruptibility::Apply, nullptr));
    EXPECT_EQ(g_running_thread_count, 1);
    EXPECT_EQ(ThreadStackDepth(), 1);
    EXPECT_EQ(g_thread->key_delay, 77);
    EXPECT_EQ(g_thread->priority, 3);
    EXPECT_EQ(g_current_function, nullptr);
    EXPECT_FALSE(g_thread->interruptible) << "Thread Interrupt's 15 ms";
    EXPECT_EQ(g_thread->uninterruptible_duration, 15);
    // From here the new thread overwrites what it shares with the interrupted one. Without these
    // changes the checks after EndEventThread would pass even if nothing were restored.
    ASSERT_EQ(g_error_level->Assign("changed by the new thread"), Ok);
    g_arg_text[0] = "argument of a line of the new thread";
    g_script.current_line = nullptr;

    EndEventThread(saved);
    EXPECT_EQ(g_running_thread_count, 0);
    EXPECT_EQ(ThreadStackDepth(), 0);
    // The delay returns because the stack goes back to the old record, which the new thread did
    // not write to.
    EXPECT_EQ(g_thread->key_delay, 5);
    EXPECT_EQ(ErrorLevel(), "interrupted");
    EXPECT_EQ(g_current_function, &function);
    EXPECT_EQ(g_script.current_line, &arguments_line);
    EXPECT_STREQ(g_arg_text[0], "argument of the interrupted line");
    // The function and the line are locals of this test, so the globals must not go on pointing at
    // them once it returns.
    g_current_function = nullptr;
    g_script.current_line = nullptr;
}

TEST_F(PseudoThreadTest, ACriticalFirstLineAndThreadInterruptDecideTheStart) {
    struct Case {
        const char* what;
        ActionType first_action;
        Uninterruptibility rule;
        // The duration in milliseconds, then the line count. If either is 0, the thread is
        // interruptible from the start.
        ThreadInterruptSettings interrupt;
        bool critical, interruptible;
        int duration;
        int64_t lines_per_batch;
    };
    // Critical as the first line wins over an interrupt time of 0: the thread starts critical,
    // with no time limit and with -1 lines per batch. Skip ignores both that line and the
    // interrupt settings, so the same Critical line then leaves the thread interruptible.
    const Case cases[] = {
        {"defaults", ActionSleep, Uninterruptibility::Apply, {15, 1000}, false, false, 15, 20},
        {"Critical first", ActionCritical, Uninterruptibility::Apply, {15, 1000}, true, false, 0, -1},
        {"Thread, Interrupt, 0", ActionSleep, Uninterruptibility::Apply, {0, 1000}, false, true, 0, 20},
        {"no line limit either", ActionSleep, Uninterruptibility::Apply, {15, 0}, false, true, 0, 20},
        {"Critical despite Interrupt 0", ActionCritical, Uninterruptibility::Apply, {0, 1000}, true, false, 0, -1},
        {"skipped", ActionCritical, Uninterruptibility::Skip, {15, 1000}, false, true, 0, 20},
    };
    // A default other than -1 shows whether the batch size came from the defaults or from
    // Critical.
    g_default_thread_settings.lines_per_batch = 20;
    for (const Case& row : cases) {
        g_thread_interrupt = row.interrupt;
        Line first = LineOf(row.first_action);
        InterruptedThread saved;
        ASSERT_TRUE(BeginEventThread(saved, StackMove::Push, 0, row.rule, &first)) << row.what;
        EXPECT_EQ(g_thread->critical, row.critical) << row.what;
        EXPECT_EQ(g_thread->interruptible, row.interruptible) << row.what;
        EXPECT_EQ(g_thread->uninterruptible_duration, row.duration) << row.what;
        EXPECT_EQ(g_thread->lines_per_batch, row.lines_per_batch) << row.what;
        // Each row ends its thread, so the next one begins at depth 0 again.
        EndEventThread(saved);
    }
}

TEST_F(PseudoThreadTest, CriticalTurnsTheThreadUninterruptible) {
    const struct {
        const char* setting;
        bool critical;
        // A number other than 0 both turns Critical on and becomes the peek frequency, so "50"
        // gives 50. An empty setting or "On" gives 16, and turning it off gives 5.
        int peek_frequency;
    } cases[] = {
        {"", true, 16}, {"On", true, 16}, {"on", true, 16}, {"50", true, 50},
        {"Off", false, 5}, {"0", false, 5},
    };
    Line line = LineOf(ActionCritical);
    for (const auto& row : cases) {
        *g_thread = ThreadSettings{};
        SetArguments(row.setting);
        ASSERT_EQ(RunCriticalCommand(line), Ok);
        EXPECT_EQ(g_thread->critical, row.critical) << row.setting;
        EXPECT_EQ(g_thread->interruptible, !row.critical) << row.setting;
        EXPECT_EQ(g_thread->peek_frequency, row.peek_frequency) << row.setting;
        // Only turning Critical on is expected to change the batch size and the rest interval, so
        // the rows that turn it off leave them unchecked.
        if (row.critical) {
            EXPECT_EQ(g_thread->lines_per_batch, -1) << row.setting;
            EXPECT_EQ(g_thread->rest_interval, -1) << row.setting;
        }
    }
}

TEST_F(PseudoThreadTest, SendModeSetsTheThreadsModeAndIgnoresUnknownWords) {
    const struct {
        const char* word;
        SendMode mode;
    } cases[] = {
        {"Input", SendMode::Input}, {"play", SendMode::Play}, {"InputThenPlay", SendMode::InputThenPlay},
        {"InputThenEvent", SendMode::Input}, {"Event", SendMode::Event}, {"Sideways", SendMode::Event},
        {"", SendMode::Event},
    };
    Line line = LineOf(ActionSendMode);
    *g_thread = ThreadSettings{};
    // The record is not reset between rows, so their order matters: the unknown word and the empty
    // one expect Event because the row before them set it.
    for (const auto& row : cases) {
        SetArguments(row.word);
        ASSERT_EQ(RunSendModeCommand(line), Ok);
        EXPECT_EQ(g_thread->send_mode, row.mode) << row.word;
    }
}

TEST_F(PseudoThreadTest, ThreadSetsPriorityInterruptAndTimers) {
    Line line = LineOf(ActionThread);
    SetArguments("Priority", "-3");
    ASSERT_EQ(RunThreadCommand(line), Ok);
    EXPECT_EQ(g_thread->priority, -3);

    // The empty second argument stands for an omitted duration, so only the line count changes.
    SetArguments("Interrupt", "", "50");
    ASSERT_EQ(RunThreadCommand(line), Ok);
    EXPECT_EQ(g_thread_interrupt.duration, 15) << "an omitted value stays";
    EXPECT_EQ(g_thread_interrupt.line_count, 50);
    // The word is matched without regard to case, and a duration of 0 is a real value, unlike an
    // empty one.
    SetArguments("interrupt", "0");
    ASSERT_EQ(RunThreadCommand(line), Ok);
    EXPECT_EQ(g_thread_interrupt.duration, 0);

    // The value answers "no timers?", so it is the opposite of timers_allowed: empty counts as
    // yes, and only "0" allows timers. That row comes last so that it has to turn them back on.
    const struct {
        const char* value;
        bool allowed;
    } timer_cases[] = {{"", false}, {"1", false}, {"0", true}};
    for (const auto& row : timer_cases) {
        SetArguments("NoTimers", row.value);
        ASSERT_EQ(RunThreadCommand(line), Ok);
        EXPECT_EQ(g_thread->timers_allowed, row.allowed) << row.value;
    }
}

// Pause from a thread that interrupted another: which record ends up paused.
TEST_F(PseudoThreadTest, PauseActsOnTheCurrentOrTheInterruptedThread) {
    struct Case {
        const char* setting;
        const char* on_underlying;
        bool underlying_paused_before;
        bool current_paused, underlying_paused;
    };
    // Without the second argument, Toggle first looks at the interrupted thread: if that one is
    // paused it is resumed, and the current thread is not paused. Otherwise the current thread
    // pauses, and an empty setting does the same. With "1" the interrupted thread is the one
    // paused.
    const Case cases[] = {
        {"On", "", false, true, false},
        {"On", "1", false, false, true},
        {"Off", "", true, false, false},
        {"Off", "", false, false, false},
        {"Toggle", "", true, false, false},
        {"", "", false, true, false},
        {"Toggle", "1", false, false, true},
    };
    Line line = LineOf(ActionPause);
    for (const Case& row : cases) {
        std::string what = std::string(row.setting) + "," + row.on_underlying;
        // Taken before the push, so it goes on naming the interrupted thread's record after
        // g_thread has moved on to the new one.
        ThreadSettings& underlying = *g_thread;
        underlying.paused = row.underlying_paused_before;
        // The count must agree with the flag before the command runs, since the check below
        // compares it with the number of paused records.
        g_paused_thread_count = row.underlying_paused_before ? 1 : 0;
        ASSERT_NE(PushThreadSettings(), nullptr);
        *g_thread = ThreadSettings{};
        SetArguments(row.setting, row.on_underlying);
        ASSERT_EQ(RunPauseCommand(line), Ok) << what;
        EXPECT_EQ(g_thread->paused, row.current_paused) << what;
        EXPECT_EQ(underlying.paused, row.underlying_paused) << what;
        EXPECT_EQ(g_paused_thread_count, (row.current_paused ? 1 : 0) + (row.underlying_paused ? 1 : 0)) << what;
        PopThreadSettings();
        // After the pop this is the interrupted thread's record again, which a row such as
        // "Toggle, 1" leaves paused.
        g_thread->paused = false;
    }
}

// Needs no thread stack, as only g_event_names is involved, so it does without the fixture.
TEST(EventNames, TheLatestHotkeyBecomesThePriorOneAndMenuNamesAreCut) {
    RecordHotkeyLaunch("^a");
    // The second launch moves "^a" into the prior name before "F1" takes its place.
    RecordHotkeyLaunch("F1");
    EXPECT_STREQ(g_event_names.this_hotkey, "F1");
    EXPECT_STREQ(g_event_names.prior_hotkey, "^a");

    std::string long_item(300, 'x');
    RecordMenuLaunch("Tray", long_item.c_str());
    EXPECT_STREQ(g_event_names.this_menu, "Tray");
    // Of 300 characters, the first 260 are kept.
    EXPECT_EQ(std::string(g_event_names.this_menu_item), std::string(260, 'x'));
    // No fixture clears the names, so they are reset here for the tests that follow.
    g_event_names = EventNames{};
}

}  // namespace
