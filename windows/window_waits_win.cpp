// Waiting for windows (WinWait, WinWaitActive, WinWaitNotActive, WinWaitClose), closing them
// (WinClose, WinKill) and changing their show state (WinMinimize, WinMaximize, WinRestore,
// WinHide, WinShow, WinMinimizeAll, WinMinimizeAllUndo).
#include <cmath>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "host/message_pump.h"
#include "exec/thread_settings.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "windows/window_commands_win.h"
#include "windows/window_groups_win.h"

namespace {

// A wait ends once less than this is left of its time-out, rather than oversleeping it.
constexpr int64_t WaitSlackMilliseconds = 6;
constexpr int WaitIntervalMilliseconds = 10;
constexpr UINT KillAnswerMilliseconds = 500;
constexpr WPARAM MinimizeAllCommand = 419;
constexpr WPARAM MinimizeAllUndoCommand = 416;

// Seconds as a time-out in milliseconds; one below 1 ms (Seconds 0 included) becomes 500 ms.
int64_t TimeoutOf(const char* seconds) {
    double milliseconds = TextToFloat(seconds) * 1000.0;
    if (!(milliseconds >= 1.0))
        return 500;
    if (milliseconds > 9.0e15)
        return INT64_MAX / 2;
    return static_cast<int64_t>(milliseconds);
}

// Serves messages until `done` holds or the time-out (negative: none) is nearly over; whether it
// held.
template <typename Test>
bool WaitUntil(int64_t timeout, Test done) {
    uint64_t start = GetTickCount64();
    for (;;) {
        if (done())
            return true;
        if (timeout >= 0 && timeout - static_cast<int64_t>(GetTickCount64() - start) < WaitSlackMilliseconds)
            return false;
        PumpMessages(WaitIntervalMilliseconds, PumpMode::ReturnAfterMessages);
    }
}

// The windows a close or show command acts on: a group's members, or the one target.
std::vector<HWND> TargetsOf(const WindowCriteria& criteria, bool* is_group, bool prefer_active) {
    WindowGroup* group = GroupOfCriteria(criteria, is_group);
    if (*is_group)
        return group ? GroupMembers(*group, *g_thread) : std::vector<HWND>{};
    HWND window = prefer_active ? WinActive(criteria) : nullptr;
    if (!window)
        window = WinExist(criteria);
    return window ? std::vector<HWND>{window} : std::vector<HWND>{};
}

}  // namespace

// WinWait, WinWaitActive, WinWaitNotActive, WinWaitClose: WinTitle, WinText, Seconds,
// ExcludeTitle, ExcludeText
ResultCode RunWinWait(Line& line) {
    if (SetErrorLevel(Outcome::Success) != Ok)
        return Fail;
    WindowSpec spec{g_arg_text[0], g_arg_text[1], g_arg_text[3], g_arg_text[4]};
    int64_t timeout = *g_arg_text[2] ? TimeoutOf(g_arg_text[2]) : -1;
    ActionType action = line.action_type;
    bool reached = WaitUntil(timeout, [&] {
        WindowCriteria criteria = spec.View();
        switch (action) {
        case ActionWinWait: return WinExist(criteria, FindWhich::First, LastFoundUpdate::Yes) != nullptr;
        case ActionWinWaitClose: return WinExist(criteria) == nullptr;
        case ActionWinWaitActive: return WinActive(criteria, LastFoundUpdate::Yes) != nullptr;
        default: return WinActive(criteria) == nullptr;
        }
    });
    if (!reached)
        return SetErrorLevel(Outcome::Failure);
    WaitWindowDelay();
    return Ok;
}

// WinClose and WinKill: WinTitle, WinText, SecondsToWait, ExcludeTitle, ExcludeText
ResultCode RunWinClose(Line& line) {
    WindowCriteria criteria{g_arg_text[0], g_arg_text[1], g_arg_text[3], g_arg_text[4]};
    bool is_group;
    std::vector<HWND> targets = TargetsOf(criteria, &is_group, true);
    int64_t wait = *g_arg_text[2] ? TimeoutOf(g_arg_text[2]) : (is_group ? 0 : 20);
    for (HWND window : targets) {
        if (line.action_type == ActionWinClose) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            continue;
        }
        DWORD_PTR answer;
        if (!SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, KillAnswerMilliseconds, &answer)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid)) {
                TerminateProcess(process, 0);
                CloseHandle(process);
            }
        }
    }
    if (targets.empty())
        return Ok;
    if (wait > 0)
        WaitUntil(wait, [&] {
            for (HWND window : targets)
                if (IsWindow(window))
                    return false;
            return true;
        });
    WaitWindowDelay();
    return Ok;
}

// WinMinimize, WinMaximize, WinRestore, WinHide, WinShow: criteria
ResultCode RunWinShowState(Line& line) {
    WindowCriteria criteria = CriteriaAt(0);
    bool is_group;
    std::vector<HWND> targets;
    if (line.action_type == ActionWinShow) {
        bool detect = g_thread->detect_hidden_windows;
        g_thread->detect_hidden_windows = true;
        targets = TargetsOf(criteria, &is_group, false);
        g_thread->detect_hidden_windows = detect;
    } else {
        targets = TargetsOf(criteria, &is_group, false);
    }
    for (HWND window : targets) {
        switch (line.action_type) {
        case ActionWinMinimize: ShowWindow(window, WindowIsHung(window) ? SW_FORCEMINIMIZE : SW_MINIMIZE); break;
        case ActionWinMaximize:
            if (!WindowIsHung(window))
                ShowWindow(window, SW_SHOWMAXIMIZED);
            break;
        case ActionWinRestore:
            if (!WindowIsHung(window))
                ShowWindow(window, SW_RESTORE);
            break;
        case ActionWinHide: ShowWindow(window, SW_HIDE); break;
        default: ShowWindow(window, SW_SHOW); break;
        }
    }
    if (!targets.empty())
        WaitWindowDelay();
    return Ok;
}

ResultCode RunWinMinimizeAll(Line& line) {
    if (HWND tray = FindWindowA("Shell_TrayWnd", nullptr))
        PostMessageA(tray, WM_COMMAND,
                     line.action_type == ActionWinMinimizeAll ? MinimizeAllCommand : MinimizeAllUndoCommand, 0);
    WaitWindowDelay();
    return Ok;
}
