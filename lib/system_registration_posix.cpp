// Natively only the environment and OutputDebug exist; the host refuses the drive, sound and
// metric commands as needing Windows, and EnvUpdate, which has no windows to tell, says so too.
#include "exec/command_dispatch.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "lib/system_commands.h"
#include "loader/command_table.h"

namespace {

ResultCode RefuseEnvUpdate(Line& line) {
    return ReportError(&line, Message::CommandNeedsWindows, Severity::RunTimeError, CommandName(line.action_type));
}

}  // namespace

void RegisterSystemRoutines() {
    SetCommandRoutine(ActionEnvGet, RunEnvGet);
    SetCommandRoutine(ActionEnvSet, RunEnvSet);
    SetCommandRoutine(ActionEnvUpdate, RefuseEnvUpdate);
    SetCommandRoutine(ActionOutputDebug, RunOutputDebug);
}
