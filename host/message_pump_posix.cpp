// The native build's message loop: there is no message queue, so waiting is sleeping in short
// steps while script timers are run when they fall due. This keeps Sleep and timers working
// for scripts run by the native console host.
#include "host/message_pump.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/script_timers.h"
#include "platform/platform.h"

namespace {

// The same granularity as the Win32 host's main timer.
constexpr int TimerStep = 10;

void SleepFor(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

bool AnyTimerDue() {
    uint32_t now = platform::TickCount();
    for (TimerEntry* timer = g_first_timer; timer; timer = timer->next)
        if (timer->enabled && now - timer->last_run >= static_cast<uint32_t>(timer->period))
            return true;
    return false;
}

}  // namespace

bool PumpMessages(int milliseconds, PumpMode mode) {
    if (g_host.close_open_clipboard)
        g_host.close_open_clipboard();
    if (milliseconds == SleepUnspecified)
        milliseconds = TimerStep;
    uint32_t start = platform::TickCount();
    bool thread_ran = false;
    for (;;) {
        if (g_message_loop_hooks.poll_joysticks)
            g_message_loop_hooks.poll_joysticks();
        if (g_enabled_timer_count > 0 && RunDueTimers())
            thread_ran = true;
        if (mode == PumpMode::WaitForMessages) {
            SleepFor(TimerStep);
            continue;
        }
        if (milliseconds <= 0) {
            if (milliseconds == 0)
                std::this_thread::yield();
            break;
        }
        uint32_t elapsed = platform::TickCount() - start;
        if (elapsed >= static_cast<uint32_t>(milliseconds))
            break;
        SleepFor(std::min<int>(TimerStep, milliseconds - static_cast<int>(elapsed)));
    }
    if (milliseconds >= 0)
        ResetLineBudget();
    return thread_ran;
}

bool MessageIsWaiting() { return g_enabled_timer_count > 0 && AnyTimerDue(); }
