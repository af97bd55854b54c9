// ToolTip (twenty tracking tooltips anywhere on the screen) and TrayTip (a balloon on the
// script's tray icon).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "host/main_window_win.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "host/tray_icon_win.h"
#include "ui/dialog_options.h"
#include "ui/windows_dialog_commands_win.h"

namespace {

// Shows and removes the script's tooltips and shows its tray balloon. RunToolTip checks the
// tooltip number, destroys the window when the text is empty, and otherwise works out a position,
// creates the window if needed, sets its text and only then fits it to the screen, because its
// size depends on the text. The window handles stay in one array between calls, so a later call
// with the same number changes the same window. RunTrayTip keeps no state and only modifies an
// existing tray icon.
constexpr int MaxToolTips = 20;
HWND g_tooltips[MaxToolTips] = {};

RECT VirtualScreen() {
    RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width && height) {
        // The origin is negative when a monitor lies left of the primary one, so the edge is
        // origin plus size: -1280 and 3200 give 1920.
        screen.right = screen.left + width;
        screen.bottom = screen.top + height;
    } else {
        GetWindowRect(GetDesktopWindow(), &screen);
    }
    return screen;
}

// The control identifies a tool by its hwnd and uId, so every message must carry the same pair:
// the tooltip's own window and a uId of zero.
TOOLINFOA TrackingTool(HWND tooltip) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK;
    tool.hwnd = tooltip;
    return tool;
}

}  // namespace

// ToolTip, Text, X, Y, WhichToolTip
ResultCode RunToolTip(Line& line) {
    int which = *g_arg_text[3] ? static_cast<int>(TextToInteger(g_arg_text[3])) : 1;
    if (which < 1 || which > MaxToolTips)
        return ReportError(&line, Message::MaxWindowNumber20, Severity::RunTimeError);
    HWND& tooltip = g_tooltips[which - 1];
    const char* text = g_arg_text[0];
    if (!*text) {
        if (tooltip && IsWindow(tooltip))
            DestroyWindow(tooltip);
        tooltip = nullptr;
        return Ok;
    }

    bool has_x = *g_arg_text[1], has_y = *g_arg_text[2];
    POINT mouse;
    GetCursorPos(&mouse);
    POINT point{mouse.x + 16, mouse.y + 16};
    RECT origin{0, 0, 0, 0};
    if ((has_x || has_y) && !(g_thread->coord_mode & CoordToolTip)) {
        HWND active = GetForegroundWindow();
        if (!active)
            return Ok;  // relative to a window that is not there
        GetWindowRect(active, &origin);
    }
    if (has_x)
        point.x = origin.left + static_cast<int>(TextToInteger(g_arg_text[1]));
    if (has_y)
        point.y = origin.top + static_cast<int>(TextToInteger(g_arg_text[2]));
    bool follows_mouse = !has_x || !has_y;

    TOOLINFOA tool = TrackingTool(tooltip);
    if (!tooltip || !IsWindow(tooltip)) {
        tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_instance, nullptr);
        if (!tooltip)
            return Fail;
        tool = TrackingTool(tooltip);
        tool.lpszText = const_cast<char*>(text);
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        // As wide as the screen, so that the text's own line breaks decide its lines.
        SendMessageA(tooltip, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
        SendMessageA(tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(point.x, point.y));
        SendMessageA(tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    }
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));

    RECT rect;
    GetWindowRect(tooltip, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    RECT screen = VirtualScreen();
    if (point.x + width >= screen.right)
        point.x = screen.right - width - 1;
    if (point.y + height >= screen.bottom)
        point.y = screen.bottom - height - 1;
    if (follows_mouse && mouse.x >= point.x && mouse.x < point.x + width && mouse.y >= point.y &&
        mouse.y < point.y + height) {
        point.x = mouse.x - width - 3;
        point.y = mouse.y - height - 3;
    }
    SendMessageA(tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(point.x, point.y));
    SendMessageA(tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    return Ok;
}

// TrayTip, Title, Text, Seconds, Options
ResultCode RunTrayTip(Line&) {
    if (!TrayIconExists())
        return Ok;
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = g_main_window;
    data.uID = TrayIconId;
    data.uFlags = NIF_INFO;
    data.uTimeout = static_cast<UINT>(TextToInteger(g_arg_text[2]) * 1000);
    data.dwInfoFlags = static_cast<DWORD>(TextToInteger(g_arg_text[3]));
    // The structure starts zeroed and the last byte is left alone, so a title that is cut short
    // still ends in a null.
    strncpy(data.szInfoTitle, g_arg_text[0], sizeof data.szInfoTitle - 1);
    strncpy(data.szInfo, g_arg_text[1], sizeof data.szInfo - 1);
    Shell_NotifyIconA(NIM_MODIFY, &data);
    return Ok;
}
