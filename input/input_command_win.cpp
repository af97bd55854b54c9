// The Input command: starts collecting what the user types (ending any Input in progress),
// waits in the message loop until an end condition, and reports it in ErrorLevel.
#include <windows.h>

#include <string>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/error_level.h"
#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "input/hotkeys.h"
#include "input/input_collector.h"
#include "input/input_options.h"
#include "input/key_names.h"
#include "input/keyboard_hook.h"
#include "input/send_registration.h"
#include "loader/command_table.h"
#include "vars/variable.h"

namespace {

constexpr UINT_PTR InputTimerId = 12;

InputSession g_session;
InputListener g_listener;
// Each Input started gets the next number, so that one waiting under a newer Input knows it
// was ended by it even though the newer one is in progress.
uint64_t g_generation = 0;
// The text an Input had collected when a newer one took the session over.
uint64_t g_superseded_generation = 0;
std::string g_superseded_text;

// How the Input ended is its result, not a failure: it never becomes an exception inside Try.
ResultCode ReportEnding(const char* reason) {
    if (g_error_level)
        (void)g_error_level->Assign(reason);
    return Ok;
}

// The modifier states in which the collector itself translates a key to characters.
bool CollectorTranslates(SidedModifiers modifiers) {
    return !modifiers || modifiers == ModLShift || modifiers == ModRShift ||
           ((modifiers & (ModLCtrl | ModRCtrl)) && (modifiers & (ModLAlt | ModRAlt)));
}

// With option M, a key pressed with other modifiers is collected too, as the character the
// system makes of it (Ctrl+A is character 1).
bool CollectModifiedKey(Vk vk, Sc sc, SidedModifiers modifiers) {
    if (ModifierFromKey(vk, sc) || vk == VkBack)
        return false;
    BYTE state[256] = {};
    SetKeyStateArrayFromModifiers(modifiers, state);
    state[VK_CAPITAL] = static_cast<BYTE>(GetKeyState(VK_CAPITAL) & 1);
    HWND foreground = GetForegroundWindow();
    HKL layout = GetKeyboardLayout(foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0);
    WORD typed = 0;
    int count = ToAsciiEx(vk, sc & 0xFF, state, &typed, 0, layout);
    if (count <= 0)
        return false;
    char chars[2] = {static_cast<char>(typed & 0xFF), static_cast<char>(typed >> 8)};
    return InputCharacters(g_session, chars, count > 2 ? 2 : count);
}

bool OnKeyDown(Vk vk, Sc sc, SidedModifiers modifiers) {
    if (InputKeyDown(g_session, vk, sc, modifiers))
        return true;
    if (g_session.status.load() == InputStatus::InProgress && g_session.options.collect_modified &&
        !CollectorTranslates(modifiers))
        return CollectModifiedKey(vk, sc, modifiers);
    return false;
}
bool OnCharacters(const char* chars, int count) { return InputCharacters(g_session, chars, count); }

void CALLBACK OnTimeout(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    InputStatus expected = InputStatus::InProgress;
    g_session.status.compare_exchange_strong(expected, InputStatus::Timeout);
}

void StopTimer() {
    if (g_main_window)
        KillTimer(g_main_window, InputTimerId);
}

std::string EndKeyName() {
    char name[KeyNameBufferSize] = "";
    if (g_session.ending_needed_shift) {
        // The character the key types with Shift, as the user saw it.
        BYTE state[256] = {};
        state[VK_SHIFT] = 0x80;
        HWND foreground = GetForegroundWindow();
        HKL layout = GetKeyboardLayout(foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0);
        WORD typed = 0;
        if (ToAsciiEx(g_session.ending_vk, g_session.ending_sc & 0xFF, state, &typed, 0, layout) == 1)
            return std::string(1, static_cast<char>(typed & 0xFF));
    }
    if (g_session.ending_by_sc)
        return ScanCodeToKeyName(g_session.ending_sc, name, sizeof name, NumberForm::Allowed);
    return VkToKeyName(g_session.ending_vk, name, sizeof name, NumberForm::Allowed);
}

ResultCode RunInput(Line&) {
    Variable* output = g_arg_variable[0];
    if (!output) {
        bool was_running = g_session.status.load() == InputStatus::InProgress;
        if (was_running)
            g_session.status.store(InputStatus::None);
        return SetErrorLevel(was_running ? Outcome::Success : Outcome::Failure);
    }

    // A running Input, perhaps in the thread this one interrupted, ends with NewInput.
    SetInputListener(nullptr);
    if (g_session.status.load() == InputStatus::InProgress) {
        g_superseded_generation = g_generation;
        g_superseded_text.assign(g_session.text, g_session.length);
    }
    g_session.status.store(InputStatus::None);
    StopTimer();

    g_session.end_keys = ParseEndKeys(g_arg_text[2], CurrentKeyboardLayout());
    g_session.match_list = ParseMatchList(g_arg_text[3]);
    g_session.options = ParseInputOptions(g_arg_text[1]);
    g_session.length = 0;
    g_session.text[0] = '\0';
    g_session.ending_vk = 0;
    g_session.ending_sc = 0;
    g_session.ending_by_sc = g_session.ending_needed_shift = false;
    uint64_t generation = ++g_generation;

    g_hook_wants.input_in_progress = true;
    if (!(g_installed_hooks & 1))
        ApplyHotkeyRegistrations();
    g_listener.key_down = OnKeyDown;
    g_listener.characters = OnCharacters;
    g_listener.invisible = !g_session.options.visible;
    g_listener.ignore_generated = g_session.options.ignore_generated;
    g_session.status.store(InputStatus::InProgress);
    SetInputListener(&g_listener);
    if (g_session.options.timeout_seconds > 0 && g_main_window) {
        double milliseconds = g_session.options.timeout_seconds * 1000;
        SetTimer(g_main_window, InputTimerId, milliseconds < 10 ? 10 : static_cast<UINT>(milliseconds), OnTimeout);
    }

    while (g_session.status.load() == InputStatus::InProgress && generation == g_generation)
        PumpMessages(SleepUnspecified, PumpMode::ReturnAfterMessages);

    if (generation != g_generation) {
        std::string text = generation == g_superseded_generation ? g_superseded_text : std::string();
        if (ResultCode result = output->Assign(text.c_str(), text.size()); result != Ok)
            return result;
        return ReportEnding("NewInput");
    }
    InputStatus status = g_session.status.load();
    SetInputListener(nullptr);
    // The hook stays until hotkeys are next set up; it is no longer needed for this.
    g_hook_wants.input_in_progress = false;
    StopTimer();
    g_session.status.store(InputStatus::None);
    std::string level;
    switch (status) {
    case InputStatus::Timeout: level = "Timeout"; break;
    case InputStatus::Match: level = "Match"; break;
    case InputStatus::Max: level = "Max"; break;
    case InputStatus::EndKey: level = "EndKey:" + EndKeyName(); break;
    default: level = "NewInput"; break;
    }
    if (ResultCode result = output->Assign(g_session.text, g_session.length); result != Ok)
        return result;
    return ReportEnding(level.c_str());
}

}  // namespace

void RegisterInputCommandRoutines() { SetCommandRoutine(ActionInput, RunInput); }
