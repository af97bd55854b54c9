// The words of the mouse commands: button names and the options of Click and of the {Click}
// item of Send. Pure functions of text.
#pragma once

#include <cstdint>
#include <string_view>

#include "input/key_sequence.h"

enum class MouseButton : uint8_t {
    None,
    Left,
    Right,
    Middle,
    X1,
    X2,
    WheelUp,
    WheelDown,
    WheelLeft,
    WheelRight,
    // Click's buttons, which follow the system's swapped-buttons setting.
    LogicalLeft,
    LogicalRight,
};

enum class WheelWords { Allowed, NotAllowed };

// The button a word names (case-insensitive): empty, LEFT, L, RIGHT, R, MIDDLE, M, X1, X2,
// and with wheel words WheelUp/WU, WheelDown/WD, WheelLeft/WL, WheelRight/WR. None when the
// word names no button.
MouseButton MouseButtonFromWord(std::string_view word, WheelWords wheel);

// Coordinates that were not given: the pointer's current position.
constexpr int32_t CoordinateUnspecified = INT32_MIN;

struct ClickOptions {
    MouseButton button = MouseButton::LogicalLeft;
    int32_t x = CoordinateUnspecified;
    int32_t y = CoordinateUnspecified;
    int64_t count = 1;
    KeyEventType event = KeyEventType::DownAndUp;
    bool relative = false;
};

// Options separated by blanks or commas: numbers are X, then Y, then the count (a number
// alone is the count); a button word; a word starting with D (press only), U (release only)
// or R (relative coordinates).
ClickOptions ParseClickOptions(std::string_view options);

// A numeric parameter of the mouse commands: decimal, or hex after "0x"; empty text is
// unspecified.
int32_t CoordinateFromText(const char* text);
