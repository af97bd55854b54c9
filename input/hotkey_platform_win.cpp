// What hotkeys and the hook need from Windows: registration with RegisterHotKey, the hook's
// services (posting to the main window, sending its own keystrokes, translating keys), window
// criteria, #If expressions evaluated on the main thread, and the hotstring replacement's
// keystrokes.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec/execution_engine.h"
#include "host/main_window_win.h"
#include "host/pseudo_threads.h"
#include "host/thread_settings.h"
#include "input/event_markers.h"
#include "input/hook_thread_win.h"
#include "input/hotkey_platform.h"
#include "input/hotkeys.h"
#include "input/hotstrings.h"
#include "input/key_names.h"
#include "input/keyboard_hook.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"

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

// The criteria until the window-search subsystem offers its own: "qls_class Name", "qls_id
// Handle" or a title that the window's title begins with (the default title match), and an
// optional text of its child windows.
struct WindowTest {
    const char* title;
    const char* text;
};

struct ChildSearch {
    const char* text;
    bool found;
};

BOOL CALLBACK TestChildText(HWND child, LPARAM parameter) {
    auto& search = *reinterpret_cast<ChildSearch*>(parameter);
    char buffer[512];
    if (GetWindowTextA(child, buffer, sizeof buffer) && strstr(buffer, search.text)) {
        search.found = true;
        return FALSE;
    }
    return TRUE;
}

bool ChildTextMatches(HWND window, const char* text) {
    if (!*text)
        return true;
    ChildSearch search{text, false};
    EnumChildWindows(window, TestChildText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool WindowMatches(HWND window, const WindowTest& test) {
    if (!window)
        return false;
    const char* title = test.title;
    if (parser_text::StartsWithIgnoringCase(title, "qls_class ")) {
        char class_name[256];
        if (!GetClassNameA(window, class_name, sizeof class_name) || strcmp(class_name, title + 10) != 0)
            return false;
    } else if (parser_text::StartsWithIgnoringCase(title, "qls_id ")) {
        if (reinterpret_cast<uintptr_t>(window) != static_cast<uintptr_t>(strtoull(title + 7, nullptr, 0)))
            return false;
    } else if (*title) {
        char window_title[512];
        GetWindowTextA(window, window_title, sizeof window_title);
        if (strncmp(window_title, title, strlen(title)) != 0)
            return false;
    }
    return ChildTextMatches(window, test.text);
}

struct WindowSearch {
    WindowTest test;
    HWND found;
};

BOOL CALLBACK TestTopWindow(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    if (IsWindowVisible(window) && WindowMatches(window, search.test)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

void* FindCriterionWindow(const char* title, const char* text, bool active_only) {
    WindowTest test{title ? title : "", text ? text : ""};
    if (active_only) {
        HWND foreground = GetForegroundWindow();
        return WindowMatches(foreground, test) ? foreground : nullptr;
    }
    WindowSearch search{test, nullptr};
    EnumWindows(TestTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// --- #If ---

void* g_if_found_window = nullptr;

LRESULT EvaluateIfOnMainThread(WPARAM index) {
    if (static_cast<int>(index) >= g_if_expression_count || !g_if_expressions[index].line)
        return 0;
    InterruptedThread saved;
    if (!BeginEventThread(saved, StackMove::Push, 0, Uninterruptibility::Skip, g_if_expressions[index].line))
        return 0;
    ResultCode result = TestCondition(*g_if_expressions[index].line);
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

// --- Hotstring replacement ---

void AddKey(std::vector<INPUT>& inputs, WORD vk, bool key_up, DWORD flags = 0, WORD scan = 0) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan ? scan : static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags | (key_up ? KEYEVENTF_KEYUP : 0);
    input.ki.dwExtraInfo = MarkerIgnore;
    inputs.push_back(input);
}

// Each character as the key that types it (with Shift when needed), or as a Unicode
// character when the layout has no key for it.
void AddCharacter(std::vector<INPUT>& inputs, char c) {
    if (c == '\n') {
        AddKey(inputs, VK_RETURN, false);
        AddKey(inputs, VK_RETURN, true);
        return;
    }
    SHORT scan = VkKeyScanA(c);
    BYTE vk = LOBYTE(scan), shift_state = HIBYTE(scan);
    if (scan == -1 || (shift_state & ~1)) {
        wchar_t wide = 0;
        MultiByteToWideChar(CP_ACP, 0, &c, 1, &wide, 1);
        AddKey(inputs, 0, false, KEYEVENTF_UNICODE, wide);
        AddKey(inputs, 0, true, KEYEVENTF_UNICODE, wide);
        return;
    }
    if (shift_state & 1)
        AddKey(inputs, VK_LSHIFT, false);
    AddKey(inputs, vk, false);
    AddKey(inputs, vk, true);
    if (shift_state & 1)
        AddKey(inputs, VK_LSHIFT, true);
}

void SendReplacement(const HotstringReplacement& replacement) {
    std::vector<INPUT> inputs;
    // Modifiers the user still holds would change what the keys type.
    for (BYTE vk : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
        if (GetAsyncKeyState(vk) & 0x8000)
            AddKey(inputs, vk, true);
    for (int i = 0; i < replacement.backspaces; ++i) {
        AddKey(inputs, VK_BACK, false);
        AddKey(inputs, VK_BACK, true);
    }
    for (char c : replacement.text)
        AddCharacter(inputs, c);
    if (replacement.end_char)
        AddCharacter(inputs, replacement.end_char);
    if (replacement.key_delay <= 0) {
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        return;
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        SendInput(1, &inputs[i], sizeof(INPUT));
        if (i % 2)
            Sleep(static_cast<DWORD>(replacement.key_delay));
    }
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
