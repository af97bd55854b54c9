// Natively there is no keyboard hook, no registration and no key state to read: hotkeys are
// parsed but never created, and the commands that need them are left to the console host,
// which refuses them as needing Windows. GetKeyState and KeyWait still answer for joystick
// controls, as for joysticks that are not there.
#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/error_reporting.h"
#include "exec/eval_value.h"
#include "exec/messages.h"
#include "input/block_input.h"
#include "input/hotkey_platform.h"
#include "input/joystick_keys.h"
#include "input/key_names.h"
#include "input/key_queries.h"
#include "lib/string_values.h"
#include "loader/command_table.h"
#include "vars/variable.h"

namespace {

ResultCode RefuseKey(Line& line) {
    return ReportError(&line, Message::CommandNeedsWindows, Severity::RunTimeError, CommandName(line.action_type));
}

}  // namespace

void GetKeyStateFunction(EvalToken& result, EvalToken* parameters[], int) {
    char key_buffer[NumberBufferSize];
    JoystickKey joystick = JoystickKeyFromText(TokenToText(*parameters[0], key_buffer));
    if (joystick.control != JoyNone)
        ReturnJoystickState(result, joystick);
    else
        ReturnEmpty(result);
}

// GetKeyState, OutputVar, KeyName [, Mode]
ResultCode RunGetKeyState(Line& line) {
    if (KeyNameToVk(g_arg_text[1]))
        return RefuseKey(line);
    JoystickKey joystick = JoystickKeyFromText(g_arg_text[1]);
    if (joystick.control != JoyNone)
        return AssignJoystickState(line, joystick);
    return g_arg_variable[0] ? g_arg_variable[0]->Assign("") : Ok;
}

// KeyWait, KeyName [, Options]
ResultCode RunKeyWait(Line& line) {
    if (KeyNameToVk(g_arg_text[0]))
        return RefuseKey(line);
    return KeyWaitForJoystick(g_arg_text[0], ParseKeyWaitOptions(g_arg_text[1]));
}

void InstallHotkeyPlatform() {}
void RegisterSystemInputRoutines() {
    SetCommandRoutine(ActionGetKeyState, RunGetKeyState);
    SetCommandRoutine(ActionKeyWait, RunKeyWait);
}
void RegisterBlockInputRoutine() {}
