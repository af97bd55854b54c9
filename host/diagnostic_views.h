// The diagnostic views the main window shows (lines most recently executed, variables,
// hotkeys, key history), as the code that opens the window sees them: which view, who asked,
// and the builders that write each view's text.
#pragma once

#include <string>

enum class DiagnosticView { None = 0, Lines = 1, Variables = 2, Hotkeys = 3, KeyHistory = 4, Refresh = 5 };

// A request from the main or tray menu is refused when the script did not allow the main
// window; one from a script command (ListLines, ListVars, ...) is always served.
enum class ViewRequest { FromMenu, FromCommand };

// Shows the main window with `view` (Refresh: the view shown last; None: the lines view unless
// another was shown before). Without a main window (the native build) it does nothing.
void ShowMainWindowView(DiagnosticView view, ViewRequest request);

// The code that owns a view's content installs the builder of its text. A view without a
// builder shows an empty text box.
using ViewTextBuilder = std::string (*)();
void SetViewTextBuilder(DiagnosticView view, ViewTextBuilder builder);
// The view's text, cut to what the text box takes (65,535 characters).
std::string BuildViewText(DiagnosticView view);

// --- The views' texts and commands ---

// The line-log view: the most recently executed lines, oldest first, with their times.
std::string ListLinesText();
// The variable view: the current function's locals, then the globals in alphabetical order.
std::string ListVarsText();

// ListLines and ListVars with the builders of their views; the platform part (the key-history
// view, whose header reads the desktop) is registered by RegisterPlatformDiagnosticViewRoutines.
void RegisterDiagnosticViewRoutines();
void RegisterPlatformDiagnosticViewRoutines();
