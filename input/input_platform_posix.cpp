// Natively there is no keyboard hook, no registration and no key state to read: hotkeys are
// parsed and listed but never fire, and the key-state commands say they need Windows.
#include "exec/command_dispatch.h"
#include "host/error_reporting.h"
#include "host/messages.h"
#include "input/hotkey_platform.h"
#include "input/key_queries.h"
#include "loader/command_table.h"

namespace {

ResultCode NeedsWindows(Line& line) { return ReportError(&line, engine_messages::CommandNeedsWindows); }

}  // namespace

void InstallHotkeyPlatform() {}

void RegisterKeyStateRoutines() {
    SetCommandRoutine(ActionGetKeyState, NeedsWindows);
    SetCommandRoutine(ActionKeyWait, NeedsWindows);
}
