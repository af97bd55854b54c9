// The native console host, qlsnative: runs a script file with the portable engine, the way
// the packed run-time runs the script it carries. It is what the script tests run under the
// sanitizers. Dialogs become "DIALOG <title> | <text>" lines on standard error; commands that
// need Windows are refused at run time.
//   qlsnative [/ErrorStdOut] [/R] [/F] SCRIPT [PARAMETERS...]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exec/command_dispatch.h"
#include "exec/messages.h"
#include "host/command_line.h"
#include "host/startup.h"
#include "exec/error_reporting.h"
#include "host/host_registration.h"
#include "host/host_services.h"
#include "host/load_sequence.h"
#include "host/message_pump.h"
#include "host/script_paths.h"
#include "input/hotkeys.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "platform/platform_posix.h"
#include "vars/builtin_variables.h"
#include "qls_version.h"

namespace {

// The packer puts this line first; with it the line numbers match those of the packed run-time.
constexpr const char* CompilerLine = "; <COMPILER: v" QLS_VERSION_TEXT ">\n";

// The commands whose subsystems exist only in the Windows build: windows, controls, GUI,
// menus and dialogs, keyboard and mouse, the registry and INI files, processes, the clipboard,
// sound and the system. Each is refused with a message that says why, unless an
// implementation was installed after all.
bool NeedsWindows(ActionType action) {
    static const ActionType Actions[] = {
        ActionIfWinExist, ActionIfWinNotExist, ActionIfWinActive, ActionIfWinNotActive, ActionMsgBox,
        ActionInputBox, ActionSplashTextOn, ActionSplashTextOff, ActionProgress, ActionSplashImage, ActionToolTip,
        ActionTrayTip, ActionInput, ActionRunAs, ActionRun, ActionRunWait, ActionURLDownloadToFile,
        ActionGetKeyState, ActionSend, ActionSendRaw, ActionSendInput, ActionSendPlay, ActionSendEvent,
        ActionControlSend, ActionControlSendRaw, ActionControlClick, ActionControlMove, ActionControlGetPos,
        ActionControlFocus, ActionControlGetFocus, ActionControlSetText, ActionControlGetText, ActionControl,
        ActionControlGet, ActionSendMode, ActionCoordMode, ActionSetDefaultMouseSpeed, ActionClick,
        ActionMouseMove, ActionMouseClick, ActionMouseClickDrag, ActionMouseGetPos, ActionStatusBarGetText,
        ActionStatusBarWait, ActionClipWait, ActionKeyWait, ActionHotkey, ActionWinActivate,
        ActionWinActivateBottom, ActionWinWait, ActionWinWaitClose, ActionWinWaitActive, ActionWinWaitNotActive,
        ActionWinMinimize, ActionWinMaximize, ActionWinRestore, ActionWinHide, ActionWinShow,
        ActionWinMinimizeAll, ActionWinMinimizeAllUndo, ActionWinClose, ActionWinKill, ActionWinMove,
        ActionWinMenuSelectItem, ActionProcess, ActionWinSet, ActionWinSetTitle, ActionWinGetTitle,
        ActionWinGetClass, ActionWinGet, ActionWinGetPos, ActionWinGetText, ActionSysGet, ActionPostMessage,
        ActionSendMessage, ActionPixelGetColor, ActionPixelSearch, ActionImageSearch, ActionGroupAdd,
        ActionGroupActivate, ActionGroupDeactivate, ActionGroupClose, ActionDriveSpaceFree, ActionDrive,
        ActionDriveGet, ActionSoundGet, ActionSoundSet, ActionSoundGetWaveVolume, ActionSoundSetWaveVolume,
        ActionSoundBeep, ActionSoundPlay, ActionFileRecycle, ActionFileRecycleEmpty, ActionFileGetShortcut,
        ActionFileCreateShortcut, ActionFileSelectFile, ActionFileSelectFolder, ActionIniRead, ActionIniWrite,
        ActionIniDelete, ActionRegRead, ActionRegWrite, ActionRegDelete, ActionBlockInput,
        ActionSetNumlockState, ActionSetScrollLockState, ActionSetCapslockState, ActionSetStoreCapslockMode,
        ActionKeyHistory, ActionListHotkeys, ActionMenu, ActionGui, ActionGuiControl, ActionGuiControlGet,
        ActionShutdown,
    };
    for (ActionType candidate : Actions)
        if (candidate == action)
            return true;
    return false;
}

ResultCode RefuseWindowsCommand(Line& line) {
    return ReportError(&line, Message::CommandNeedsWindows, Severity::RunTimeError, CommandName(line.action_type));
}

void RefuseWindowsCommands() {
    for (int action = 1; action < CommandCount; ++action)
        if (NeedsWindows(static_cast<ActionType>(action)) && !CommandRoutineOf(static_cast<ActionType>(action)))
            SetCommandRoutine(static_cast<ActionType>(action), RefuseWindowsCommand);
}

void ReadWorkingDirectory() {
    std::string directory = platform::CurrentDirectory();
    snprintf(g_working_directory, sizeof g_working_directory, "%s", directory.c_str());
    static std::string initial;
    initial = g_working_directory;
    g_initial_working_directory = initial.c_str();
}

// The script's absolute path in the engine's form: backslashes between folders (the native
// platform layer reads them as slashes), and the extension of the executable that the packer
// would make from it, so that A_ScriptName, dialog titles and error lines read as under Wine.
std::string ScriptPathAsExecutable(const std::string& script) {
    std::string path = platform::FullPathName(script.c_str());
    for (char& c : path)
        if (c == '/')
            c = '\\';
    size_t backslash = path.rfind('\\');
    size_t period = path.rfind('.');
    if (period != std::string::npos && (backslash == std::string::npos || period > backslash))
        path.erase(period);
    return path + ".exe";
}

}  // namespace

int main(int argument_count, char* arguments[]) {
    InstallHostInterface(MakeHostInterface());
    RegisterHostRoutines();
    RegisterBuiltInVariables();
    RefuseWindowsCommands();
    ReadWorkingDirectory();

    CommandLine command_line = ParseCommandLine(argument_count, arguments);
    if (command_line.parameters.empty()) {
        fputs(MessageText(Message::NativeUsage), stderr);
        return 2;
    }
    std::string script_file = command_line.parameters.front();
    command_line.parameters.erase(command_line.parameters.begin());

    std::ifstream input(script_file, std::ios::binary);
    if (!input) {
        fputs(FormatMessageText(Message::NativeCannotRead, script_file.c_str()).text.c_str(), stderr);
        return 2;
    }
    // Kept until exit: the reader, like the packed run-time's, reads the text in place.
    static std::string script_text = CompilerLine;
    script_text.append(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    platform::SetScriptResource(script_text.data(), script_text.size());

    if (!TryApplyCommandLine(std::move(command_line)))
        return 2;

    std::string executable = ScriptPathAsExecutable(script_file);
    if (!DeriveScriptPaths(executable, executable))
        return 2;
    ResetThreadDefaults();

    if (!LoadScript())
        return 2;
    // Hotkey definitions are checked as on Windows, but none could fire here.
    if (CreateLoadedHotkeys() != Ok)
        return 2;
    DiscardHotkeysThatCannotFire();
    if (!TryStartAutoExecute())
        return 2;
    // A resident script waits for its timers for the rest of its life; ExitApp ends it.
    PumpMessages(10, PumpMode::WaitForMessages);
    return 0;
}
