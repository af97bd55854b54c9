// Firing hotkeys on the main thread: the message loop's handlers for WM_HOTKEY, the hook's
// hotkey message and the hotstring message; the thread limits, the runaway check and
// running the variant's label as a new thread.
#pragma once

#include <cstdint>

struct HotkeyContext;
struct Hotkey;

// Installs the handlers into the message loop.
void RegisterHotkeyFiring();

// The handler of WM_HOTKEY (registration, joystick polling, a buffered press) and of the
// hook's WM_USER: the low 14 bits of `wparam` the hotkey ID, the high 16 bits a variant number
// for #If variants; `lparam` the wheel notch count.
bool FireHotkeyMessage(uint32_t message, uintptr_t wparam, intptr_t lparam);

// Runs the variant's label as a new thread, after the runaway check.
void PerformHotkey(Hotkey& hotkey, HotkeyContext& variant, void* found_window, intptr_t event_info);
