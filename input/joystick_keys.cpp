// Joystick controls named where a key is expected, read through the joystick reader.
#include "input/joystick_keys.h"

#include "lib/system_commands.h"

JoystickKey JoystickKeyFromText(const char* text) {
    JoystickKey key;
    key.control = JoystickControlFromName(text, JoystickNames::All, &key.joystick);
    return key;
}

std::string ReadJoystickKey(const JoystickKey& key) {
    // The reader takes a button by its number and every other control by its word.
    static const char* const Words[] = {"",        "JoyX",       "JoyY",    "JoyZ",   "JoyR",
                                        "JoyU",    "JoyV",       "JoyPOV",  "JoyName", "JoyButtons",
                                        "JoyAxes", "JoyInfo"};
    if (key.IsButton())
        return ReadJoystickControl(key.joystick, std::to_string(key.control - JoyButtonBase).c_str());
    if (key.control <= JoyNone || key.control > JoyInfo)
        return "";
    return ReadJoystickControl(key.joystick, Words[key.control]);
}
