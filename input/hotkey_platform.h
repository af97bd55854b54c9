// Starting the keyboard and mouse subsystem inside the host: the platform's services, and
// installing the hotkeys, hotstrings and hooks once the main window exists.
#pragma once

// Installs the system services (registration, hooks, window criteria). Windows only; the
// native build has none and its hotkeys never fire.
void InstallHotkeyPlatform();

// After the main window exists and before the auto-execute section: decides and installs.
void StartHotkeys();
