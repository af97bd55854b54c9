// libFuzzer target: hotkey names (modifier symbols, combinations, " Up", joysticks) and the
// identity of two names split from the input at its first newline.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "input/hotkey_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string left = text, right = text;
    if (size_t newline = text.find('\n'); newline != std::string::npos) {
        left = text.substr(0, newline);
        right = text.substr(newline + 1);
    }
    HotkeyKeys keys;
    char bad_key[64];
    HotkeyNameError error = ParseHotkeyName(left.c_str(), nullptr, &keys, bad_key, sizeof bad_key);
    if (error != HotkeyNameError::None && strlen(bad_key) >= sizeof bad_key)
        __builtin_trap();
    if (!SameHotkeyName(left.c_str(), left.c_str()))
        __builtin_trap();  // a name is always itself
    if (SameHotkeyName(left.c_str(), right.c_str()) != SameHotkeyName(right.c_str(), left.c_str()))
        __builtin_trap();
    return 0;
}
