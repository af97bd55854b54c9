// Activating a window even when the system would rather flash its taskbar button: the gentle
// attempt, then input attachment to the threads involved, retries and the Alt-key trick.
#pragma once

#include <windows.h>

#include <vector>

#include "windows/window_search_win.h"

// Activates `target`; the window that became active (the target, or a window it owns that took
// the activation), null on failure.
HWND ForceActivate(HWND target);
// WinExist (the first or last match, passing over `already_visited`) and ForceActivate of what
// it found; the activated window, or null.
HWND ActivateMatching(const WindowCriteria& criteria, FindWhich which,
                      const std::vector<HWND>* already_visited = nullptr);
