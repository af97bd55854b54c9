// OnExit and Reload.
#include "host/lifecycle_commands.h"

#include "exec/argument_expansion.h"
#include "host/error_reporting.h"
#include "host/messages.h"
#include "host/lifecycle.h"
#include "loader/script_model.h"

ResultCode RunOnExitCommand(Line& line) {
    // A label named by constant text was found when the script was loaded.
    Label* label = reinterpret_cast<Label*>(line.attribute);
    if (!label && *g_arg_text[0]) {
        label = g_script.LookupLabel(g_arg_text[0]);
        if (!label)
            return ReportError(&line, host_messages::TargetLabelMissing);
    }
    g_script.on_exit_label = label;
    return Ok;
}

ResultCode RunReloadCommand(Line&) {
    // The program is started directly, which shows no error of its own, so the failure is
    // reported here as the tray menu's Reload reports it.
    Reload(ShowErrors::No);
    return Ok;
}
