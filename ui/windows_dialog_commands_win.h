// The dialog and status-window commands that exist only in the Windows build.
#pragma once

#include "exec/result_code.h"

struct Line;

ResultCode RunInputBox(Line& line);
ResultCode RunFileSelectFile(Line& line);
ResultCode RunFileSelectFolder(Line& line);
ResultCode RunProgress(Line& line);
ResultCode RunSplashImage(Line& line);
ResultCode RunSplashTextOn(Line& line);
ResultCode RunSplashTextOff(Line& line);
ResultCode RunToolTip(Line& line);
ResultCode RunTrayTip(Line& line);
