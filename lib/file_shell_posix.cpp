// Natively there is no shell, recycle bin, version resource or program resource: the commands
// that need them are refused with a message that says so, never skipped as if they had worked.
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "lib/file_routines.h"
#include "loader/command_table.h"
#include "loader/script_model.h"

namespace {

ResultCode RefuseWithoutWindows(Line& line) {
    return ReportError(&line, Message::CommandNeedsWindows, Severity::RunTimeError, CommandName(line.action_type));
}

}  // namespace

ResultCode RunFileRecycle(Line& line) { return RefuseWithoutWindows(line); }
ResultCode RunFileRecycleEmpty(Line& line) { return RefuseWithoutWindows(line); }
ResultCode RunFileGetVersion(Line& line) { return RefuseWithoutWindows(line); }
ResultCode RunFileGetShortcut(Line& line) { return RefuseWithoutWindows(line); }
ResultCode RunFileCreateShortcut(Line& line) { return RefuseWithoutWindows(line); }
ResultCode RunFileInstall(Line& line) { return RefuseWithoutWindows(line); }
