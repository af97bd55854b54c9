// The Win32 message loop: PumpMessages over the thread's queue, with the filter that holds
// back event messages while the current thread may not be interrupted, the launch of the
// threads those messages start, and the main window's timers that wake it.
#include "host/message_loop_win.h"

#include <cstring>

#include "host/host_services.h"
#include "host/lifecycle.h"
#include "host/main_window_win.h"
#include "host/message_monitor.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "host/script_timers.h"
#include "exec/thread_settings.h"

namespace {

bool g_main_timer_exists = false;

// The event messages start at WM_HOTKEY; while the thread may not be interrupted only the
// messages below it are taken from the queue, so hotkeys, menu choices and GUI events wait
// their turn instead of being lost.
constexpr UINT LastMessageWhileUninterruptible = WM_HOTKEY - 1;

bool TryEventOf(UINT message, EventMessage* event) {
    switch (message) {
    case WM_HOTKEY:
    case HookHotkeyMessage: *event = EventMessage::Hotkey; return true;
    case HotstringMessage: *event = EventMessage::Hotstring; return true;
    case MenuItemMessage: *event = EventMessage::MenuItem; return true;
    case GuiActionMessage: *event = EventMessage::GuiAction; return true;
    case ClipboardChangeMessage: *event = EventMessage::ClipboardChange; return true;
    default: return false;
    }
}

// The hook thread's messages and the clipboard notice count only when they come to the
// program itself; a script window may use the same numbers for its own purposes.
bool AddressedToProgram(const MSG& message) {
    switch (message.message) {
    case HookHotkeyMessage:
    case HotstringMessage:
    case ClipboardChangeMessage: return !message.hwnd || message.hwnd == g_main_window;
    default: return true;
    }
}

bool BelongsToMainWindow(HWND window) {
    return window && g_main_window && (window == g_main_window || GetParent(window) == g_main_window);
}

// A message box or InputBox of this thread in the foreground gets its keyboard navigation.
HWND ForegroundDialogOfThisThread() {
    HWND foreground = GetForegroundWindow();
    if (!foreground || GetWindowThreadProcessId(foreground, nullptr) != GetCurrentThreadId())
        return nullptr;
    char class_name[8];
    if (!GetClassNameA(foreground, class_name, sizeof class_name) || strcmp(class_name, "#32770") != 0)
        return nullptr;
    return foreground;
}

// Window procedures look at these to tell a message the loop already offered to the monitor.
class InDispatch {
public:
    explicit InDispatch(UINT message)
        : thread_(*g_thread), saved_flag_(thread_.in_dispatch), saved_message_(thread_.dispatch_message) {
        thread_.in_dispatch = true;
        thread_.dispatch_message = message;
    }
    ~InDispatch() {
        thread_.in_dispatch = saved_flag_;
        thread_.dispatch_message = saved_message_;
    }
    InDispatch(const InDispatch&) = delete;
    InDispatch& operator=(const InDispatch&) = delete;

private:
    ThreadSettings& thread_;
    bool saved_flag_;
    uint32_t saved_message_;
};

bool TryTakeMessage(MSG* message, UINT last, PumpMode mode) {
    if (mode != PumpMode::ReturnAfterMessagesSpecialFilter)
        return PeekMessageA(message, nullptr, 0, last, PM_REMOVE) != 0;
    // The menu's own loop reads the keyboard and mouse; everything else is still served.
    return PeekMessageA(message, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE) ||
           PeekMessageA(message, nullptr, WM_MOUSELAST + 1, last ? last : 0xFFFFFFFF, PM_REMOVE);
}

bool RunTimersAndJoysticks() {
    if (g_message_loop_hooks.poll_joysticks)
        g_message_loop_hooks.poll_joysticks();
    return g_enabled_timer_count > 0 && RunDueTimers();
}

}  // namespace

