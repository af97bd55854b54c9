// Running the auto-execute section and deciding what follows it.
#include "host/auto_execute.h"

#include "exec/execution_engine.h"
#include "host/host_services.h"
#include "host/lifecycle.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

void TakeDefaultsFrom(const ThreadSettings& section) {
    g_default_thread_settings = section;
    ClearPerThreadFields(g_default_thread_settings);
}

}  // namespace

bool RunAutoExecuteSection() {
    if (!TryAllocateThreadStack(g_load_settings.max_threads))
        return false;
    StartInterruptibilityTimer();

    ResultCode result = Ok;
    if (g_script.first_line) {
        // Settings the section makes in its first moments (SendMode, delays...) are meant for
        // every hotkey; an event that slipped in before them would run without them.
        g_thread->interruptible = false;
        g_thread->uninterruptible_duration = AutoExecuteUninterruptibleTime;
        g_thread->start_time = platform::TickCount();
        StartAutoExecuteTimer();
        g_script.auto_execute_running = true;
        ++g_running_thread_count;
        result = RunLines(g_script.first_line, ExecMode::UntilReturn);
        --g_running_thread_count;
        StopAutoExecuteTimer();
        g_script.auto_execute_running = false;
    }
    ReportUncaughtException();

    TakeDefaultsFrom(*g_thread);
    // The section's record becomes the idle thread's, which any event may interrupt.
    ClearPerThreadFields(*g_thread);
    if (g_error_level)
        (void)g_error_level->Assign("0");

    if (!g_script.IsResident())
        ExitApp(result == Fail ? ExitError : ExitExit);
    return true;
}

void OnAutoExecuteTimer() {
    StopAutoExecuteTimer();
    if (g_script.auto_execute_running && FirstThreadSettings())
        TakeDefaultsFrom(*FirstThreadSettings());
}
