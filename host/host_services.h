// What the process lifecycle needs from the windowing host: the main window and the final
// exit. The Win32 host implements these; a console host would implement them its own way.
#pragma once

// Destroys the main window if it exists, marking the destruction as the program's own so that
// it does not start another exit.
void DestroyMainWindowByProgram();

// The final exit: posts WM_QUIT, removes hooks and registered hotkeys, and ends the process
// through the run-time's normal exit so that static destructors run.
[[noreturn]] void FinalExit(int exit_code);

// Shows "Critical Error: ..." over the main window (a plain OK box titled with the file spec).
void ShowCriticalError(const char* message);

// Runs the executable at `quoted_path` with `parameters` in `directory`; false on failure.
[[nodiscard]] bool TryStartProgram(const char* quoted_path, const char* parameters, const char* directory);
