// The process entry point: the start-up sequence from the command line to the message loop.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/command_line.h"
#include "host/host_registration.h"
#include "host/host_services.h"
#include "exec/error_reporting.h"
#include "host/load_sequence.h"
#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "host/path_case_win.h"
#include "host/script_paths.h"
#include "host/single_instance_win.h"
#include "host/startup.h"
#include "input/hotkey_platform.h"
#include "input/hotkeys.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/builtin_variables.h"

namespace {

// Guards the state shared with the hook thread's requests and the regular-expression cache.
CRITICAL_SECTION g_process_lock;

void ReadWorkingDirectory() {
    DWORD length = GetCurrentDirectoryA(sizeof g_working_directory, g_working_directory);
    if (length == 0 || length >= sizeof g_working_directory)
        g_working_directory[0] = '\0';
    char* copy = static_cast<char*>(malloc(strlen(g_working_directory) + 1));
    if (!copy) {
        ReportLoadError(Message::OutOfMemory);
        g_initial_working_directory = "";
        return;
    }
    strcpy(copy, g_working_directory);
    g_initial_working_directory = copy;
}

// The executable's path as the file system spells it, and the path Reload runs ("" when the
// second lookup fails, which leaves the reload names unset but is not an error).
bool TryDeriveNames() {
    char module_path[2048];
    DWORD length = GetModuleFileNameA(nullptr, module_path, sizeof module_path);
    std::string corrected = CorrectPathCase(std::string(module_path, length < sizeof module_path ? length : 0));

    char reload_path[2047];
    DWORD reload_length = GetModuleFileNameA(nullptr, reload_path, sizeof reload_path - 1);
    std::string reload = reload_length && reload_length < sizeof reload_path - 1 ? std::string(reload_path, reload_length)
                                                                                : std::string();
    return DeriveScriptPaths(corrected, reload);
}

// Programs that want the foreground (dialogs the script shows, windows it activates) are
// otherwise refused it after the user has typed elsewhere. The old value is not restored,
// matching what the system does for the session anyway.
void ClearForegroundLockTimeout() {
    DWORD timeout = 0;
    if (SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0) && timeout != 0)
        SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE);
}

// Before Windows XP the common controls had to be initialised explicitly; after it, the
// manifest's version 6 does it when the first control is created.
void InitialiseOldCommonControls() {
    if (platform::IsSystemVersionAtLeast(5, 1))
        return;
    HMODULE controls = LoadLibraryA("comctl32");
    if (!controls)
        return;
    struct {
        DWORD size;
        DWORD classes;
    } init = {8, 0x1FF};
    using InitEx = BOOL(WINAPI*)(const void*);
    if (auto init_ex = reinterpret_cast<InitEx>(reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControlsEx"))))
        init_ex(&init);
    else if (auto init_old = reinterpret_cast<void(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControls"))))
        init_old();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_instance = instance;
    InitializeCriticalSection(&g_process_lock);
    InstallHostInterface(MakeHostInterface());
    RegisterHostRoutines();
    RegisterBuiltInVariables();
    ReadWorkingDirectory();

    if (!TryApplyCommandLine(ParseCommandLine(__argc, __argv)))
        return 2;

    if (!TryDeriveNames())
        return 2;
    ResetThreadDefaults();

    if (!LoadScript())
        return 2;
    if (CreateLoadedHotkeys() != Ok)
        return 2;

    switch (ApplySingleInstanceRule()) {
    case StartDecision::EndQuietly: return 0;
    case StartDecision::GiveUp: return 2;
    case StartDecision::Continue: break;
    }

    ClearForegroundLockTimeout();
    if (!TryCreateMainWindow())
        return 2;
    setvbuf(stdout, nullptr, _IONBF, 0);
    InitialiseOldCommonControls();
    StartHotkeys();

    if (!TryStartAutoExecute())
        return 2;
    // The resident script idles here for the rest of its life; every exit goes through ExitApp.
    PumpMessages(10, PumpMode::WaitForMessages);
    return 0;
}
