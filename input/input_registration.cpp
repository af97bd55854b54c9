// Registering the keyboard and mouse subsystem: its commands and functions, the services it
// lends the loader and the host (key names, hotkey lines, Suspend, the diagnostic views,
// built-in variables), and starting its hotkeys once the main window exists.
#include "input/input_registration.h"

#include "exec/command_dispatch.h"
#include "host/diagnostic_views.h"
#include "exec/pseudo_threads.h"
#include "input/block_input.h"
#include "input/hotkey_command.h"
#include "input/hotkey_firing.h"
#include "input/hotkey_names.h"
#include "input/hotkey_remap.h"
#include "input/hotkey_platform.h"
#include "input/hotkeys.h"
#include "input/hotstrings.h"
#include "input/input_collector.h"
#include "input/key_names.h"
#include "input/key_queries.h"
#include "input/keyboard_hook.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/hotkey_definitions.h"
#include "platform/platform.h"
#include "vars/builtin_variables.h"

namespace {

// A line "Name::" is a hotkey only when Name is a key in this layout; otherwise the loader
// keeps it as a label and says so. A wheel as a prefix is a hotkey whose creation reports it.
bool IsValidHotkey(const char* name) {
    HotkeyKeys keys;
    return ParseHotkeyName(name, CurrentKeyboardLayout(), &keys) != HotkeyNameError::InvalidKey;
}

ResultCode RunListHotkeys(Line&) {
    ShowMainWindowView(DiagnosticView::Hotkeys, ViewRequest::FromCommand);
    return Ok;
}

ResultCode RunKeyHistory(Line&) {
    ShowMainWindowView(DiagnosticView::KeyHistory, ViewRequest::FromCommand);
    return Ok;
}

}  // namespace

void ApplyHotkeySuspension(bool suspend) {
    SuspendHotstrings(suspend);
    if (!suspend)
        ResetHotstringBuffer();
    ApplyHotkeyRegistrations();
}

int MenuMaskKeyToVk(const char* key_name) { return KeyNameToVk(key_name); }

const HotkeyLoaderServices& HotkeyLoaderServicesOfHost() {
    static const HotkeyLoaderServices services = [] {
        HotkeyLoaderServices filled;
        filled.is_valid_hotkey = IsValidHotkey;
        filled.is_key_name = IsSingleKeyName;
        filled.expand_remap = GenerateRemapHotkeys;
        return filled;
    }();
    return services;
}

void AddInputVariableSources(BuiltInVariableSources& sources) {
    sources.prior_key = PriorKeyName;
    sources.end_char = HotstringEndCharText;
    sources.physical_idle_time = [] { return platform::TickCount() - g_last_physical_input_tick; };
}

void RegisterInputRoutines() {
    SetCommandRoutine(ActionListHotkeys, RunListHotkeys);
    SetCommandRoutine(ActionKeyHistory, RunKeyHistory);
    RegisterSystemInputRoutines();
    RegisterBlockInputRoutine();
    RegisterHotkeyFiring();
    SetViewTextBuilder(DiagnosticView::Hotkeys, ListHotkeysText);
    SetViewTextBuilder(DiagnosticView::KeyHistory, KeyHistoryText);
}

void StartHotkeys() {
    InstallHotkeyPlatform();
    SetKeyHistorySize(g_load_settings.key_history_size);
    g_menu_mask_vk = g_load_settings.menu_mask_key;
    ApplyHotkeyRegistrations();
}
