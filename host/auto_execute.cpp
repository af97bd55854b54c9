// Running the auto-execute section and deciding what follows it.
#include "host/auto_execute.h"

#include "exec/execution_engine.h"
#include "host/lifecycle.h"
#include "loader/script_model.h"

bool RunAutoExecuteSection() {
    ResultCode result = Ok;
    if (g_script.first_line) {
        g_script.auto_execute_running = true;
        result = RunLines(g_script.first_line, ExecMode::UntilReturn);
        g_script.auto_execute_running = false;
    }
    if (!g_script.IsResident())
        ExitApp(result == Fail ? ExitError : ExitExit);
    return true;
}
