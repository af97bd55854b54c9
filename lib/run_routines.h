// The commands that reach the registry, INI files, other programs and the network: RegRead,
// RegWrite, RegDelete, IniRead, IniWrite, IniDelete, Run, RunWait, RunAs, Process, Shutdown and
// URLDownloadToFile. All of them need Windows; the native build installs none of them, so its
// host refuses them.
#pragma once

#include "exec/result_code.h"

struct Line;

// Installs the commands above where the system offers them.
void RegisterRunRoutines();

ResultCode RunRegRead(Line& line);
ResultCode RunRegWrite(Line& line);
ResultCode RunRegDelete(Line& line);
ResultCode RunIniRead(Line& line);
ResultCode RunIniWrite(Line& line);
ResultCode RunIniDelete(Line& line);
ResultCode RunRunCommand(Line& line);
ResultCode RunRunWaitCommand(Line& line);
ResultCode RunRunAsCommand(Line& line);
ResultCode RunProcessCommand(Line& line);
ResultCode RunShutdownCommand(Line& line);
ResultCode RunURLDownloadToFile(Line& line);
