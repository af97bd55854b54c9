// Registering the keyboard and mouse subsystem's routines and the services it lends the loader.
#pragma once

void RegisterInputRoutines();

// Suspend's part here: switches the hotstrings and the hotkeys (the exempt ones stay) off or
// on and re-registers the hotkeys. The host hands it to the engine.
void ApplyHotkeySuspension(bool suspend);
