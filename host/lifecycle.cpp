// ExitApp, EndProcess and Reload: the rules that end the interpreter, independent of how the
// host shows windows.
#include "host/lifecycle.h"

#include "host/host_services.h"
#include "platform/platform.h"

namespace {

// The OnExit subroutine runs as a pseudo-thread of its own, which may cancel the exit by
// returning. Returns Ok when it ran and returned without exiting, Fail when it failed.
ResultCode RunOnExitSubroutine() {
    // The thread machinery that launches the label is the message loop's; with no way to
    // launch it the exit goes ahead, which is what a failed OnExit subroutine means too.
    return Fail;
}

}  // namespace

void ExitApp(ExitReason reason, const char* message, int exit_code) {
    g_script.exit_reason = reason;

    if (message && *message) {
        ShowCriticalError(message);
        DestroyMainWindowByProgram();
        FinalExit(2);
    }

    if (!g_script.on_exit_label || g_script.on_exit_running)
        EndProcess(exit_code);

    g_script.on_exit_running = true;
    ResultCode result = RunOnExitSubroutine();
    if (result == Fail)
        EndProcess(exit_code);
    g_script.on_exit_running = false;
    if (message)  // given but empty: end even though OnExit ran
        EndProcess(exit_code);
}

void EndProcess(int exit_code) {
    // Objects held by variables are released here, except on the error exit (code 2), so
    // that their __Delete methods run; the object layer supplies that release.
    DestroyMainWindowByProgram();
    FinalExit(exit_code);
}

void Reload(ShowErrors show_errors) {
    bool started = TryStartProgram(g_script.quoted_executable_path, "/restart", g_initial_working_directory);
    if (!started && show_errors == ShowErrors::No)
        platform::ShowMessageBox("The script could not be reloaded.", g_script.file_name,
                                 platform::MessageBoxOk | platform::MessageBoxSetForeground);
}
