// Registering the keyboard and mouse subsystem's routines and the services it lends the loader.
#pragma once

void RegisterInputRoutines();

// What the host hands the engine for loading: the hotkey names and remappings as the
// current layout reads them, and #MenuMaskKey's key name (scan-code names included).
struct HotkeyLoaderServices;
const HotkeyLoaderServices& HotkeyLoaderServicesOfHost();
int MenuMaskKeyToVk(const char* key_name);
// A_PriorKey, A_EndChar and A_TimeIdlePhysical.
struct BuiltInVariableSources;
void AddInputVariableSources(BuiltInVariableSources& sources);

// Suspend's part here: switches the hotstrings and the hotkeys (the exempt ones stay) off or
// on and re-registers the hotkeys. The host hands it to the engine.
void ApplyHotkeySuspension(bool suspend);
