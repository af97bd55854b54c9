// The hook thread and the two low-level hook procedures. The procedures only translate the
// event and ask the hook's decision: Windows silently removes a low-level hook that overruns
// its time-out, so nothing here waits for the main thread or allocates.
#include "input/hook_thread_win.h"

#include <windows.h>

#include <atomic>

#include "host/main_window_win.h"
#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "input/event_markers.h"
#include "input/hotkeys.h"
#include "input/keyboard_hook.h"
#include "input/key_names.h"
#include "loader/script_model.h"
#include "platform/platform.h"

namespace {

// wParam: the wanted hooks. lParam: ChangeMayEnd to end the thread when no hook remains;
// ChangeKeepState when the hooks come back after a pause, whose key state still holds.
constexpr UINT HookChangeMessage = WM_USER + 23;
constexpr LPARAM ChangeMayEnd = 1;
constexpr LPARAM ChangeKeepState = 2;

HANDLE g_hook_thread = nullptr;
DWORD g_hook_thread_id = 0;
std::atomic<int> g_reply{-1};  // the hook thread's answer: -1 none yet, 0 ok, 1 a hook failed
HHOOK g_keyboard_hook = nullptr;  // hook thread only
HHOOK g_mouse_hook = nullptr;
// Only the existence of the named mutex matters: it is created unowned and nothing here waits on
// it, and other processes can look it up by name.
HANDLE g_keyboard_mutex = nullptr;
HANDLE g_mouse_mutex = nullptr;
bool g_warned = false;
bool g_paused = false;  // main thread: the hooks are out only for a moment

// Runs on the hook thread, within its GetMessage call. A nonzero return keeps the event from the
// rest of the system; CallNextHookEx passes it on.
LRESULT CALLBACK KeyboardProc(int code, WPARAM wparam, LPARAM lparam) {
    if (code != HC_ACTION)
        return CallNextHookEx(g_keyboard_hook, code, wparam, lparam);
    const auto& info = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    HookEvent event;
    event.vk = static_cast<Vk>(info.vkCode);
    // The extended flag tells apart keys that share a scan code: left and right Alt both report
    // 0x38, but right Alt gets ExtendedScanCode added.
    event.sc = static_cast<Sc>((info.scanCode & 0xFF) | ((info.flags & LLKHF_EXTENDED) ? ExtendedScanCode : 0));
    event.key_up = wparam == WM_KEYUP || wparam == WM_SYSKEYUP;
    event.injected = (info.flags & LLKHF_INJECTED) != 0;
    event.extra_info = info.dwExtraInfo;
    event.tick = info.time;
    if (ProcessKeyboardEvent(event) == HookVerdict::Suppress)
        return 1;
    return CallNextHookEx(g_keyboard_hook, code, wparam, lparam);
}

LRESULT CALLBACK MouseProc(int code, WPARAM wparam, LPARAM lparam) {
    if (code != HC_ACTION)
        return CallNextHookEx(g_mouse_hook, code, wparam, lparam);
    const auto& info = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam);
    HookEvent event;
    event.injected = (info.flags & LLMHF_INJECTED) != 0;
    event.extra_info = info.dwExtraInfo;
    event.tick = info.time;
    // HIWORD is unsigned, so the cast restores the sign: 0xFF88 becomes -120, one notch down or
    // left. For X buttons the same word holds the button number instead.
    short delta = static_cast<short>(HIWORD(info.mouseData));
    switch (wparam) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: event.vk = VkLButton; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: event.vk = VkRButton; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: event.vk = VkMButton; break;
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_NCXBUTTONDOWN: case WM_NCXBUTTONUP:
        event.vk = HIWORD(info.mouseData) == XBUTTON1 ? VkXButton1 : VkXButton2;
        break;
    case WM_MOUSEWHEEL:
        event.vk = delta >= 0 ? VkWheelUp : VkWheelDown;
        // Whole notches only: -240 gives 2, and a fine wheel step of 40 gives 0.
        event.wheel_notches = (delta < 0 ? -delta : delta) / WHEEL_DELTA;
        break;
    case WM_MOUSEHWHEEL:
        event.vk = delta >= 0 ? VkWheelRight : VkWheelLeft;
        event.wheel_notches = (delta < 0 ? -delta : delta) / WHEEL_DELTA;
        break;
    case WM_MOUSEMOVE:
        // Moves never reach ProcessMouseEvent. Injected moves are let through even while blocking
        // is on, so simulated moves can still move the pointer.
        if (g_hook_wants.block_mouse_move && !event.injected)
            return 1;
        return CallNextHookEx(g_mouse_hook, code, wparam, lparam);
    default: return CallNextHookEx(g_mouse_hook, code, wparam, lparam);
    }
    event.key_up = wparam == WM_LBUTTONUP || wparam == WM_RBUTTONUP || wparam == WM_MBUTTONUP ||
                   wparam == WM_XBUTTONUP || wparam == WM_NCXBUTTONUP;
    if (ProcessMouseEvent(event) == HookVerdict::Suppress)
        return 1;
    return CallNextHookEx(g_mouse_hook, code, wparam, lparam);
}

