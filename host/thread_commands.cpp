// Sleep, SendMode, Critical, Thread, Pause, Suspend and SetTimer.
#include "host/thread_commands.h"

#include <algorithm>
#include <climits>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "host/script_timers.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

bool Is(const char* text, const char* word) { return AsciiEqualIgnoringCase(text, word); }

}  // namespace

ResultCode RunSleepCommand(Line&) {
    int64_t duration = TextToInteger(g_arg_text[0]);
    // Any negative duration only processes what waits, and none may pass for the loop's own
    // unspecified duration.
    if (duration < 0)
        duration = -1;
    else if (duration > INT_MAX)
        duration = INT_MAX;
    PumpMessages(static_cast<int>(duration), PumpMode::ReturnAfterMessages);
    return Ok;
}

// SendMode: how later Send commands of the thread deliver keys. An unknown word leaves the
// mode as it was.
ResultCode RunSendModeCommand(Line&) {
    const char* word = g_arg_text[0];
    ThreadSettings& thread = *g_thread;
    if (Is(word, "Event"))
        thread.send_mode = SendMode::Event;
    else if (Is(word, "Input") || Is(word, "InputThenEvent"))
        thread.send_mode = SendMode::Input;
    else if (Is(word, "Play"))
        thread.send_mode = SendMode::Play;
    else if (Is(word, "InputThenPlay"))
        thread.send_mode = SendMode::InputThenPlay;
    return Ok;
}

ResultCode RunCriticalCommand(Line&) {
    const char* setting = g_arg_text[0];
    int64_t frequency;
    if (!*setting || Is(setting, "On"))
        frequency = CriticalPeekFrequency;
    else if (Is(setting, "Off"))
        frequency = 0;
    else
        frequency = TextToInteger(setting);

    ThreadSettings& thread = *g_thread;
    if (frequency != 0) {
        thread.critical = true;
        thread.interruptible = false;
        // A critical thread must not rest either: a rest would let events in.
        thread.lines_per_batch = -1;
        thread.rest_interval = -1;
        thread.peek_frequency = static_cast<int>(std::clamp<int64_t>(frequency, INT_MIN, INT_MAX));
    } else {
        thread.critical = false;
        thread.interruptible = true;
        thread.peek_frequency = NormalPeekFrequency;
    }
    return Ok;
}

ResultCode RunThreadCommand(Line&) {
    const char* subcommand = g_arg_text[0];
    const char* first = g_arg_text[1];
    const char* second = g_arg_text[2];
    if (Is(subcommand, "Priority")) {
        g_thread->priority = static_cast<int32_t>(TextToInteger(first));
    } else if (Is(subcommand, "Interrupt")) {
        if (*first)
            g_thread_interrupt.duration = static_cast<int>(TextToInteger(first));
        if (*second)
            g_thread_interrupt.line_count = static_cast<int>(TextToInteger(second));
    } else if (Is(subcommand, "NoTimers")) {
        g_thread->timers_allowed = *first && TextToInteger(first) == 0;
    }
    // Other words were refused when the script was loaded.
    return Ok;
}

ResultCode RunPauseCommand(Line& line) {
    const char* setting = g_arg_text[0];
    bool on_underlying = TextToInteger(g_arg_text[1]) == 1;
    ThreadSettings* underlying = UnderlyingThreadSettings();
    bool underlying_paused = underlying && underlying->paused;

    enum class Action { Pause, Resume } action;
    if (Is(setting, "On"))
        action = Action::Pause;
    else if (Is(setting, "Off"))
        action = Action::Resume;
    else if (!*setting || Is(setting, "Toggle"))
        action = underlying_paused ? Action::Resume : Action::Pause;
    else
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError);

    if (action == Action::Resume) {
        if (underlying_paused)
            SetThreadPaused(*underlying, PauseState::Running);
        return Ok;
    }
    // The current thread stops at its next line; the one it interrupted stays where it is.
    SetThreadPaused(on_underlying && underlying ? *underlying : *g_thread, PauseState::Paused);
    return Ok;
}

ResultCode RunSuspendCommand(Line& line) {
    const char* setting = g_arg_text[0];
    if (Is(setting, "On"))
        SetHotkeysSuspended(SuspendState::Suspended);
    else if (Is(setting, "Off"))
        SetHotkeysSuspended(SuspendState::Active);
    else if (!*setting || Is(setting, "Toggle"))
        SetHotkeysSuspended(g_hotkeys_suspended ? SuspendState::Active : SuspendState::Suspended);
    else if (!Is(setting, "Permit"))  // Permit only marks a label as exempt from suspension
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError);
    return Ok;
}

ResultCode RunSetTimerCommand(Line& line) {
    // A label named by constant text was found when the script was loaded.
    Label* label = reinterpret_cast<Label*>(line.attribute);
    if (!label) {
        const char* name = g_arg_text[0];
        label = *name ? g_script.LookupLabel(name) : g_thread->current_label;
        if (!label)
            return ReportError(&line, Message::TargetLabelMissing, Severity::RunTimeError);
    }

    const char* setting = g_arg_text[1];
    const char* priority = g_arg_text[2];
    TimerSwitch change = TimerSwitch::Enable;
    TimerUpdate update = TimerUpdate::Schedule;
    const char* period = "";
    if (Is(setting, "Off"))
        change = TimerSwitch::Disable;
    else if (!*setting)
        update = *priority ? TimerUpdate::PriorityOnly : TimerUpdate::Schedule;
    else if (IsNumber(setting, AllowNegative) == IntegerNumber)
        period = setting;
    else if (!Is(setting, "On"))
        return ReportError(&line, Message::Parameter2Invalid, Severity::RunTimeError);
    return SetScriptTimer(*label, period, priority, change, update);
}
