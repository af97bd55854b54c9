// Which window owns the message boxes the program shows. The host sets it (the main window,
// or a GUI window under +OwnDialogs); the platform layer only reads it.
#pragma once

#include <windows.h>

namespace platform {

HWND DialogOwnerWindow();
void SetDialogOwnerWindow(HWND owner);

}  // namespace platform
