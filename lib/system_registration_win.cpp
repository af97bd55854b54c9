// Installing the environment, drive, sound and system-metric commands.
#include "exec/command_dispatch.h"
#include "lib/system_commands.h"
#include "loader/command_table.h"

void RegisterSystemRoutines() {
    static const struct {
        ActionType action;
        CommandRoutine routine;
    } Commands[] = {
        {ActionEnvGet, RunEnvGet},
        {ActionEnvSet, RunEnvSet},
        {ActionEnvUpdate, RunEnvUpdate},
        {ActionOutputDebug, RunOutputDebug},
        {ActionDrive, RunDrive},
        {ActionDriveGet, RunDriveGet},
        {ActionSoundGet, RunSoundGet},
        {ActionSoundSet, RunSoundSet},
        {ActionSoundGetWaveVolume, RunSoundGetWaveVolume},
        {ActionSoundSetWaveVolume, RunSoundSetWaveVolume},
        {ActionSoundBeep, RunSoundBeep},
        {ActionSoundPlay, RunSoundPlay},
        {ActionSysGet, RunSysGet},
    };
    for (const auto& row : Commands)
        SetCommandRoutine(row.action, row.routine);
}
