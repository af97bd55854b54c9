// Natively there is no keyboard hook, no registration and no key state to read: hotkeys are
// parsed but never created, and the commands that need them are left to the console host,
// which refuses them as needing Windows.
#include "input/block_input.h"
#include "input/hotkey_platform.h"
#include "input/key_queries.h"

void InstallHotkeyPlatform() {}
void RegisterSystemInputRoutines() {}
void RegisterBlockInputRoutine() {}
