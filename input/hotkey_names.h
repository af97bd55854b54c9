// Parsing a hotkey's name ("^!a", "~LButton & WheelUp", "F1 Up", "2Joy3") into the keys and
// modifiers it stands for, and the identity by which two names are the same hotkey. Pure
// functions of the text and the keyboard layout.
#pragma once

#include <cstddef>

#include "input/key_codes.h"
#include "input/keyboard_layout.h"

// How a hotkey is carried out, by the order the ListHotkeys view names them.
enum HotkeyType : uint8_t {
    HotkeyRegistered = 0,
    HotkeyKeyboardHook = 1,
    HotkeyMouseHook = 2,
    HotkeyBothHooks = 3,
    HotkeyJoystick = 4,
};

struct HotkeyKeys {
    Vk vk = 0;          // the main (suffix) key; for a joystick hotkey the 0-based joystick
    Sc sc = 0;          // the main key when named by scan code; for a joystick its control code
    Vk prefix_vk = 0;   // the prefix key of "A & B"
    Sc prefix_sc = 0;
    NeutralModifiers neutral_modifiers = 0;
    SidedModifiers sided_modifiers = 0;
    HotkeyType type = HotkeyRegistered;  // the first guess: registered, mouse hook or joystick
    bool key_up = false;                 // " Up"
    bool allow_extra_modifiers = false;  // "*"
    bool hook_mandatory = false;         // "$", or a "~" combination
    bool pass_through = false;           // "~": the variant does not suppress its key
    bool prefix_pass_through = false;    // "~A & B": the prefix key keeps its own function
    bool vk_by_number = false;           // the main key was written vkNN
};

enum class HotkeyNameError {
    None,
    InvalidKey,   // `bad_key` names the text that is no key
    WheelPrefix,  // a wheel cannot be held down as a prefix
};

// A name longer than this is cut before parsing, as the definitions' buffers are.
constexpr size_t MaxHotkeyNameLength = 254;

// Parses `name` on `layout`. On an error `bad_key` (of `bad_key_size` bytes) gets the key's
// text for the message.
HotkeyNameError ParseHotkeyName(const char* name, KeyboardLayout layout, HotkeyKeys* keys,
                                char* bad_key = nullptr, size_t bad_key_size = 0);

// Whether two names are one hotkey: the same modifiers, key-up and wildcard flags and the same
// prefix and suffix texts ignoring case; "~" and "$" do not count, so "~^a" is "^a".
bool SameHotkeyName(const char* left, const char* right);
