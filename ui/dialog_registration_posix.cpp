// Natively only MsgBox runs (through the platform's message box); the other dialog and
// status-window commands stay refused as needing Windows.
#include "exec/command_dispatch.h"
#include "loader/command_table.h"
#include "ui/dialog_commands.h"

void RegisterDialogRoutines() { SetCommandRoutine(ActionMsgBox, RunMsgBox); }
