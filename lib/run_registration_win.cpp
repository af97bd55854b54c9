// Installing the registry, INI, Run, Process and download commands.
#include "exec/command_dispatch.h"
#include "lib/run_routines.h"
#include "loader/command_table.h"

// Pairs each action with the routine that carries it out and passes the pairs one at a time to
// SetCommandRoutine. A command added to this group needs its own row here, since nothing else in
// this function links an action to its routine.
void RegisterRunRoutines() {
    static const struct {
        ActionType action;
        CommandRoutine routine;
    } Commands[] = {
        {ActionRegRead, RunRegRead},
        {ActionRegWrite, RunRegWrite},
        {ActionRegDelete, RunRegDelete},
        {ActionIniRead, RunIniRead},
        {ActionIniWrite, RunIniWrite},
        {ActionIniDelete, RunIniDelete},
        {ActionRun, RunRunCommand},
        {ActionRunWait, RunRunWaitCommand},
        {ActionRunAs, RunRunAsCommand},
        {ActionProcess, RunProcessCommand},
        {ActionShutdown, RunShutdownCommand},
        {ActionURLDownloadToFile, RunURLDownloadToFile},
    };
    for (const auto& row : Commands)
        SetCommandRoutine(row.action, row.routine);
}
