// Script timers: SetTimer's bookkeeping and the walk that runs the due timers.
#include "host/script_timers.h"

#include "exec/eval_value.h"
#include "exec/execution_engine.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "host/host_services.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "platform/platform.h"

// Keeps the script's timers in a linked list and runs the due ones as pseudo-threads.
// SetScriptTimer finds or appends a label's record and changes its state, and RunDueTimers walks
// the list, wrapping all the labels it runs in a single BeginEventThread and EndEventThread pair.
// The enabled count changes only through Enable and Disable, which also start and stop the main
// timer, until ForgetTimers clears it.
TimerEntry* g_first_timer = nullptr;
int g_timer_count = 0;
int g_enabled_timer_count = 0;

namespace {

TimerEntry* g_last_timer = nullptr;

TimerEntry* CreateTimer(Label& label) {
    auto* timer = static_cast<TimerEntry*>(g_script.arena.Allocate(sizeof(TimerEntry)));
    if (!timer)
        return nullptr;
    *timer = TimerEntry{&label, DefaultTimerPeriod, platform::TickCount(), 0, 0, false, false, nullptr};
    if (g_last_timer)
        g_last_timer->next = timer;
    else
        g_first_timer = timer;
    g_last_timer = timer;
    ++g_timer_count;
    return timer;
}

void Enable(TimerEntry& timer) {
    // Repeated calls must not count the same timer twice.
    if (timer.enabled)
        return;
    timer.enabled = true;
    ++g_enabled_timer_count;
    StartMainTimer();
}

void Disable(TimerEntry& timer) {
    if (!timer.enabled)
        return;
    timer.enabled = false;
    --g_enabled_timer_count;
    StopMainTimerIfUnneeded();
}

bool BeginsWithMinus(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return *text == '-';
}

}  // namespace

TimerEntry* FindTimer(const Label* label) {
    for (TimerEntry* timer = g_first_timer; timer; timer = timer->next)
        if (timer->label == label)
            return timer;
    return nullptr;
}

ResultCode SetScriptTimer(Label& label, const char* period_text, const char* priority_text, TimerSwitch change,
                          TimerUpdate update) {
    TimerEntry* timer = FindTimer(&label);
    if (!timer) {
        timer = CreateTimer(label);
        if (!timer)
            return ReportError(g_script.current_line, Message::OutOfMemory, Severity::Error);
    }
    if (change == TimerSwitch::Disable)
        Disable(*timer);
    else if (update == TimerUpdate::Schedule)
        Enable(*timer);

    if (*period_text) {
        // Read as 64 bits and cut to 32, so that a period written too large wraps instead of
        // saturating.
        int64_t period = TextToInteger(period_text);
        timer->run_once = BeginsWithMinus(period_text);
        if (timer->run_once)
            period = -period;
        timer->period = static_cast<int32_t>(period);
    }
    if (*priority_text)
        timer->priority = static_cast<int32_t>(TextToInteger(priority_text));
    if (update == TimerUpdate::Schedule)
        timer->last_run = platform::TickCount();
    return Ok;
}

bool RunDueTimers() {
    if (g_paused_thread_count > 0 || !g_thread->timers_allowed || g_running_thread_count >= g_load_settings.max_threads ||
        !MayInterrupt())
        return false;

    InterruptedThread saved;
    bool launched = false;
    for (TimerEntry* timer = g_first_timer; timer; timer = timer->next) {
        if (!timer->enabled || timer->running_threads || timer->priority < g_thread->priority)
            continue;
        uint32_t now = platform::TickCount();
        // Unsigned subtraction survives the tick counter's wrap: last run at 4294967290 and now at
        // 244 gives 250, which is due for a period of 250.
        if (now - timer->last_run < static_cast<uint32_t>(timer->period))
            continue;
        // The timers launched in one walk share one settings record: each starts afresh from
        // the defaults, and the interrupted thread is restored once, after the last.
        if (!BeginEventThread(saved, launched ? StackMove::Reuse : StackMove::Push, timer->priority,
                              Uninterruptibility::Apply, timer->label->target_line))
            break;
        launched = true;
        // Uses the tick from before the label ran, so the label's own running time counts towards
        // the next period.
        timer->last_run = now;
        // Disabled before the label runs, so a SetTimer inside the label can enable it again and
        // have that last.
        if (timer->run_once)
            Disable(*timer);
        // The label may pump messages and re-enter this walk; the non-zero count makes the nested
        // walk skip this timer.
        ++timer->running_threads;
        (void)RunLabel(*timer->label);  // a failure has been reported and ends only this thread
        --timer->running_threads;
    }
    // Only the first launch pushed a record, so one call undoes the whole walk; without a launch
    // `saved` was never filled.
    if (launched)
        EndEventThread(saved);
    return launched;
}

void ForgetTimers() {
    g_first_timer = g_last_timer = nullptr;
    g_timer_count = 0;
    g_enabled_timer_count = 0;
}
