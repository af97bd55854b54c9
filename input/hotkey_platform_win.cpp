// What hotkeys and the hook need from Windows: registration with RegisterHotKey, the hook's
// services (posting to the main window, sending its own keystrokes, translating keys), window
// criteria, #If expressions evaluated on the main thread, and the hotstring replacement's
// keystrokes.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/execution_engine.h"
#include "host/main_window_win.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "input/event_markers.h"
#include "input/hook_thread_win.h"
#include "input/hotkey_platform.h"
#include "input/hotkeys.h"
#include "input/hotstrings.h"
#include "input/key_names.h"
#include "input/key_sender.h"
#include "input/lock_key_state.h"
#include "input/keyboard_hook.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "windows/window_search_win.h"

namespace {

DWORD g_main_thread_id = 0;

// --- Registration ---

bool RegisterWithSystem(int id, NeutralModifiers modifiers, Vk vk) {
    // NeutralModifiers are the RegisterHotKey encoding (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8).
    return g_main_window && RegisterHotKey(g_main_window, id, modifiers, vk);
}

void UnregisterWithSystem(int id) {
    if (g_main_window)
        UnregisterHotKey(g_main_window, id);
}

void PostHotkeyAgain(int id) {
    if (g_main_window)
        PostMessageA(g_main_window, WM_HOTKEY, static_cast<WPARAM>(id), 0);
}

void RebuildTablesSafely() {
    PauseHooks();
    RebuildHookTables();
}

// --- Window criteria ---

// An empty title and text would mean the last found window to the window search; as a
// criterion they cannot occur (the directives clear the criterion instead).
void* FindCriterionWindow(const char* title, const char* text, bool active_only) {
    WindowCriteria criteria;
    criteria.title = title ? title : "";
    criteria.text = text ? text : "";
    return active_only ? WinActive(criteria) : WinExist(criteria);
}

// --- #If ---

void* g_if_found_window = nullptr;

LRESULT EvaluateIfOnMainThread(WPARAM index) {
    if (static_cast<int>(index) >= g_if_expression_count || !g_if_expressions[index].line)
        return 0;
    InterruptedThread saved;
    if (!BeginEventThread(saved, StackMove::Push, 0, Uninterruptibility::Skip, g_if_expressions[index].line))
        return 0;
    Line& line = *g_if_expressions[index].line;
    ResultCode result = ExpandLineArguments(line) == Ok ? TestCondition(line) : Fail;
    g_if_found_window = g_thread->last_found_window;
    EndEventThread(saved);
    return result == CondTrue ? 3 : 0;
}

bool EvaluateIfExpression(int index, void** found_window) {
    LRESULT answer = 0;
    if (GetCurrentThreadId() == g_main_thread_id) {
        answer = EvaluateIfOnMainThread(static_cast<WPARAM>(index));
    } else {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(g_main_window, IfExpressionMessage, static_cast<WPARAM>(index), 0,
                                SMTO_ABORTIFHUNG | SMTO_BLOCK, static_cast<UINT>(g_load_settings.if_timeout), &result))
            answer = static_cast<LRESULT>(result);
    }
    if (found_window)
        *found_window = answer == 3 ? g_if_found_window : nullptr;
    return answer == 3;
}

// --- The hook's services ---

void PostToMain(unsigned message, uintptr_t wparam, intptr_t lparam) {
    PostMessageA(g_main_window, message, wparam, lparam);
}

void SendKeyEvent(Vk vk, Sc sc, bool key_up, uintptr_t marker) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    if (!sc)
        sc = VkToScanCode(vk);
    input.ki.wScan = static_cast<WORD>(sc & 0xFF);
    input.ki.dwFlags = (key_up ? KEYEVENTF_KEYUP : 0) | ((sc & ExtendedScanCode) ? KEYEVENTF_EXTENDEDKEY : 0);
    input.ki.dwExtraInfo = marker;
    SendInput(1, &input, sizeof input);
}