// Must run on the hook thread: Windows calls a low-level hook on the thread that installed it,
// which needs a message loop. A hook already in the wanted state is left alone, and the failure
// flag is only ever set here, not cleared.
void ApplyWanted(int wanted, bool reset_state, bool* failed) {
    if (!(wanted & 1) && g_keyboard_hook) {
        UnhookWindowsHookEx(g_keyboard_hook);
        g_keyboard_hook = nullptr;
    }
    if ((wanted & 1) && !g_keyboard_hook) {
        if (reset_state)
            ClearHookState(HookSource::Keyboard, ClearedModifiers::AsPolled);  // a hotkey's modifiers may be held
        g_keyboard_hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardProc, GetModuleHandleA(nullptr), 0);
        *failed = *failed || !g_keyboard_hook;
    }
    if (!(wanted & 2) && g_mouse_hook) {
        UnhookWindowsHookEx(g_mouse_hook);
        g_mouse_hook = nullptr;
    }
    if ((wanted & 2) && !g_mouse_hook) {
        if (reset_state)
            ClearHookState(HookSource::Mouse);
        g_mouse_hook = SetWindowsHookExA(WH_MOUSE_LL, MouseProc, GetModuleHandleA(nullptr), 0);
        *failed = *failed || !g_mouse_hook;
    }
    // Built from the handles rather than from wanted, so a hook that failed to install counts as
    // absent.
    g_installed_hooks = (g_keyboard_hook ? 1 : 0) | (g_mouse_hook ? 2 : 0);
}

DWORD WINAPI HookThreadMain(void*) {
    MSG message;
    for (;;) {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // These defaults hold when GetMessage returns 0 for WM_QUIT or -1 for an error: both hooks
        // come out and the thread ends.
        int wanted = 0;
        bool may_end = true;
        bool reset_state = true;
        if (got > 0 && message.message == HookChangeMessage) {
            wanted = static_cast<int>(message.wParam);
            may_end = (message.lParam & ChangeMayEnd) != 0;
            reset_state = may_end && !(message.lParam & ChangeKeepState);
        } else if (got > 0) {
            continue;
        }
        bool failed = false;
        ApplyWanted(wanted, reset_state, &failed);
        // Stored after ApplyWanted, so that the waiting thread finds g_installed_hooks up to date
        // once it sees an answer.
        g_reply.store(failed ? 1 : 0);
        if ((may_end && !g_installed_hooks) || got <= 0)
            return 0;
    }
}

void PostChange(int wanted, LPARAM flags) {
    // Cleared before posting; otherwise WaitForReply could take the previous answer for this one.
    g_reply.store(-1);
    // The thread has a queue only once it has called GetMessage.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (PostThreadMessageA(g_hook_thread_id, HookChangeMessage, static_cast<WPARAM>(wanted), flags))
            break;
        Sleep(10);
    }
}

