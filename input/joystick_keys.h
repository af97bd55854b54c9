// Key texts that name a joystick control (GetKeyState and KeyWait hand them on): which
// joystick and control a text names, and the control's reading through the joystick reader.
#pragma once

#include <string>

#include "input/key_names.h"

struct JoystickKey {
    int joystick = 0;        // 0-based
    int control = JoyNone;   // JoyNone when the text names no joystick control
    bool IsButton() const { return control > JoyButtonBase; }
};

JoystickKey JoystickKeyFromText(const char* text);

// The reading as text: a button "1" or "0", the empty text when the joystick cannot be read
// (no such joystick).
std::string ReadJoystickKey(const JoystickKey& key);
