// The Win32 message loop's services for window procedures.
#pragma once

#include <windows.h>

// Offers a message that reached a window procedure to the script's OnMessage monitor, unless
// the message loop offered it already before dispatching it. True when the monitor handled
// it; `*result` is then the message's answer.
bool OfferMessageToMonitor(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
