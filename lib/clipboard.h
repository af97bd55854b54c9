// The system clipboard as scripts see it: the Clipboard and ClipboardAll variables, ClipWait
// and the OnClipboardChange event. Only the Windows build has a clipboard; natively nothing is
// installed, so Clipboard reads empty and the host refuses ClipWait.
#pragma once

#include "exec/result_code.h"

struct ClipboardRoutines;
struct Line;

// The routines behind the clipboard variables and FileRead *c, which the host hands the
// engine with its interface.
const ClipboardRoutines& ClipboardRoutinesOfHost();
// Installs ClipWait, the change event and its registration with the main window.
void RegisterClipboardRoutines();

ResultCode RunClipWait(Line& line);
