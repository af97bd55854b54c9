// The pseudo-thread protocol: interruptibility, the launch gates, and the begin and end of
// every event thread. The host shows the states (tray icon, menu) and runs the loop a paused
// thread waits in.
#include "exec/pseudo_threads.h"

#include <cstdio>
#include <cstring>

#include "exec/exceptions.h"
#include "exec/execution_engine.h"
#include "exec/function_call.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "exec/host_interface.h"
#include "exec/line_budget.h"
#include "exec/thread_settings.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/variable.h"

int g_running_thread_count = 0;
int g_paused_thread_count = 0;
bool g_hotkeys_suspended = false;
bool g_interruption_allowed = true;
bool g_popup_menu_showing = false;
ThreadInterruptSettings g_thread_interrupt;
EventNames g_event_names;

namespace {

void RefreshTrayIcon() {
    if (g_host.refresh_tray_icon)
        g_host.refresh_tray_icon();
}

void SaveErrorLevel(char (&buffer)[128]) {
    buffer[0] = '\0';
    if (!g_error_level)
        return;
    Variable* target = g_error_level->Target();
    if (target->kind != KindOrdinary)
        return;
    strncat(buffer, target->Contents(), sizeof buffer - 1);
}

void RestoreErrorLevel(const char* text) {
    // Nothing to report here: an assignment of at most 127 characters cannot reach #MaxMem,
    // and the interrupted thread is owed its value even if it could not be stored.
    if (g_error_level)
        (void)g_error_level->Assign(text);
}

// Dialogs let the user browse folders, which moves the process's current directory; the
// script's working directory (A_WorkingDir) is what every thread must start from.
void RestoreWorkingDirectory() {
    if (g_working_directory[0] && platform::CurrentDirectory() != g_working_directory)
        (void)platform::TrySetCurrentDirectory(g_working_directory);
}

void InitialiseThread(int32_t priority, Uninterruptibility uninterruptibility, const Line* first_line) {
    *g_thread = g_default_thread_settings;
    g_thread->priority = priority;
    g_thread->start_time = platform::TickCount();
    RefreshTrayIcon();
    ResetLineBudget();
    RestoreWorkingDirectory();
    if (uninterruptibility == Uninterruptibility::Skip)
        return;
    if (first_line && first_line->action_type == ActionCritical) {
        // The label asked to be critical: it must be so before any event can slip in between
        // its start and its first line.
        g_thread->critical = true;
        g_thread->lines_per_batch = -1;
        g_thread->rest_interval = -1;
    }
    if ((g_thread_interrupt.duration != 0 && g_thread_interrupt.line_count != 0) || g_thread->critical) {
        g_thread->interruptible = false;
        if (!g_thread->critical)
            g_thread->uninterruptible_duration = g_thread_interrupt.duration;
    }
}

}  // namespace

bool MayInterrupt() {
    if (!g_interruption_allowed || g_popup_menu_showing)
        return false;
    ThreadSettings& thread = *g_thread;
    if (!thread.interruptible && !thread.critical && thread.uninterruptible_duration >= 0 &&
        platform::TickCount() - thread.start_time >= static_cast<uint32_t>(thread.uninterruptible_duration))
        thread.interruptible = true;
    return thread.interruptible;
}

void RecordHotkeyLaunch(const char* name) {
    g_event_names.prior_hotkey = g_event_names.this_hotkey;
    g_event_names.prior_hotkey_tick = g_event_names.this_hotkey_tick;
    g_event_names.this_hotkey = name ? name : "";
    g_event_names.this_hotkey_tick = platform::TickCount();
}

void RecordMenuLaunch(const char* menu, const char* item) {
    snprintf(g_event_names.this_menu, sizeof g_event_names.this_menu, "%s", menu ? menu : "");
    snprintf(g_event_names.this_menu_item, sizeof g_event_names.this_menu_item, "%s", item ? item : "");
}

// --- Launch gates ---

bool IsExemptFromThreadLimit(const Line* first_line, LimitExemption exemption) {
    if (!first_line)
        return false;
    switch (first_line->action_type) {
    case ActionExitApp:
    case ActionReload: return true;
    case ActionPause:
    case ActionEdit:
    case ActionKeyHistory:
    case ActionListLines:
    case ActionListVars:
    case ActionListHotkeys: return exemption == LimitExemption::Event;
    default: return false;
    }
}

bool ThreadLimitAllows(const Line* first_line, LimitExemption exemption) {
    int limit = g_load_settings.max_threads;
    if (IsExemptFromThreadLimit(first_line, exemption))
        limit += 2;
    return g_running_thread_count < limit;
}

