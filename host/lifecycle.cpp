// ExitApp, EndProcess and Reload: the rules that end the interpreter, independent of how the
// host shows windows.
#include "host/lifecycle.h"
#include "objects/object_model.h"

#include "exec/execution_engine.h"
#include "exec/messages.h"
#include "host/host_services.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "platform/platform.h"

namespace {

// The OnExit subroutine runs as a pseudo-thread of its own, which may cancel the exit by
// returning. Nothing may interrupt it: an event thread that ended the script again would
// find it half torn down.
ResultCode RunOnExitSubroutine() {
    InterruptedThread saved;
    if (!BeginEventThread(saved, StackMove::Push, 0, Uninterruptibility::Skip, g_script.on_exit_label->target_line))
        return Fail;
    bool interruption_was_allowed = g_interruption_allowed;
    g_interruption_allowed = false;
    g_script.on_exit_running = true;
    ResultCode result = RunLabel(*g_script.on_exit_label);
    if (result == Fail)
        return Fail;
    g_script.on_exit_running = false;
    EndEventThread(saved);
    g_interruption_allowed = interruption_was_allowed;
    return Ok;
}

}  // namespace

void ExitApp(ExitReason reason, const char* message, int exit_code) {
    g_script.exit_reason = reason;

    if (message && *message) {
        ShowCriticalError(message);
        DestroyMainWindowByProgram();
        FinalExit(2);
    }

    if (!g_script.on_exit_label || g_script.on_exit_running) {
        g_interruption_allowed = false;
        g_thread->paused = false;
        EndProcess(exit_code);
    }

    if (RunOnExitSubroutine() == Fail)
        EndProcess(exit_code);
    if (message)  // given but empty: end even though OnExit ran
        EndProcess(exit_code);
}

void EndProcess(int exit_code) {
    // Objects held by variables are released here, except on the error exit (code 2), so
    // that their __Delete methods run; the object layer supplies that release.
    if (exit_code != 2)
        ReleaseObjectsOfVariables();
    DestroyMainWindowByProgram();
    FinalExit(exit_code);
}

ResultCode Reload(ShowErrors show_errors) {
    if (show_errors == ShowErrors::Yes)
        return StartProgramAsRun(g_script.quoted_executable_path, "/restart", g_initial_working_directory);
    if (!TryStartProgram(g_script.quoted_executable_path, "/restart", g_initial_working_directory))
        platform::ShowMessageBox(MessageText(Message::ReloadFailed), g_script.file_name,
                                 platform::MessageBoxOk | platform::MessageBoxSetForeground);
    return Ok;
}
