// The execution engine's line walk and its control-flow commands.
#include "exec/execution_engine.h"

#include "host/error_reporting.h"
#include "host/lifecycle.h"
#include "loader/command_table.h"
#include "loader/script_model.h"

namespace {

// Exit ends the thread in a resident script and the whole program otherwise.
ResultCode RunExit(Line* line) {
    (void)line;
    if (g_script.IsResident())
        return ThreadExit;
    ExitApp(ExitExit);
    return ThreadExit;  // OnExit cancelled the exit: the thread still ends
}

}  // namespace

ResultCode RunLines(Line* start, ExecMode mode) {
    for (Line* line = start; line; line = line->next_line) {
        g_script.current_line = line;
        ResultCode result;
        switch (line->action_type) {
        case ActionExit:
            result = RunExit(line);
            break;
        case ActionExitApp:
            ExitApp(ExitExit);
            result = ThreadExit;
            break;
        default:
            // Only commands with an implementation are ever loaded; reaching this is a bug.
            return ReportError(line, "This command is not available.");
        }
        if (result != Ok)
            return result;
        if (mode == ExecMode::OnlyOneLine)
            return Ok;
    }
    return Ok;
}
