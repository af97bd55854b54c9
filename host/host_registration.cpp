// Registering the built-in function table and the host's commands.
#include "host/host_registration.h"

#include "exec/command_dispatch.h"
#include "host/diagnostic_views.h"
#include "host/lifecycle_commands.h"
#include "host/thread_commands.h"
#include "input/input_registration.h"
#include "input/send_registration.h"
#include "lib/clipboard.h"
#include "lib/file_commands.h"
#include "lib/memory_functions.h"
#include "lib/run_routines.h"
#include "lib/system_commands.h"
#include "lib/text_library.h"
#include "loader/command_table.h"
#include "objects/com_registration.h"
#include "objects/object_model.h"
#include "ui/dialog_commands.h"
#include "ui/menus.h"
#include "windows/window_settings.h"

void RegisterHostRoutines() {
    InstallBuiltInFunctionTables(AllBuiltInFunctionTables());
    RegisterObjectModel();
    RegisterTextLibrary();
    RegisterFileRoutines();
    RegisterDialogRoutines();
    RegisterMemoryAndDllRoutines();
    RegisterRunRoutines();
    SetCommandRoutine(ActionSleep, RunSleepCommand);
    SetCommandRoutine(ActionSendMode, RunSendModeCommand);
    SetCommandRoutine(ActionCritical, RunCriticalCommand);
    SetCommandRoutine(ActionThread, RunThreadCommand);
    SetCommandRoutine(ActionPause, RunPauseCommand);
    SetCommandRoutine(ActionSuspend, RunSuspendCommand);
    SetCommandRoutine(ActionSetTimer, RunSetTimerCommand);
    SetCommandRoutine(ActionOnExit, RunOnExitCommand);
    SetCommandRoutine(ActionReload, RunReloadCommand);
    RegisterMenuRoutines();
    RegisterWindowRoutines();
    RegisterInputRoutines();
    RegisterSendRoutines();
    RegisterDiagnosticViewRoutines();
    // System services: the clipboard, environment, drives, sound, metrics and COM.
    RegisterClipboardRoutines();
    RegisterComRoutines();
    RegisterSystemRoutines();
}
