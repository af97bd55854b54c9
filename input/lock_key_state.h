// The forced states of CapsLock, NumLock and ScrollLock (SetCapsLockState AlwaysOn and the
// like), which the keyboard hook enforces, and toggling a lock key to a state.
#pragma once

#include <cstdint>

enum class ForcedLockState : uint8_t { Neutral, On, Off };

// Indexed by LockKey. Written by the main thread, read by the hook thread (a byte each).
enum class LockKey : uint8_t { CapsLock = 0, NumLock = 1, ScrollLock = 2 };
extern ForcedLockState g_forced_lock_state[3];

enum class LockToggle : uint8_t { On = 1, Off = 2 };
// Toggles the key until it is in `state`; returns whether it was on before.
bool ToggleLockKey(LockKey key, LockToggle state);
