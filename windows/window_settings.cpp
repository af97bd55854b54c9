// The thread settings of window automation: SetTitleMatchMode, DetectHiddenWindows,
// DetectHiddenText, SetWinDelay and SetControlDelay. They only change the thread's record, so
// they run on every platform.
#include "windows/window_settings.h"

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"

namespace {

// "On" or "Off"; any other word changes nothing.
void SetOnOff(bool& setting, const char* word) {
    if (AsciiEqualIgnoringCase(word, "On"))
        setting = true;
    else if (AsciiEqualIgnoringCase(word, "Off"))
        setting = false;
}

int DelayOf(const char* text) {
    int64_t delay = TextToInteger(text);
    if (delay > INT32_MAX)
        return INT32_MAX;
    if (delay < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(delay);
}

}  // namespace

// SetTitleMatchMode, 1|2|3|RegEx|Fast|Slow
ResultCode RunSetTitleMatchMode(Line& line) {
    const char* word = g_arg_text[0];
    ThreadSettings& thread = *g_thread;
    if (AsciiEqualIgnoringCase(word, "1") || AsciiEqualIgnoringCase(word, "2") || AsciiEqualIgnoringCase(word, "3"))
        thread.title_match_mode = word[0] - '0';
    else if (AsciiEqualIgnoringCase(word, "RegEx"))
        thread.title_match_mode = 4;
    else if (AsciiEqualIgnoringCase(word, "Fast"))
        thread.fast_title_match = true;
    else if (AsciiEqualIgnoringCase(word, "Slow"))
        thread.fast_title_match = false;
    else
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError);
    return Ok;
}

ResultCode RunDetectHiddenWindows(Line&) {
    SetOnOff(g_thread->detect_hidden_windows, g_arg_text[0]);
    return Ok;
}

ResultCode RunDetectHiddenText(Line&) {
    SetOnOff(g_thread->detect_hidden_text, g_arg_text[0]);
    return Ok;
}

ResultCode RunSetWinDelay(Line&) {
    g_thread->window_delay = DelayOf(g_arg_text[0]);
    return Ok;
}

ResultCode RunSetControlDelay(Line&) {
    g_thread->control_delay = DelayOf(g_arg_text[0]);
    return Ok;
}

void RegisterWindowSettingRoutines() {
    SetCommandRoutine(ActionSetTitleMatchMode, RunSetTitleMatchMode);
    SetCommandRoutine(ActionDetectHiddenWindows, RunDetectHiddenWindows);
    SetCommandRoutine(ActionDetectHiddenText, RunDetectHiddenText);
    SetCommandRoutine(ActionSetWinDelay, RunSetWinDelay);
    SetCommandRoutine(ActionSetControlDelay, RunSetControlDelay);
}
