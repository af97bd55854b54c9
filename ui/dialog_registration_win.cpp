// Installing the dialog and status-window commands of the Windows build.
#include "exec/command_dispatch.h"
#include "loader/command_table.h"
#include "ui/dialog_commands.h"
#include "ui/dialog_protocol_win.h"
#include "ui/gui_window.h"
#include "ui/windows_dialog_commands_win.h"

void RegisterDialogRoutines() {
    static const struct {
        ActionType action;
        CommandRoutine routine;
    } Commands[] = {
        {ActionMsgBox, RunMsgBox},
        {ActionInputBox, RunInputBox},
        {ActionFileSelectFile, RunFileSelectFile},
        {ActionFileSelectFolder, RunFileSelectFolder},
        {ActionProgress, RunProgress},
        {ActionSplashImage, RunSplashImage},
        {ActionSplashTextOn, RunSplashTextOn},
        {ActionSplashTextOff, RunSplashTextOff},
        {ActionToolTip, RunToolTip},
        {ActionTrayTip, RunTrayTip},
    };
    for (const auto& row : Commands)
        SetCommandRoutine(row.action, row.routine);
    InstallDialogNotice();
    RegisterGuiRoutines();
}