LaunchVerdict CheckLaunchGates(const LaunchRequest& request) {
    if (!ThreadLimitAllows(request.first_line))
        return LaunchVerdict::Discard;
    if (request.variant_max_threads > 0 && request.variant_running_threads >= request.variant_max_threads &&
        !IsExemptFromThreadLimit(request.first_line))
        return request.variant_buffers ? LaunchVerdict::Buffer : LaunchVerdict::Discard;
    if (request.label_already_running)
        return LaunchVerdict::Discard;
    if (request.priority < g_thread->priority)
        return LaunchVerdict::Discard;
    return LaunchVerdict::Launch;
}

// --- Beginning and ending a thread ---

bool BeginEventThread(InterruptedThread& saved, StackMove move, int32_t priority, Uninterruptibility uninterruptibility,
                      const Line* first_line) {
    if (move == StackMove::Push) {
        if (!ThreadStackHasRoom())
            return false;
        SaveErrorLevel(saved.error_level);
        saved.expansion_buffer = DetachExpansionBuffer();
        memcpy(saved.arg_text, g_arg_text, sizeof saved.arg_text);
        memcpy(saved.arg_variable, g_arg_variable, sizeof saved.arg_variable);
        saved.current_line = g_script.current_line;
        saved.function_result = g_function_result;
        g_thread->current_function = g_current_function;
        (void)PushThreadSettings();
        ++g_running_thread_count;
        // A label runs in no function's scope, and a Return in it ends only the label.
        g_current_function = nullptr;
        g_function_result = nullptr;
    }
    InitialiseThread(priority, uninterruptibility, first_line);
    return true;
}

void ReportUncaughtException() {
    if (!g_thread->thrown_value)
        return;
    // The report must be shown, not raised again inside the Try the thread ended in.
    g_thread->in_try = false;
    ReportError(g_thread->throwing_line ? g_thread->throwing_line : g_script.current_line,
                Message::UnhandledException, Severity::Error);
    ReleaseThrownValue(*g_thread);
    g_thread->thrown_value = nullptr;
    g_thread->expression.exception_pending = false;
}

void EndEventThread(InterruptedThread& saved) {
    ReportUncaughtException();
    if (g_host.release_gui_references)
        g_host.release_gui_references(*g_thread);
    --g_running_thread_count;
    PopThreadSettings();
    g_current_function = g_thread->current_function;
    g_function_result = saved.function_result;
    g_script.current_line = saved.current_line;
    memcpy(g_arg_text, saved.arg_text, sizeof saved.arg_text);
    memcpy(g_arg_variable, saved.arg_variable, sizeof saved.arg_variable);
    ReattachExpansionBuffer(saved.expansion_buffer);
    RestoreErrorLevel(saved.error_level);
    RefreshTrayIcon();
}

LaunchVerdict LaunchEventThread(Label& label, const LaunchRequest& request, EventSettingsApplier apply_event,
                                const void* event) {
    LaunchVerdict verdict = CheckLaunchGates(request);
    if (verdict != LaunchVerdict::Launch)
        return verdict;
    InterruptedThread saved;
    if (!BeginEventThread(saved, StackMove::Push, request.priority, Uninterruptibility::Apply, request.first_line))
        return LaunchVerdict::Discard;
    if (apply_event)
        apply_event(*g_thread, event);
    (void)RunLabel(label);  // a failure has been reported; it ends only this thread
    EndEventThread(saved);
    return LaunchVerdict::Launch;
}

// --- Pause and Suspend ---

void SetThreadPaused(ThreadSettings& thread, PauseState state) {
    bool paused = state == PauseState::Paused;
    if (thread.paused != paused) {
        thread.paused = paused;
        g_paused_thread_count += paused ? 1 : -1;
    }
    RefreshTrayIcon();
}

void WaitWhileThreadPaused() {
    while (g_thread->paused)
        g_host.pump_messages(SleepUnspecified, PumpMode::ReturnAfterMessages);
}

void SetHotkeysSuspended(SuspendState state) {
    bool suspend = state == SuspendState::Suspended;
    if (g_hotkeys_suspended != suspend) {
        g_hotkeys_suspended = suspend;
        if (g_host.suspend_hotkeys)
            g_host.suspend_hotkeys(suspend);
    }
    RefreshTrayIcon();
    if (g_host.show_suspended_in_menu)
        g_host.show_suspended_in_menu(suspend);
}
