// Registering the commands of sending keys and mouse input and the Input command.
#pragma once

// Every routine of this group that the build has; the Windows-only ones are left out natively,
// where the command table refuses them with "This command requires Windows.".
void RegisterSendRoutines();

// The parts, each registered by RegisterSendRoutines.
void RegisterSendSettingRoutines();
void RegisterLockKeyRoutines();
void RegisterMouseRoutines();
void RegisterInputCommandRoutines();
