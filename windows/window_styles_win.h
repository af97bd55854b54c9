// Style values as WinSet and Control take them: "+bits" adds, "-bits" removes, "^bits" toggles,
// anything else replaces; the number is decimal or 0x hex.
#pragma once

#include <windows.h>

LONG_PTR StyleFromValue(LONG_PTR current, const char* value);
