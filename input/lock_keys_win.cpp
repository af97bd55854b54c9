// SetCapsLockState, SetNumLockState and SetScrollLockState, and toggling a lock key.
#include "input/lock_key_state.h"

#include <windows.h>

#include "exec/command_dispatch.h"
#include "loader/command_table.h"
#include "exec/argument_expansion.h"
#include "host/message_pump.h"
#include "input/hotkeys.h"
#include "input/key_sender.h"
#include "input/send_registration.h"
#include "loader/ascii_text.h"

ForcedLockState g_forced_lock_state[3] = {ForcedLockState::Neutral, ForcedLockState::Neutral, ForcedLockState::Neutral};

namespace {

constexpr uint8_t LockVks[3] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};

// The program's own window only sees the new state once it has read the key's messages.
void LetOwnWindowSeeIt() {
    HWND foreground = GetForegroundWindow();
    if (foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId())
        PumpMessages(-1, PumpMode::ReturnAfterMessages);
}

bool IsOn(uint8_t vk) { return GetKeyState(vk) & 1; }

ResultCode SetLockState(LockKey key) {
    const char* word = g_arg_text[0];
    int index = static_cast<int>(key);
    if (AsciiEqualIgnoringCase(word, "On") || AsciiEqualIgnoringCase(word, "Off")) {
        g_forced_lock_state[index] = ForcedLockState::Neutral;
        ToggleLockKey(key, AsciiEqualIgnoringCase(word, "On") ? LockToggle::On : LockToggle::Off);
    } else if (AsciiEqualIgnoringCase(word, "AlwaysOn") || AsciiEqualIgnoringCase(word, "AlwaysOff")) {
        bool on = AsciiEqualIgnoringCase(word, "AlwaysOn");
        g_forced_lock_state[index] = on ? ForcedLockState::On : ForcedLockState::Off;
        ToggleLockKey(key, on ? LockToggle::On : LockToggle::Off);
    } else {
        g_forced_lock_state[index] = ForcedLockState::Neutral;
    }
    // A forced state needs the keyboard hook to hold the key; a neutral one may release it.
    bool forced = false;
    for (ForcedLockState state : g_forced_lock_state)
        forced = forced || state != ForcedLockState::Neutral;
    if (forced != g_hook_wants.forced_lock_keys) {
        g_hook_wants.forced_lock_keys = forced;
        ApplyHotkeyRegistrations();
    }
    return Ok;
}

ResultCode RunSetCapslockState(Line&) { return SetLockState(LockKey::CapsLock); }
ResultCode RunSetNumlockState(Line&) { return SetLockState(LockKey::NumLock); }
ResultCode RunSetScrollLockState(Line&) { return SetLockState(LockKey::ScrollLock); }

}  // namespace

bool ToggleLockKey(LockKey key, LockToggle state) {
    uint8_t vk = LockVks[static_cast<int>(key)];
    bool was_on = IsOn(vk);
    bool want_on = state == LockToggle::On;
    if (was_on != want_on) {
        // A NumLock left down by the user would turn the press into a release only.
        if (key == LockKey::NumLock)
            SendSingleKeyEvent(KeyEventType::Up, vk);
        SendSingleKeyEvent(KeyEventType::DownAndUp, vk);
        LetOwnWindowSeeIt();
        // A system set to release Caps Lock with Shift ignores a second CapsLock press.
        if (key == LockKey::CapsLock && !want_on && IsOn(vk)) {
            SendSingleKeyEvent(KeyEventType::DownAndUp, VK_SHIFT);
            LetOwnWindowSeeIt();
        }
    }
    return was_on;
}

void RegisterLockKeyRoutines() {
    SetCommandRoutine(ActionSetCapslockState, RunSetCapslockState);
    SetCommandRoutine(ActionSetNumlockState, RunSetNumlockState);
    SetCommandRoutine(ActionSetScrollLockState, RunSetScrollLockState);
}
