// The auto-execute section: the script's first lines, run as the first pseudo-thread.
#pragma once

// Runs the section; a script that is not resident then exits through ExitApp. False when the
// section could not start at all.
[[nodiscard]] bool RunAutoExecuteSection();
