// Thin commands over the operating system's services: environment variables (EnvGet, EnvSet,
// EnvUpdate), OutputDebug, drives (Drive, DriveGet), the sound mixer, wave volume and playback
// (SoundGet, SoundSet, SoundGetWaveVolume, SoundSetWaveVolume, SoundBeep, SoundPlay) and
// system metrics and monitors (SysGet). Each reports through ErrorLevel; natively only the
// environment and OutputDebug exist, and the host refuses the rest.
#pragma once

#include <string>

#include "exec/result_code.h"

struct Line;

void RegisterSystemRoutines();

ResultCode RunEnvGet(Line& line);
ResultCode RunEnvSet(Line& line);
ResultCode RunEnvUpdate(Line& line);
ResultCode RunOutputDebug(Line& line);
ResultCode RunDrive(Line& line);
ResultCode RunDriveGet(Line& line);
ResultCode RunSoundGet(Line& line);
ResultCode RunSoundSet(Line& line);
ResultCode RunSoundGetWaveVolume(Line& line);
ResultCode RunSoundSetWaveVolume(Line& line);
ResultCode RunSoundBeep(Line& line);
ResultCode RunSoundPlay(Line& line);
ResultCode RunSysGet(Line& line);

// GetKeyState of a joystick control: `joystick` 0 to 15, `control` a name such as "JoyX",
// "JoyPOV", "JoyName" or a button number as text. The reading as text ("" when the joystick
// cannot be read); for a button, "1" or "0".
std::string ReadJoystickControl(int joystick, const char* control);
