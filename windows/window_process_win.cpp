// Reading a process's executable path: QueryFullProcessImageName needs only limited query
// rights, so it works on processes of other users and elevated ones where allowed.
#include "windows/window_process_win.h"

#include <cstring>

std::string ProcessImagePath(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    char path[MAX_PATH * 4];
    DWORD size = sizeof path;
    std::string result;
    if (QueryFullProcessImageNameA(process, 0, path, &size))
        result.assign(path, size);
    CloseHandle(process);
    return result;
}

const char* FileNameOfPath(const char* path) {
    const char* backslash = strrchr(path, '\\');
    return backslash ? backslash + 1 : path;
}
