// Natively only the environment and OutputDebug exist; the host refuses the drive, sound and
// metric commands as needing Windows.
#include "exec/command_dispatch.h"
#include "lib/system_commands.h"
#include "loader/command_table.h"

void RegisterSystemRoutines() {
    SetCommandRoutine(ActionEnvGet, RunEnvGet);
    SetCommandRoutine(ActionEnvSet, RunEnvSet);
    SetCommandRoutine(ActionOutputDebug, RunOutputDebug);
}
