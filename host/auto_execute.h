// The auto-execute section: the script's first lines, run as the first pseudo-thread, whose
// settings become the defaults of every later thread.
#pragma once

// Allocates the thread stack and runs the section; a script that is not resident then exits
// through ExitApp. False when the section could not start at all (no memory for the stack).
[[nodiscard]] bool RunAutoExecuteSection();

// The section's 100 ms timer fired: if the section still runs, its settings so far become
// the defaults, so that a section that never ends (a loop, a wait) still sets them.
void OnAutoExecuteTimer();

// How long the section runs uninterruptible, and when its settings first become defaults.
constexpr int AutoExecuteUninterruptibleTime = 100;
