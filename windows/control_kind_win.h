// Whether a control is a combo box or a list box, as the Control and ControlGet sub-commands
// decide it: from the Control parameter's text, or when that is empty from the class name.
#pragma once

#include <windows.h>

enum class ListKind { Combo, List, Neither };

ListKind ListKindOf(const char* control_parameter, HWND control);
