// The key queries of the language: GetKeyName, GetKeyVK and GetKeySC (portable), and the
// GetKeyState function and command and KeyWait (which read the system's key state).
#pragma once

#include "exec/result_code.h"
#include "lib/builtin_function_table.h"

struct EvalToken;
struct Line;

// GetKeyName, GetKeyVK, GetKeySC: one routine told apart by the function name's 7th letter.
void GetKeyFunction(EvalToken& result, EvalToken* parameters[], int count);

void GetKeyStateFunction(EvalToken& result, EvalToken* parameters[], int count);
// Their rows of the built-in function table. Natively GetKeyState reads joystick controls only
// (none can be read) and gives the empty text for a key, whose state it cannot see.
extern const BuiltInFunctionTable KeyFunctionTable;
ResultCode RunGetKeyState(Line& line);
ResultCode RunKeyWait(Line& line);

// The routines that need the system's key state and hotkeys (GetKeyState, KeyWait, Hotkey).
// Natively GetKeyState and KeyWait answer only for joystick controls (there are none to read)
// and refuse keys; the console host refuses Hotkey.
void RegisterSystemInputRoutines();

// --- Shared by both platforms' GetKeyState and KeyWait ---

struct JoystickKey;
// GetKeyState of a joystick control: the function gives a button as 1 or 0, the command as
// "D" or "U"; other controls give their reading; a joystick that cannot be read gives the
// empty text.
void ReturnJoystickState(EvalToken& result, const JoystickKey& key);
ResultCode AssignJoystickState(Line& line, const JoystickKey& key);

struct KeyWaitOptions {
    bool wait_for_down = false;
    bool logical = false;
    double timeout_seconds = -1;  // none
};
KeyWaitOptions ParseKeyWaitOptions(const char* options);
// KeyWait's loop: tests the state, then lets the message loop run for one wait interval, until
// the state is reached (ErrorLevel 0) or the time-out passes (ErrorLevel 1).
ResultCode WaitForKeyState(const KeyWaitOptions& options, bool (*is_down)(const void* target, bool logical),
                           const void* target);
// KeyWait of a text that is not a key: a joystick button is waited for; an axis or info word,
// or a text that names nothing, sets ErrorLevel 1 at once.
ResultCode KeyWaitForJoystick(const char* key_text, const KeyWaitOptions& options);
