// The commands of the standard dialogs and the status windows. MsgBox runs everywhere; the
// others exist only in the Windows build and are installed by RegisterDialogRoutines.
#pragma once

#include "exec/result_code.h"

struct Line;

ResultCode RunMsgBox(Line& line);

// Installs MsgBox, and on Windows InputBox, FileSelectFile, FileSelectFolder, Progress,
// SplashImage, SplashTextOn/Off, ToolTip and TrayTip.
void RegisterDialogRoutines();
