// GetKeyState (function and command) and KeyWait over the system's and the hook's key state.
#include <windows.h>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "host/message_pump.h"
#include "input/hotkey_command.h"
#include "input/joystick_keys.h"
#include "input/key_names.h"
#include "input/key_queries.h"
#include "input/keyboard_hook.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "vars/variable.h"

namespace {

enum class KeyStateMode { Logical, Physical, Toggle };

KeyStateMode ModeOf(const char* mode) {
    switch (AsciiUpper(mode ? mode[0] : 0)) {
    case 'P': return KeyStateMode::Physical;
    case 'T': return KeyStateMode::Toggle;
    default: return KeyStateMode::Logical;
    }
}

bool KeyIsDown(Vk vk, KeyStateMode mode) {
    switch (mode) {
    case KeyStateMode::Toggle: return (GetKeyState(vk) & 1) != 0;
    case KeyStateMode::Logical: return (GetKeyState(vk) & 0x8000) != 0;
    case KeyStateMode::Physical:
        if (IsMouseVk(vk))
            return (g_installed_hooks & 2) ? (g_physical_key_state[vk] & 0x80) != 0 : (GetAsyncKeyState(vk) & 0x8000) != 0;
        if (g_installed_hooks & 1) {
            if (ModifierFromKey(vk, 0))
                (void)GetModifierState(ModifierRefresh::Poll);  // a missed release leaves a key stuck
            return (g_physical_key_state[vk] & 0x80) != 0;
        }
        return (GetAsyncKeyState(vk) & 0x8000) != 0;
    }
    return false;
}

bool KeyTargetDown(const void* target, bool logical) {
    return KeyIsDown(*static_cast<const Vk*>(target), logical ? KeyStateMode::Logical : KeyStateMode::Physical);
}

}  // namespace

void GetKeyStateFunction(EvalToken& result, EvalToken* parameters[], int count) {
    char key_buffer[NumberBufferSize], mode_buffer[NumberBufferSize];
    const char* key = TokenToText(*parameters[0], key_buffer);
    Vk vk = KeyNameToVk(key);
    if (!vk) {
        JoystickKey joystick = JoystickKeyFromText(key);
        if (joystick.control != JoyNone)
            ReturnJoystickState(result, joystick);
        else
            ReturnEmpty(result);
        return;
    }
    const char* mode = count > 1 ? TokenToText(*parameters[1], mode_buffer) : "";
    result = IntegerToken(KeyIsDown(vk, ModeOf(mode)) ? 1 : 0);
}

// GetKeyState, OutputVar, KeyName [, Mode]
ResultCode RunGetKeyState(Line& line) {
    Variable* output = g_arg_variable[0];
    Vk vk = KeyNameToVk(g_arg_text[1]);
    if (!vk) {
        JoystickKey joystick = JoystickKeyFromText(g_arg_text[1]);
        if (joystick.control != JoyNone)
            return AssignJoystickState(line, joystick);
    }
    if (!output)
        return Ok;
    if (!vk)
        return output->Assign("");
    return output->Assign(KeyIsDown(vk, ModeOf(g_arg_text[2])) ? "D" : "U");
}

// KeyWait, KeyName [, Options]
ResultCode RunKeyWait(Line&) {
    KeyWaitOptions options = ParseKeyWaitOptions(g_arg_text[1]);
    Vk vk = KeyNameToVk(g_arg_text[0]);
    if (!vk)
        return KeyWaitForJoystick(g_arg_text[0], options);
    return WaitForKeyState(options, KeyTargetDown, &vk);
}

void RegisterSystemInputRoutines() {
    // The Hotkey command too: natively no hotkey may be created, since none could fire and
    // the script would stay resident for nothing.
    SetCommandRoutine(ActionHotkey, RunHotkeyCommand);
    SetCommandRoutine(ActionGetKeyState, RunGetKeyState);
    SetCommandRoutine(ActionKeyWait, RunKeyWait);
}
