// Showing the script's MsgBox: on Windows the full dialog protocol (limits, owner, time-out);
// natively the platform's message box, whose default button answers at once.
#pragma once

#include <cstdint>

// Returns the button pressed, MsgBoxTimeout when the time-out ended the box, or
// MsgBoxNoResult when the limit of open message boxes refused it.
int ShowScriptMsgBox(const char* text, const char* title, unsigned type, uint32_t timeout_milliseconds);
