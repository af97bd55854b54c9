// WinActivate, WinActivateBottom, WinMove and WinSetTitle.
#include <string>

#include "exec/argument_expansion.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "windows/force_activate_win.h"
#include "windows/window_commands_win.h"

namespace {

// A WinMove coordinate: empty or "default" keeps `current`.
int CoordinateOr(const char* text, int current) {
    const char* at = text;
    while (*at == ' ' || *at == '\t')
        ++at;
    if (!*at || AsciiEqualIgnoringCase(at, "default"))
        return current;
    return static_cast<int>(ParseWindowNumber(at));
}

}  // namespace

// WinActivate, WinActivateBottom: criteria
ResultCode RunWinActivate(Line& line) {
    FindWhich which = line.action_type == ActionWinActivateBottom ? FindWhich::Last : FindWhich::First;
    if (ActivateMatching(CriteriaAt(0), which))
        WaitWindowDelay();
    return Ok;
}

// WinMove, WinTitle, WinText, X, Y, Width, Height, ExcludeTitle, ExcludeText; or WinMove, X, Y
ResultCode RunWinMove(Line& line) {
    HWND window;
    const char *x, *y, *width = "", *height = "";
    if (line.arg_count < 3) {
        window = LastFoundWindow();
        x = g_arg_text[0];
        y = g_arg_text[1];
    } else {
        window = WinExist({g_arg_text[0], g_arg_text[1], g_arg_text[6], g_arg_text[7]});
        x = g_arg_text[2];
        y = g_arg_text[3];
        width = g_arg_text[4];
        height = g_arg_text[5];
    }
    RECT rect;
    if (!window || !GetWindowRect(window, &rect))
        return Ok;
    MoveWindow(window, CoordinateOr(x, rect.left), CoordinateOr(y, rect.top),
               CoordinateOr(width, rect.right - rect.left), CoordinateOr(height, rect.bottom - rect.top), TRUE);
    WaitWindowDelay();
    return Ok;
}

// WinSetTitle, WinTitle, WinText, NewTitle, ExcludeTitle, ExcludeText; or WinSetTitle, NewTitle
ResultCode RunWinSetTitle(Line& line) {
    HWND window;
    const char* title;
    if (line.arg_count == 1) {
        window = LastFoundWindow();
        title = g_arg_text[0];
    } else {
        window = WinExist({g_arg_text[0], g_arg_text[1], g_arg_text[3], g_arg_text[4]});
        title = g_arg_text[2];
    }
    if (window)
        SetWindowTextA(window, title);
    return Ok;
}
