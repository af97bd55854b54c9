// OnExit and Reload.
#include "host/lifecycle_commands.h"

#include "exec/argument_expansion.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "host/lifecycle.h"
#include "loader/script_model.h"

ResultCode RunOnExitCommand(Line& line) {
    // A label named by constant text was found when the script was loaded.
    Label* label = reinterpret_cast<Label*>(line.attribute);
    if (!label && *g_arg_text[0]) {
        label = g_script.LookupLabel(g_arg_text[0]);
        if (!label)
            return ReportError(&line, Message::TargetLabelMissing, Severity::RunTimeError);
    }
    g_script.on_exit_label = label;
    return Ok;
}

ResultCode RunReloadCommand(Line&) {
    // Started as Run starts a program, so that a failure shows the launch's own error (which
    // program, and the system's reason) as a run-time error of this line.
    return Reload(ShowErrors::Yes);
}
