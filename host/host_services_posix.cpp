// The native host's part in ending the process: there is no main window, no hook and no
// registered hotkey to release, so an exit is the run-time's normal exit. Its message loop
// has no queue to wake, so the main window's timers and the tray icon are not needed either.
#include "host/host_services.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/diagnostic_views.h"
#include "host/lifecycle.h"
#include "host/message_pump.h"
#include "input/input_registration.h"
#include "vars/builtin_variables.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "loader/script_model.h"
#include "platform/platform.h"

// No tray icon, menu, clipboard, window or script windows: those entries stay empty.
HostInterface MakeHostInterface() {
    HostInterface host;
    host.pump_messages = PumpMessages;
    host.message_is_waiting = MessageIsWaiting;
    host.exit_app = ExitApp;
    host.suspend_hotkeys = ApplyHotkeySuspension;
    host.hotkey_loader = &HotkeyLoaderServicesOfHost();
    host.menu_mask_key_to_vk = MenuMaskKeyToVk;
    static const BuiltInVariableSources variables = [] {
        BuiltInVariableSources filled;
        AddInputVariableSources(filled);
        return filled;
    }();
    host.variables = &variables;
    return host;
}

void DestroyMainWindowByProgram() {}

void FinalExit(int exit_code) { exit(exit_code); }

void ShowCriticalError(const char* message) {
    std::string text = FormatMessageText(Message::CriticalError, message).text;
    platform::ShowMessageBox(text.c_str(), g_script.file_spec, platform::MessageBoxOk | platform::MessageBoxSetForeground);
}

// Natively the engine runs a script file, not an executable carrying one, so there is no
// copy of itself to start.
bool TryStartProgram(const char*, const char*, const char*) { return false; }
ResultCode StartProgramAsRun(const char*, const char*, const char*) {
    return ReportError(g_script.current_line, Message::CommandNeedsWindows, Severity::RunTimeError);
}

// The native loop polls the timers itself each time it runs.
void StartMainTimer() {}
void StopMainTimerIfUnneeded() {}

// Without a timer message the 100 ms hand-over of the defaults happens when the section ends.
void StartInterruptibilityTimer() {}
void StartAutoExecuteTimer() {}
void StopAutoExecuteTimer() {}

void UpdateTrayIcon(TrayRefresh) {}
void ShowSuspendedInMenu(bool) {}

// There is no window to show a view in: the view's text goes to standard output instead, as
// the main window would show it.
void ShowMainWindowView(DiagnosticView view, ViewRequest) {
    if (view == DiagnosticView::None || view == DiagnosticView::Refresh)
        return;
    std::string text = BuildViewText(view);
    fwrite(text.data(), 1, text.size(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}
