// Script timers (SetTimer): the list of TimerEntry records, how SetTimer changes one, and the
// walk that launches the due ones as pseudo-threads whenever the message loop runs.
#pragma once

#include <cstdint>

#include "exec/result_code.h"

struct Label;

// One per label, allocated from the load arena on the first SetTimer for the label and never
// freed; Off only disables it. Kept in creation order.
struct TimerEntry {
    Label* label;
    int32_t period;     // milliseconds
    uint32_t last_run;  // tick of creation, re-arming or the last launch
    int32_t priority;
    uint8_t running_threads;
    bool enabled;
    bool run_once;  // the period was given negative: disabled when it is launched
    TimerEntry* next;
};

constexpr int32_t DefaultTimerPeriod = 250;

extern TimerEntry* g_first_timer;
extern int g_timer_count;
extern int g_enabled_timer_count;

// The timer of `label`, or null.
TimerEntry* FindTimer(const Label* label);

enum class TimerSwitch { Enable, Disable };
enum class TimerUpdate {
    Schedule,      // the period and priority texts apply, and the schedule restarts now
    PriorityOnly,  // only the priority changes; a disabled timer stays disabled
};
// Finds or creates the timer of `label` and applies SetTimer's changes: enabling or
// disabling it (the 10 ms main timer follows), a non-empty `period_text` (decimal or 0x
// hexadecimal, a leading minus meaning run once) and a non-empty `priority_text`. Fail after
// reporting "Out of memory." when the timer cannot be created.
[[nodiscard]] ResultCode SetScriptTimer(Label& label, const char* period_text, const char* priority_text,
                                        TimerSwitch change, TimerUpdate update);

// Launches every due timer, all in one interruption of the current thread, unless a thread is
// paused, the current thread forbids timers or may not be interrupted, or #MaxThreads threads
// run. A timer is skipped while its label still runs or while the current thread's priority
// is above its own. Returns true if any timer ran.
bool RunDueTimers();

// Forgets every timer (the records stay in the arena); for tests that start afresh.
void ForgetTimers();
