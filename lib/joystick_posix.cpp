// Natively no joystick can be read: every control reads as that of a missing joystick, whose
// capabilities are all zero and whose position cannot be read.
#include <strings.h>

#include <string>

#include "lib/system_commands.h"

std::string ReadJoystickControl(int, const char* control) {
    if (strcasecmp(control, "JoyButtons") == 0 || strcasecmp(control, "JoyAxes") == 0)
        return "0";
    return "";
}
