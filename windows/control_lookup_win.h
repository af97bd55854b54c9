// Finding a window's control from the Control parameter (ClassNN, text, or nothing) and naming
// controls by ClassNN: the class name and the control's place among its window's descendants
// of that class.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Every descendant of `window`, in EnumChildWindows order.
std::vector<HWND> DescendantsOf(HWND window);
// The control `control` names in `window`; null when none. Hidden controls count.
HWND FindControl(HWND window, const char* control);
// The ClassNN of `control` among `window`'s descendants (exact class names); empty when it is
// not one of them.
std::string ClassNNOf(HWND window, HWND control);
// The ClassNN of every descendant (classes compared ignoring case), in enumeration order.
std::vector<std::string> ControlClassNNs(HWND window, const std::vector<HWND>& descendants);
std::string ClassNameOf(HWND window);
