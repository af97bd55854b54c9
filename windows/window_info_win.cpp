// Reading a window's properties: WinGetPos, WinGetTitle, WinGetClass, WinGetText and WinGet
// with its sub-commands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "host/error_reporting.h"
#include "host/messages.h"
#include "loader/script_model.h"
#include "vars/variable.h"
#include "windows/window_commands_win.h"

// WinGetPos, OutX, OutY, OutWidth, OutHeight, criteria
ResultCode RunWinGetPos(Line&) {
    HWND window = WinExist(CriteriaAt(4));
    RECT rect;
    if (!window || !GetWindowRect(window, &rect)) {
        for (int index = 0; index < 4; ++index)
            if (StoreOutput(index, std::string()) != Ok)
                return Fail;
        return Ok;
    }
    const int64_t values[] = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    for (int index = 0; index < 4; ++index)
        if (StoreOutput(index, values[index]) != Ok)
            return Fail;
    return Ok;
}

// WinGetTitle, OutputVar, criteria
ResultCode RunWinGetTitle(Line&) {
    HWND window = WinExist(CriteriaAt(1));
    return StoreOutput(0, window ? WindowTitle(window) : std::string());
}

// WinGetClass, OutputVar, criteria
ResultCode RunWinGetClass(Line&) {
    HWND window = WinExist(CriteriaAt(1));
    char class_name[257] = "";
    if (window && !GetClassNameA(window, class_name, sizeof class_name))
        class_name[0] = '\0';
    return StoreOutput(0, std::string(class_name));
}
