// What the engine does before each line: the duties that keep the program cooperative
// (messages, the line budget, uninterruptibility, Pause), recording the line for ListLines,
// and expanding the line's arguments.
#include "exec/argument_expansion.h"
#include "exec/engine_internal.h"
#include "exec/execution_engine.h"
#include "exec/host_interface.h"
#include "exec/line_budget.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "loader/script_model.h"
#include "platform/platform.h"

LineLogEntry g_line_log[LineLogSize] = {};
int g_line_log_next = 0;

namespace {

// When the message queue was last looked at between lines.
uint32_t g_last_message_check_tick = 0;

void LogLineAt(Line& line, uint32_t tick) {
    g_script.current_line = &line;
    if (!g_thread->list_lines)
        return;
    g_line_log[g_line_log_next] = LineLogEntry{&line, tick};
    if (++g_line_log_next == LineLogSize)
        g_line_log_next = 0;
}

}  // namespace

// Messages are looked at no more often than the thread's peek frequency, since each look is a
// system call; the rest of SetBatchLines is taken only here, between lines.
void RunLinePreamble(Line& line) {
    if (g_host.close_open_clipboard)
        g_host.close_open_clipboard();

    uint32_t now = platform::TickCount();
    if (now - g_last_message_check_tick > static_cast<uint32_t>(g_thread->peek_frequency)) {
        if (g_host.message_is_waiting()) {
            (void)g_host.pump_messages(-1, PumpMode::ReturnAfterMessages);
            now = platform::TickCount();
        }
        g_last_message_check_tick = now;
    }

    ThreadSettings& thread = *g_thread;
    if (!thread.interruptible && !thread.critical && g_thread_interrupt.line_count >= 0) {
        if (thread.uninterrupted_line_count > g_thread_interrupt.line_count)
            thread.interruptible = true;
        else
            ++thread.uninterrupted_line_count;
    }

    bool budget_spent = thread.lines_per_batch >= 0 && g_lines_executed >= static_cast<uint64_t>(thread.lines_per_batch);
    bool rest_due = thread.rest_interval >= 0 && now - g_last_rest_tick >= static_cast<uint32_t>(thread.rest_interval);
    if (budget_spent || rest_due) {
        (void)g_host.pump_messages(10, PumpMode::ReturnAfterMessages);
        ResetLineBudget();
        now = platform::TickCount();
    }

    if (g_thread->paused) {
        WaitWhileThreadPaused();
        now = platform::TickCount();
    }

    // The clock was read above (and again after anything that waits), so the log entry
    // takes that reading rather than a second system call per line.
    LogLineAt(line, now);
}

void LogLine(Line& line) { LogLineAt(line, platform::TickCount()); }

ResultCode ExpandLineArguments(Line& line, EvalToken* result_token) {
    LogLine(line);
    return PrepareArguments(line, result_token);
}

