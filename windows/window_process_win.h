// The process behind a window: its executable's path and file name, for the qls_exe criterion
// and WinGet's ProcessName and ProcessPath.
#pragma once

#include <windows.h>

#include <string>

// The full path of the process's executable; empty when it cannot be read.
std::string ProcessImagePath(DWORD pid);
// The part of `path` after its last backslash.
const char* FileNameOfPath(const char* path);
