// What the portable rules of the host need from the windowing host: the main window, the
// final exit, the main window's timers, the tray icon and menu check marks. The Win32 host
// implements these; the native build has no window and implements them as no-ops or its own
// way.
#pragma once

#include "exec/host_interface.h"
#include "exec/result_code.h"

// What this host offers the engine, for InstallHostInterface at start: every entry point
// (the Win32 program, the native console, the tests) installs it before anything else runs.
HostInterface MakeHostInterface();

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
// The same through the Run command's launch, whose failure is reported as Run reports it: a
// run-time error of the current line naming the program and the system's reason. Ok or Fail.
[[nodiscard]] ResultCode StartProgramAsRun(const char* quoted_path, const char* parameters, const char* directory);

// --- Timers of the main window ---

// Creates the 10 ms main timer unless it exists.
void StartMainTimer();
// Destroys the main timer when nothing needs it any more (MainTimerNeeded).
void StopMainTimerIfUnneeded();
// The 23-hour timer that re-evaluates the current thread's interruptibility, so that a start
// tick is never compared across the tick count's wrap (49.7 days).
void StartInterruptibilityTimer();
// The auto-execute section's 100 ms timer, after which its settings become the defaults;
// it fires OnAutoExecuteTimer.
void StartAutoExecuteTimer();
void StopAutoExecuteTimer();

// --- State shown by the tray icon and the menus ---

// Shows the paused and suspended states in the tray icon. With IfChanged nothing is done
// unless the state differs from what the icon shows.
enum class TrayRefresh { IfChanged, Force };
void UpdateTrayIcon(TrayRefresh refresh = TrayRefresh::IfChanged);
// Checks or unchecks "&Suspend Hotkeys" in the main window's menu.
void ShowSuspendedInMenu(bool suspended);
