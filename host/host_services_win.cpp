// The Win32 host's part in ending the process and starting a new copy of it, and what it
// offers the engine.
#include "host/host_services.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "exec/messages.h"
#include "host/lifecycle.h"
#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "input/input_registration.h"
#include "lib/clipboard.h"
#include "lib/clipboard_win.h"
#include "host/tray_icon_win.h"
#include "ui/gui_window.h"
#include "ui/menus.h"
#include "vars/builtin_variables.h"
#include "lib/run_launch_win.h"
#include "loader/script_model.h"

HostInterface MakeHostInterface() {
    HostInterface host;
    host.pump_messages = PumpMessages;
    host.message_is_waiting = MessageIsWaiting;
    host.exit_app = ExitApp;
    host.refresh_tray_icon = [] { UpdateTrayIcon(); };
    host.show_suspended_in_menu = ShowSuspendedInMenu;
    host.close_open_clipboard = CloseClipboardBeforeLine;
    host.main_window = [] { return static_cast<void*>(g_main_window); };
    host.clipboard = &ClipboardRoutinesOfHost();
    host.arm_expansion_release_timer = ArmExpansionReleaseTimer;
    host.suspend_hotkeys = ApplyHotkeySuspension;
    host.hotkey_loader = &HotkeyLoaderServicesOfHost();
    host.menu_mask_key_to_vk = MenuMaskKeyToVk;
    static const BuiltInVariableSources variables = [] {
        BuiltInVariableSources filled;
        AddInputVariableSources(filled);
        AddGuiVariableSources(filled);
        AddMenuVariableSources(filled);
        filled.script_window = [] { return reinterpret_cast<uintptr_t>(g_main_window); };
        // A_IconHidden: whether the icon is absent now, whatever #NoTrayIcon said.
        filled.icon_hidden = [] { return !TrayIconExists(); };
        return filled;
    }();
    host.variables = &variables;
    host.release_gui_references = ReleaseThreadGuiReferences;
    return host;
}

void FinalExit(int exit_code) {
    PostQuitMessage(exit_code);
    // The keyboard and mouse hooks and the registered hotkeys are removed here once they exist;
    // the system would remove them with the process anyway, but not before other programs
    // have felt a dead hook's time-out.
    exit(exit_code);  // the run-time's normal exit: static destructors (the Script teardown) run
}

void ShowCriticalError(const char* message) {
    std::string text = FormatMessageText(Message::CriticalError, message).text;
    MessageBoxA(g_main_window, text.c_str(), g_script.file_spec, MB_OK | MB_SETFOREGROUND);
}

bool TryStartProgram(const char* quoted_path, const char* parameters, const char* directory) {
    std::string command_line = quoted_path;
    if (parameters && *parameters) {
        command_line += ' ';
        command_line += parameters;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory && *directory ? directory : nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

ResultCode StartProgramAsRun(const char* quoted_path, const char* parameters, const char* directory) {
    LaunchRequest request;
    request.target = quoted_path;
    request.parameters = parameters;
    request.working_dir = directory ? directory : "";
    LaunchResult result;
    return LaunchProgram(g_script.current_line, request, &result);
}
