// The hook thread: installs and removes the low-level keyboard and mouse hooks on a thread of
// their own with its own message loop, and translates their events for the hook's decisions.
#pragma once

// Whether the caller runs on the hook thread.
bool OnHookThread();

// Installs or removes hooks so that exactly `wanted` are installed (bit 1 keyboard, bit 2
// mouse). Waits up to 500 ms for the hook thread. Shows the warning when a hook fails.
void InstallHooksAsNeeded(int wanted);
// Takes the hooks out, keeping the thread, so that their tables can be rebuilt safely; the
// next InstallHooksAsNeeded puts them back.
void PauseHooks();
// Removes every hook and ends the thread (at exit).
void RemoveAllHooks();
// Installs the hook's services (posting, sending, key translation).
void InstallHookServices();
