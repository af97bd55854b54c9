// Every error and warning the system shows goes through these routines: the line error, the
// load error, and the message texts and layouts of the dialogs and the /ErrorStdOut form.
#pragma once

#include <string>

#include "exec/messages.h"
#include "exec/result_code.h"
#include "loader/directives.h"

struct Line;

// What a report means for the script, and so how it is shown and what it returns.
enum class Severity {
    // Loading stops, or the running thread ends; the text is shown as it stands. Every load
    // error, and the run-time errors whose texts read the same as at load or, like the
    // clipboard's, never said more.
    Error,
    // A run-time error that ends the running thread, and the dialog says so: the reporter
    // adds "The current thread will exit." after the text (after a blank line when the text
    // has several lines, else after two blanks), inside Try to the exception's Message too.
    RunTimeError,
    // The dialog's first word is "Warning"; the script goes on.
    Warning,
    // The user chooses: Yes goes on, No stops the script.
    Continuable,
};

// Reports an error attached to `line` (the current line being loaded when null). Returns
// Fail for the two errors, Ok for a warning and ThreadExit for a continuable error whose
// user chose to go on; Fatal when the user chose to stop. A null extra text counts as empty.
ResultCode ReportError(Line* line, Message message, Severity severity, const char* extra = nullptr);
ResultCode ReportError(Line* line, const FormattedMessage& message, Severity severity, const char* extra = nullptr);
// A text that no row holds: one built at run time (a COM error's description). A null text
// counts as empty.
ResultCode ReportError(Line* line, const char* text, Severity severity, const char* extra = nullptr);

// A run-time error's text with the thread-exit sentence, as ReportError shows it, for the
// one dialog that shows such an error without a line (the InputBox beyond its limit).
std::string RunTimeErrorText(Message message);

// Reports an error while loading, before or without a current line. Always returns Fail. A
// null text reads "Unk".
ResultCode ReportLoadError(Message message, const char* extra = nullptr);
ResultCode ReportLoadError(const FormattedMessage& message, const char* extra = nullptr);
ResultCode ReportLoadError(const char* text, const char* extra = nullptr);

// Delivers one #Warn warning in `mode`: nothing when Off; otherwise the line "<file> (<line>)
// : ==> Warning: <message>" (and the extra text) goes to standard output (StdOut) or the
// debugger (OutputDebug, MsgBox), and MsgBox also shows it as a warning dialog. A null
// `line` means the line being loaded.
void ReportWarning(WarnMode mode, Message message, const char* extra, Line* line);

// Set once the script has allowed the main window to be shown: error dialogs then list up to
// seven lines before and after the failing one, since the user can look at the script anyway.
extern bool g_main_window_allowed;
