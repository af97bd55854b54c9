// The start-up steps shared by the Win32 host and the native console host.
#include "host/startup.h"

#include <utility>

#include "host/auto_execute.h"
#include "exec/thread_settings.h"
#include "loader/script_model.h"
#include "vars/script_parameters.h"
#include "vars/variable.h"

bool TryApplyCommandLine(CommandLine command_line) {
    g_script.restart_flag = command_line.restart;
    g_script.force_flag = command_line.force;
    if (command_line.error_to_stdout)
        g_script.error_to_stdout = true;
    g_script_parameters = std::move(command_line.parameters);
    return CreateScriptParameterVariables();
}

void ResetThreadDefaults() {
    ResetThreadSettings(*g_thread, g_script.legacy_dialect);
    g_default_thread_settings = *g_thread;
}

bool TryStartAutoExecute() {
    g_script.ready_to_execute = true;
    // Every read of the clipboard variable must go to the system clipboard.
    if (!PrepareClipboardVariable())
        return false;
    return RunAutoExecuteSection();
}