// Returns true when the hook thread reported a failure; success and a time-out both give false.
// The unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool WaitForReply() {
    DWORD start = GetTickCount();
    while (g_reply.load() < 0 && GetTickCount() - start < 500)
        Sleep(0);
    return g_reply.load() == 1;
}

// Call after g_installed_hooks has settled, as the mutexes and the script's flags are derived from
// it.
void UpdateMutexes() {
    bool keyboard = g_installed_hooks & 1, mouse = g_installed_hooks & 2;
    if (keyboard && !g_keyboard_mutex)
        g_keyboard_mutex = CreateMutexA(nullptr, FALSE, "QLS Keybd");
    else if (!keyboard && g_keyboard_mutex)
        CloseHandle(g_keyboard_mutex), g_keyboard_mutex = nullptr;
    if (mouse && !g_mouse_mutex)
        g_mouse_mutex = CreateMutexA(nullptr, FALSE, "QLS Mouse");
    else if (!mouse && g_mouse_mutex)
        CloseHandle(g_mouse_mutex), g_mouse_mutex = nullptr;
    g_script.keyboard_hook_installed = keyboard;
    g_script.mouse_hook_installed = mouse;
}

// Must not be called on the hook thread, which would then wait for its own exit.
void EndHookThread() {
    if (!g_hook_thread)
        return;
    PostChange(0, ChangeMayEnd);
    DWORD start = GetTickCount();
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeThread(g_hook_thread, &code) && code == STILL_ACTIVE && GetTickCount() - start < 500)
        Sleep(0);
    CloseHandle(g_hook_thread);
    g_hook_thread = nullptr;
    g_hook_thread_id = 0;
    g_installed_hooks = 0;
}

}  // namespace

bool OnHookThread() { return g_hook_thread_id != 0 && GetCurrentThreadId() == g_hook_thread_id; }

void InstallHooksAsNeeded(int wanted) {
    // When no hooks are wanted but the thread is still there, as after PauseHooks, the call must
    // go on to end the thread.
    if (wanted == g_installed_hooks && (wanted || !g_hook_thread))
        return;
    bool saved_interruption = g_interruption_allowed;
    g_interruption_allowed = false;
    if (!wanted) {
        EndHookThread();
    } else {
        if (!g_hook_thread) {
            g_hook_thread = CreateThread(nullptr, 8192 * 8, HookThreadMain, nullptr, 0, &g_hook_thread_id);
            if (g_hook_thread)
                SetThreadPriority(g_hook_thread, THREAD_PRIORITY_TIME_CRITICAL);
        }
        bool failed = !g_hook_thread;
        if (g_hook_thread) {
            PostChange(wanted, ChangeMayEnd | (g_paused ? ChangeKeepState : 0));
            failed = WaitForReply();
        }
        if (failed && !g_warned) {
            // Set before the box opens so that a nested call does not show a second one; it is not
            // reset, so the warning appears once per run.
            g_warned = true;
            platform::ShowMessageBox(MessageText(Message::HookNotActivated), g_script.file_name, platform::MessageBoxOk);
        }
    }
    g_paused = false;
    UpdateMutexes();
    g_interruption_allowed = saved_interruption;
}

// Without ChangeMayEnd the thread lives on with no hooks and the key state is kept. g_paused makes
// the next InstallHooksAsNeeded ask for that state to be kept on return; the mutexes and the
// script's flags are left alone until then.
void PauseHooks() {
    if (!g_hook_thread || !g_installed_hooks)
        return;
    PostChange(0, 0);
    (void)WaitForReply();
    g_paused = true;
}

void RemoveAllHooks() {
    // The thread ends first because this zeroes g_installed_hooks, which UpdateMutexes then reads
    // to release the mutexes.
    EndHookThread();
    UpdateMutexes();
}
