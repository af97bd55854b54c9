// What the key sender and the mouse commands ask of the keyboard and mouse hook. The hook
// fills these in when it is built in; each left empty reads as "no hook": the sender then
// polls the system's key state and keeps its own key history entries to itself.
#pragma once

#include <cstdint>

struct SenderHookLink {
    bool (*keyboard_hook_installed)() = nullptr;
    bool (*mouse_hook_installed)() = nullptr;
    // The hook's logical and physical SidedModifiers.
    uint8_t (*logical_modifiers)() = nullptr;
    uint8_t (*physical_modifiers)() = nullptr;
    // The modifiers polled with GetAsyncKeyState, correcting the hook's stuck ones.
    uint8_t (*refresh_modifiers)() = nullptr;
    // Whether another running instance holds the keyboard or the mouse hook (its named mutex
    // exists): SendInput would then bypass that instance's hotkeys.
    bool (*other_instance_holds_keyboard_hook)() = nullptr;
    bool (*other_instance_holds_mouse_hook)() = nullptr;
    // Takes the hooks out while a SendInput batch of the given kinds is delivered, and puts
    // them back after it, resynchronising the modifiers with `wanted`.
    void (*suspend_hooks)(bool keyboard, bool mouse) = nullptr;
    void (*resume_hooks)(bool keyboard, bool mouse, uint8_t wanted_modifiers) = nullptr;
    // A key-history entry of type "i" for an event the hook will not see.
    void (*record_generated_key)(uint8_t vk, uint16_t sc, bool up) = nullptr;
    // The modifiers of the hotkey that launched the current thread, when it fired within
    // #HotkeyModifierTimeout; 0 otherwise.
    uint8_t (*launching_hotkey_modifiers)(uint8_t current) = nullptr;
    // A lock key was put into an AlwaysOn/AlwaysOff state: the keyboard hook, which enforces
    // it, must be installed.
    void (*forced_lock_key_needs_hook)() = nullptr;
};

extern SenderHookLink g_sender_hook_link;
