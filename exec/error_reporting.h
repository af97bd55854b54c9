// Every error and warning the system shows goes through these routines: the line error, the
// load error, and the message texts and layouts of the dialogs and the /ErrorStdOut form.
#pragma once

#include "exec/result_code.h"
#include "loader/directives.h"

struct Line;

// Reports an error attached to `line`. `kind` is Fail (an error), Ok (a warning) or
// ThreadExit (a continuable error offering Yes/No). Returns the kind, or Fatal when the user
// chose to stop. Null message or extra texts count as empty.
ResultCode ReportError(Line* line, const char* message, ResultCode kind = Fail, const char* extra = nullptr);

// Reports an error while loading, before or without a current line. Always returns Fail.
ResultCode ReportLoadError(const char* message, const char* extra = nullptr);

// Delivers one #Warn warning in `mode`: nothing when Off; otherwise the line "<file> (<line>)
// : ==> Warning: <message>" (and the extra text) goes to standard output (StdOut) or the
// debugger (OutputDebug, MsgBox), and MsgBox also shows it as a warning dialog. A null
// `line` means the line being loaded.
void ReportWarning(WarnMode mode, const char* message, const char* extra, Line* line);

// Set once the script has allowed the main window to be shown: error dialogs then list up to
// seven lines before and after the failing one, since the user can look at the script anyway.
extern bool g_main_window_allowed;
