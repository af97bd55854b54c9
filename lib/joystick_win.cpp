// Reading one control of a joystick for GetKeyState: buttons, axes as percentages, the
// point-of-view hat, and the device's name, button and axis counts and capability letters.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/system_commands.h"

namespace {

std::string Integer(long long value) { return std::to_string(value); }

std::string Float(double value) {
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    return text;
}

// An axis as a percentage of its range; the raw position when the range is empty.
std::string Axis(DWORD position, UINT minimum, UINT maximum) {
    if (minimum < maximum)
        return Float(static_cast<double>(position) * 100 / (maximum - minimum));
    return Float(static_cast<double>(position));
}

}  // namespace

std::string ReadJoystickControl(int joystick, const char* control) {
    UINT id = static_cast<UINT>(JOYSTICKID1 + joystick);
    int button = atoi(control);
    bool is_pov = _stricmp(control, "JoyPOV") == 0;
    JOYCAPSA caps{};
    if (button <= 0 && !is_pov && joyGetDevCapsA(id, &caps, sizeof caps) != JOYERR_NOERROR)
        caps = JOYCAPSA{};
    bool description = _stricmp(control, "JoyName") == 0 || _stricmp(control, "JoyButtons") == 0 ||
                       _stricmp(control, "JoyAxes") == 0 || _stricmp(control, "JoyInfo") == 0;
    JOYINFOEX position{};
    if (!description) {
        position.dwSize = sizeof position;
        position.dwFlags = JOY_RETURNALL;
        if (joyGetPosEx(id, &position) != JOYERR_NOERROR)
            return "";
    }
    if (button > 0)
        return button <= 32 && (position.dwButtons >> (button - 1) & 1) ? "1" : "0";
    if (is_pov)
        return position.dwPOV == JOY_POVCENTERED ? "-1" : Integer(position.dwPOV);
    if (_stricmp(control, "JoyX") == 0)
        return Axis(position.dwXpos, caps.wXmin, caps.wXmax);
    if (_stricmp(control, "JoyY") == 0)
        return Axis(position.dwYpos, caps.wYmin, caps.wYmax);
    if (_stricmp(control, "JoyZ") == 0)
        return Axis(position.dwZpos, caps.wZmin, caps.wZmax);
    if (_stricmp(control, "JoyR") == 0)
        return Axis(position.dwRpos, caps.wRmin, caps.wRmax);
    if (_stricmp(control, "JoyU") == 0)
        return Axis(position.dwUpos, caps.wUmin, caps.wUmax);
    if (_stricmp(control, "JoyV") == 0)
        return Axis(position.dwVpos, caps.wVmin, caps.wVmax);
    if (_stricmp(control, "JoyName") == 0)
        return caps.szPname;
    if (_stricmp(control, "JoyButtons") == 0)
        return Integer(caps.wNumButtons);
    if (_stricmp(control, "JoyAxes") == 0)
        return Integer(caps.wNumAxes);
    if (_stricmp(control, "JoyInfo") == 0) {
        std::string letters;
        if (caps.wCaps & JOYCAPS_HASZ)
            letters += 'Z';
        if (caps.wCaps & JOYCAPS_HASR)
            letters += 'R';
        if (caps.wCaps & JOYCAPS_HASU)
            letters += 'U';
        if (caps.wCaps & JOYCAPS_HASV)
            letters += 'V';
        if (caps.wCaps & JOYCAPS_HASPOV) {
            letters += 'P';
            if (caps.wCaps & JOYCAPS_POV4DIR)
                letters += 'D';
            if (caps.wCaps & JOYCAPS_POVCTS)
                letters += 'C';
        }
        return letters;
    }
    return "";
}