bool PumpMessages(int milliseconds, PumpMode mode) {
    if (g_host.close_open_clipboard)
        g_host.close_open_clipboard();
    bool unspecified = milliseconds == SleepUnspecified;
    if (unspecified)
        milliseconds = 10;
    // Short waits serve what is queued once and return; they do not sleep out their time.
    bool early_return = unspecified || milliseconds < 6;
    DWORD start = GetTickCount();
    bool returns = mode != PumpMode::WaitForMessages;
    bool waits = milliseconds > 0;
    auto time_is_up = [&] {
        return returns && waits && static_cast<int>(GetTickCount() - start) >= milliseconds - 5;
    };

    bool thread_ran = RunTimersAndJoysticks();
    bool sleeping_layer = mode == PumpMode::ReturnAfterMessages && waits;
    if (sleeping_layer) {
        ++g_sleeping_layer_count;
        StartMainTimer();
    }

    bool peek = !waits || mode == PumpMode::ReturnAfterMessagesSpecialFilter;
    bool yielded = false;
    MSG message;
    for (;;) {
        UINT last = MayInterrupt() ? 0 : LastMessageWhileUninterruptible;
        if (peek) {
            if (!TryTakeMessage(&message, last, mode)) {
                if (milliseconds == 0 && !yielded) {
                    Sleep(0);
                    yielded = true;
                    continue;
                }
                if (!returns) {
                    peek = false;  // the idle loop goes back to waiting
                    continue;
                }
                if (early_return || static_cast<int>(GetTickCount() - start) >= milliseconds - 5)
                    break;
                Sleep(5);
                continue;
            }
        } else {
            DWORD before = GetTickCount();
            if (GetMessageA(&message, nullptr, 0, last) == -1)
                continue;
            // Time spent blocked here is time the script was not running: it counts as the
            // rest SetBatchLines asks for.
            if (GetTickCount() - before > 3)
                ResetLineBudget();
        }
        if (early_return)
            peek = true;

        if (message.message == WM_QUIT) {
            ExitApp(ExitWmQuit);
            continue;  // OnExit cancelled the exit
        }
        if (g_message_monitor_count > 0) {
            MonitoredMessage monitored{message.hwnd, message.message, message.wParam, message.lParam,
                                       true, message.pt.x, message.pt.y, message.time};
            intptr_t answer;
            if (RunMessageMonitor(monitored, &answer))
                continue;
        }
        if (g_message_loop_hooks.translate_gui_message && g_message_loop_hooks.translate_gui_message(&message))
            continue;

        EventMessage event;
        if (TryEventOf(message.message, &event) && AddressedToProgram(message)) {
            if (EventMessageHandler handler = EventMessageHandlerFor(event);
                handler && handler(message.message, message.wParam, message.lParam, message.hwnd))
                thread_ran = true;
            if (time_is_up())
                break;
            continue;
        }
        if (message.message == WM_TIMER && message.hwnd == g_main_window && message.wParam == MainTimerId) {
            if (RunTimersAndJoysticks())
                thread_ran = true;
            if (time_is_up())
                break;
            continue;
        }
        if (message.message == WM_CANCELJOURNAL) {
            if (g_message_loop_hooks.journal_cancelled)
                g_message_loop_hooks.journal_cancelled();
            early_return = peek = true;
            continue;
        }

        if (HWND dialog = ForegroundDialogOfThisThread()) {
            InDispatch in_dispatch(message.message);
            if (IsDialogMessageA(dialog, &message))
                continue;
        }
        if (g_main_accelerators && BelongsToMainWindow(message.hwnd) &&
            TranslateAcceleratorA(g_main_window, g_main_accelerators, &message))
            continue;
        TranslateMessage(&message);
        InDispatch in_dispatch(message.message);
        DispatchMessageA(&message);
    }

    if (milliseconds >= 0)
        ResetLineBudget();
    if (sleeping_layer) {
        --g_sleeping_layer_count;
        StopMainTimerIfUnneeded();
    }
    return thread_ran;
}

bool MessageIsWaiting() {
    MSG message;
    return PeekMessageA(&message, nullptr, 0, MayInterrupt() ? 0 : LastMessageWhileUninterruptible, PM_NOREMOVE) != 0;
}

bool OfferMessageToMonitor(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (g_message_monitor_count == 0 || (g_thread->in_dispatch && g_thread->dispatch_message == message))
        return false;
    intptr_t answer;
    if (!RunMessageMonitor(MonitoredMessage{window, message, wparam, lparam}, &answer))
        return false;
    *result = static_cast<LRESULT>(answer);
    return true;
}

// --- Timers of the main window ---

void StartMainTimer() {
    if (!g_main_timer_exists && g_main_window)
        g_main_timer_exists = SetTimer(g_main_window, MainTimerId, MainTimerInterval, nullptr) != 0;
}

void StopMainTimerIfUnneeded() {
    if (g_main_timer_exists && !MainTimerNeeded()) {
        KillTimer(g_main_window, MainTimerId);
        g_main_timer_exists = false;
    }
}

void StartInterruptibilityTimer() {
    if (g_main_window)
        SetTimer(g_main_window, InterruptibilityTimerId, 82800000, nullptr);  // 23 hours
}

void StartAutoExecuteTimer() {
    if (g_main_window)
        SetTimer(g_main_window, AutoExecuteTimerId, 100, nullptr);
}

void StopAutoExecuteTimer() {
    if (g_main_window)
        KillTimer(g_main_window, AutoExecuteTimerId);
}
