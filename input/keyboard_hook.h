// The keyboard and mouse hooks' decisions, independent of how the events reach them: per key
// event, whether it fires a hotkey and whether it is suppressed or passed on; the logical and
// physical key state; prefix keys; Win/Alt masking; the key history. Runs on the hook thread;
// it never runs script code, takes no lock and allocates nothing per event: what it decides
// for the script it posts to the main window through HookServices.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "input/key_codes.h"

enum class HookVerdict { Pass, Suppress };

enum class HookSource : uint8_t { Keyboard, Mouse };

// One event as the hook procedure received it, already translated to a vk and sc.
struct HookEvent {
    HookSource source = HookSource::Keyboard;
    Vk vk = 0;
    Sc sc = 0;             // extended keys have 0x100 added
    bool key_up = false;
    bool injected = false;  // LLKHF_INJECTED / LLMHF_INJECTED
    uintptr_t extra_info = 0;
    uint32_t tick = 0;
    int wheel_notches = 0;  // for the wheel pseudo keys
};

// What the hook needs from the system and the main thread. All are called on the hook thread.
struct HookServices {
    // PostMessage to the main window.
    void (*post_to_main)(unsigned message, uintptr_t wparam, intptr_t lparam) = nullptr;
    // One generated key event, stamped with `marker`.
    void (*send_key)(Vk vk, Sc sc, bool key_up, uintptr_t marker) = nullptr;
    // GetAsyncKeyState's down bit.
    bool (*async_key_down)(Vk vk) = nullptr;
    // Characters a key press types (ToAsciiEx with the given key state), up to 2; returns
    // the count, or -1 for a dead key.
    int (*translate_key)(Vk vk, Sc sc, const uint8_t* key_state, char* chars) = nullptr;
    // The foreground window, for the hotstring buffer's window check.
    void* (*foreground_window)() = nullptr;
    // Whether the foreground layout has AltGr.
    bool (*layout_has_alt_gr)() = nullptr;
    // Whether CapsLock, NumLock or ScrollLock (`vk`) is forced on or off (SetCapsLockState
    // AlwaysOn and the like): the user's presses of it are then blocked.
    bool (*toggle_forced)(Vk vk) = nullptr;
    // Whether NumLock is on: the system then fakes Shift events around the keypad's
    // navigation keys pressed with Shift held.
    bool (*num_lock_on)() = nullptr;
    // Whether the Alt-Tab switcher window exists and belongs to the hook thread.
    bool (*alt_tab_switcher_shown)() = nullptr;
};
extern HookServices g_hook_services;

// The hook's two procedures' shared part. Called on the hook thread only.
HookVerdict ProcessKeyboardEvent(HookEvent event);
HookVerdict ProcessMouseEvent(HookEvent event);

// Rebuilds the lookup tables from the hotkeys. The main thread calls it while the hook is
// paused (removed or not yet installed), so the hook never sees a half-built table.
void RebuildHookTables();

// Which hooks are installed now (bit 1 keyboard, bit 2 mouse); the hook thread sets it.
extern int g_installed_hooks;

// The hook's modifier and key state, read by the main thread without a lock.
extern SidedModifiers g_modifiers_logical;
extern SidedModifiers g_modifiers_logical_non_ignored;
extern SidedModifiers g_modifiers_physical;
extern uint8_t g_physical_key_state[256];  // 0x80 when down

// The logical modifiers; with `refresh` (or no keyboard hook) polled from the system, which
// also corrects modifiers the hook believes stuck down after a missed release.
enum class ModifierRefresh { Cached, Poll };
SidedModifiers GetModifierState(ModifierRefresh refresh);

// Forgets the key state: all keys up, or (for a hook installed while keys may be held) the
// logical modifiers as the system has them now.
enum class ClearedModifiers { AllUp, AsPolled };
void ClearHookState(HookSource source, ClearedModifiers modifiers = ClearedModifiers::AllUp);

// Mask key sent around lone Win/Alt releases, from #MenuMaskKey.
extern Vk g_menu_mask_vk;

// --- Key history ---

constexpr int MaxKeyHistory = 500;
constexpr size_t KeyHistoryTitleSize = 101;
struct KeyHistoryEntry {
    Vk vk;
    Sc sc;
    char type;  // ' ', 'i', 'a', 'h', 's', '#', 'U'
    bool key_up;
    float elapsed;
    // The foreground window's title, filled in by the main thread (the hook must not wait on
    // a hung window); empty when the window is the previous entry's, "N/A" when none.
    char title[KeyHistoryTitleSize];
};
// Sizes the ring (#KeyHistory); 0 disables it.
void SetKeyHistorySize(int size);
// The KeyHistory view's text.
std::string KeyHistoryText();
// A_PriorKey.
std::string PriorKeyName();
// A generated event the hook did not see (no hook installed): recorded as type "i".
void RecordGeneratedKey(Vk vk, Sc sc, bool key_up, uint32_t tick);

// Set by the main thread while SendPlay plays its events back: the hook then suppresses Win
// presses, which would open the Start menu over the playback.
extern std::atomic<bool> g_send_play_running;

// While the key sender sends RAlt it publishes the event's marker here: the LControl that the
// system adds to AltGr on such layouts is then the script's event too, not the user's.
extern std::atomic<uintptr_t> g_sending_right_alt_marker;

// Tick of the last physical input, for A_TimeIdlePhysical.
extern uint32_t g_last_physical_input_tick;
