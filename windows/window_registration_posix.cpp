// Natively there are no windows to find: only the settings commands are installed, and the
// native host refuses the window commands with a message that says why.
#include "windows/window_settings.h"

void RegisterWindowRoutines() { RegisterWindowSettingRoutines(); }
