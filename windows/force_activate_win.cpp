// Force activation. SetForegroundWindow is refused to a process that is not in the foreground;
// attaching the script's input queue to the foreground window's thread (and that one to the
// target's) makes the call succeed, and an Alt press unlocks it where even that is refused.
#include "windows/force_activate_win.h"

#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "input/key_sender.h"
#include "loader/directives.h"

namespace {

constexpr int AttemptMilliseconds = 10;
constexpr int ForcefulAttempts = 5;

bool IsOwnThread(DWORD thread) { return thread == GetCurrentThreadId(); }

// Serves messages for a moment with no new pseudo-thread allowed to start.
void PumpUninterrupted(int milliseconds) {
    bool allowed = g_interruption_allowed;
    g_interruption_allowed = false;
    PumpMessages(milliseconds, PumpMode::ReturnAfterMessages);
    g_interruption_allowed = allowed;
}

// After a SetForegroundWindow: the window that became active when it is the target or a window
// the target owns; else null.
HWND ActivationResult(HWND target, HWND original) {
    HWND now = GetForegroundWindow();
    if (!now)
        return nullptr;
    if (now == target)
        return target;
    if (now != original && GetWindow(now, GW_OWNER) == target)
        return now;
    return nullptr;
}

HWND GentleAttempt(HWND target, HWND original) {
    SetForegroundWindow(target);
    PumpUninterrupted(AttemptMilliseconds);
    return ActivationResult(target, original);
}

void PressAltTwice() {
    for (int round = 0; round < 2; ++round) {
        // Marked as the script's own, so that its keyboard hook passes them without taking them
        // for the user's.
        SendSingleKeyEvent(KeyEventType::Down, VK_MENU, 0, MarkerCountModifiers);
        SendSingleKeyEvent(KeyEventType::Up, VK_MENU, 0, MarkerCountModifiers);
    }
}

}  // namespace

HWND ForceActivate(HWND target) {
    if (!target)
        return nullptr;
    DWORD target_thread = GetWindowThreadProcessId(target, nullptr);
    if (!IsOwnThread(target_thread) && WindowIsHung(target))
        return nullptr;
    HWND original = GetForegroundWindow();
    if (!original)
        original = FindWindowA("Shell_TrayWnd", nullptr);
    if (original == target)
        return target;
    if (IsIconic(target))
        ShowWindow(target, SW_RESTORE);

    HWND result = nullptr;
    if (!g_load_settings.win_activate_force)
        result = GentleAttempt(target, original);
    if (!result) {
        DWORD own_thread = GetCurrentThreadId();
        DWORD original_thread = original ? GetWindowThreadProcessId(original, nullptr) : 0;
        bool attached_own = false, attached_target = false;
        if (original_thread && !IsOwnThread(original_thread) && !WindowIsHung(original))
            attached_own = AttachThreadInput(own_thread, original_thread, TRUE) != FALSE;
        if (original_thread && original_thread != target_thread)
            attached_target = AttachThreadInput(original_thread, target_thread, TRUE) != FALSE;
        for (int attempt = 0; attempt < ForcefulAttempts && !result; ++attempt) {
            SetForegroundWindow(target);
            PumpUninterrupted(AttemptMilliseconds);
            result = ActivationResult(target, original);
        }
        if (!result) {
            PressAltTwice();
            result = GentleAttempt(target, original);
        }
        if (attached_own)
            AttachThreadInput(own_thread, original_thread, FALSE);
        if (attached_target)
            AttachThreadInput(original_thread, target_thread, FALSE);
    }
    if (result)
        BringWindowToTop(target);
    return result;
}

HWND ActivateMatching(const WindowCriteria& criteria, FindWhich which, const std::vector<HWND>* already_visited) {
    HWND window = WinExist(criteria, which, LastFoundUpdate::No, already_visited);
    return window ? ForceActivate(window) : nullptr;
}