bool AsyncKeyDown(Vk vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

int TranslateKey(Vk vk, Sc sc, const uint8_t* key_state, char* chars) {
    BYTE state[256];
    memcpy(state, key_state, sizeof state);
    state[VK_CAPITAL] = static_cast<BYTE>(GetKeyState(VK_CAPITAL) & 1);
    HWND foreground = GetForegroundWindow();
    HKL layout = GetKeyboardLayout(foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0);
    WORD typed = 0;
    int count = ToAsciiEx(vk, sc & 0xFF, state, &typed, 0, layout);
    if (count < 0)
        return -1;
    chars[0] = static_cast<char>(typed & 0xFF);
    chars[1] = static_cast<char>(typed >> 8);
    return count > 2 ? 2 : count;
}

void* ForegroundWindow() { return GetForegroundWindow(); }

bool ToggleForced(Vk vk) {
    int index = vk == VK_CAPITAL ? 0 : vk == VK_NUMLOCK ? 1 : vk == VK_SCROLL ? 2 : -1;
    return index >= 0 && g_forced_lock_state[index] != ForcedLockState::Neutral;
}

bool NumLockOn() { return (GetKeyState(VK_NUMLOCK) & 1) != 0; }

// The system's Alt-Tab switcher, when the hook's own Alt-Tab opened it.
bool AltTabSwitcherShown() {
    HWND switcher = FindWindowA("#32771", nullptr);
    return switcher && GetWindowThreadProcessId(switcher, nullptr) == GetCurrentThreadId();
}

// --- Hotstring replacement ---

// Through the key sender: "{BS n}", the replacement (raw when the hotstring is), and the
// ending character always as itself.
void SendReplacement(const HotstringReplacement& replacement) {
    std::string keys;
    if (replacement.backspaces > 0)
        keys += "{BS " + std::to_string(replacement.backspaces) + "}";
    if (replacement.raw)
        keys += "{Raw}";
    keys += replacement.text;
    if (replacement.end_char) {
        if (!replacement.raw)
            keys += "{Raw}";
        keys += replacement.end_char;
    }
    ThreadSettings& thread = *g_thread;
    int key_delay = thread.key_delay, press_duration = thread.press_duration;
    int key_delay_play = thread.key_delay_play, press_duration_play = thread.press_duration_play;
    thread.key_delay = replacement.key_delay;
    thread.press_duration = -1;
    thread.key_delay_play = -1;
    thread.press_duration_play = replacement.key_delay;
    // Without backspacing the typed ending character passes first; let it arrive before the
    // replacement overtakes it.
    if (!replacement.backspaces && replacement.end_char && replacement.mode != HotstringSendMode::Event)
        Sleep(0);
    SendKeySequence(keys, RawKeys::No, static_cast<SendMode>(replacement.mode));
    thread.key_delay = key_delay;
    thread.press_duration = press_duration;
    thread.key_delay_play = key_delay_play;
    thread.press_duration_play = press_duration_play;
}

}  // namespace

void InstallHotkeyPlatform() {
    g_main_thread_id = GetCurrentThreadId();
    g_hotkey_platform.register_hotkey = RegisterWithSystem;
    g_hotkey_platform.unregister_hotkey = UnregisterWithSystem;
    g_hotkey_platform.install_hooks = InstallHooksAsNeeded;
    g_hotkey_platform.rebuild_hook_tables = RebuildTablesSafely;
    g_hotkey_platform.find_window = FindCriterionWindow;
    g_hotkey_platform.evaluate_if_expression = EvaluateIfExpression;
    g_hotkey_platform.post_hotkey = PostHotkeyAgain;
    g_main_window_hooks.evaluate_if_expression = EvaluateIfOnMainThread;

    g_hook_services.post_to_main = PostToMain;
    g_hook_services.send_key = SendKeyEvent;
    g_hook_services.async_key_down = AsyncKeyDown;
    g_hook_services.translate_key = TranslateKey;
    g_hook_services.foreground_window = ForegroundWindow;
    g_hook_services.layout_has_alt_gr = ForegroundLayoutUsesAltGr;
    g_hook_services.toggle_forced = ToggleForced;
    g_hook_services.num_lock_on = NumLockOn;
    g_hook_services.alt_tab_switcher_shown = AltTabSwitcherShown;
    SetHotstringSender(SendReplacement);
    // The system would drop the hooks with the process, but other programs would feel a dead
    // hook's time-out first.
    atexit([] {
        for (int i = 0; i < HotkeyCount(); ++i)
            if (g_hotkeys[i]->registered)
                UnregisterWithSystem(g_hotkeys[i]->id);
        RemoveAllHooks();
    });
}
