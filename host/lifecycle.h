// Every way out of the process: ExitApp with its reason, the OnExit subroutine, the critical
// error, the final exit, and Reload.
#pragma once

#include "loader/script_model.h"

// Begins an exit. A non-null, non-empty `message` is a critical error: it is shown and the
// process ends with code 2 without running OnExit. Returns only when an OnExit subroutine ran
// and did not exit itself; the caller's thread then goes on. A non-null empty message asks for
// the process to end even after OnExit has run.
void ExitApp(ExitReason reason, const char* message = nullptr, int exit_code = 0);

// Ends the process without running OnExit: releases the objects held by variables (unless the
// exit code is 2), destroys the main window as the program's own act, and exits.
[[noreturn]] void EndProcess(int exit_code);

// Starts a new copy of the executable with "/restart"; the new copy asks this one to exit once
// it has loaded. With `show_errors` Yes the launch reports its own failure as Run does (a
// run-time error: Fail); with No a failure shows "The script could not be reloaded.".
enum class ShowErrors { No, Yes };
ResultCode Reload(ShowErrors show_errors);
