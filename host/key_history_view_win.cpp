// The key-history view's header (the foreground window, the hooks, timers, threads and the
// modifiers down now) and the KeyHistory and ListHotkeys commands.
#include <windows.h>

#include <cstdio>
#include <string>

#include "exec/command_dispatch.h"
#include "host/diagnostic_views.h"
#include "host/message_pump.h"
#include "host/pseudo_threads.h"
#include "host/script_timers.h"
#include "host/thread_settings.h"
#include "input/key_names.h"
#include "input/sender_hook_link.h"
#include "loader/command_table.h"
#include "loader/script_model.h"

namespace {

KeyHistoryBodyBuilder g_key_history_body = nullptr;

bool Installed(bool (*query)()) { return query && query(); }

std::string EnabledTimerNames() {
    std::string names;
    for (TimerEntry* timer = g_first_timer; timer; timer = timer->next) {
        if (!timer->enabled)
            continue;
        if (names.size() > 125) {
            names += "...";
            break;
        }
        names += timer->label->name;
        names += ' ';
    }
    if (!names.empty() && names.back() == ' ')
        names.pop_back();
    return names;
}

SidedModifiers KeyStateModifiers() {
    struct Key {
        int vk;
        SidedModifiers bit;
    };
    static const Key Keys[] = {{VK_LCONTROL, ModLCtrl}, {VK_RCONTROL, ModRCtrl}, {VK_LMENU, ModLAlt},
                               {VK_RMENU, ModRAlt},     {VK_LSHIFT, ModLShift},   {VK_RSHIFT, ModRShift},
                               {VK_LWIN, ModLWin},      {VK_RWIN, ModRWin}};
    SidedModifiers modifiers = 0;
    for (const Key& key : Keys)
        if (GetKeyState(key.vk) & 0x8000)
            modifiers |= key.bit;
    return modifiers;
}

std::string KeyHistoryText() {
    char title[101] = "";
    if (HWND foreground = GetForegroundWindow())
        GetWindowTextA(foreground, title, sizeof title);
    int paused = 0;
    if (ThreadSettings* first = FirstThreadSettings()) {
        // The idle thread's record counts only while a thread runs on top of it.
        for (int i = g_running_thread_count > ThreadStackDepth() ? 0 : 1; i <= ThreadStackDepth(); ++i)
            if (first[i].paused)
                ++paused;
    }
    int interrupted = g_running_thread_count > 0 ? g_running_thread_count - 1 : 0;
    char modifiers[SidedModifiersTextSize];
    SidedModifiersToText(KeyStateModifiers(), modifiers);
    std::string timers = EnabledTimerNames();

    std::string text;
    char line[512];
    snprintf(line, sizeof line, "Window: %s\r\nKeybd hook: %s\r\nMouse hook: %s\r\nEnabled Timers: %u of %u (",
             title, Installed(g_sender_hook_link.keyboard_hook_installed) ? "yes" : "no",
             Installed(g_sender_hook_link.mouse_hook_installed) ? "yes" : "no",
             static_cast<unsigned>(g_enabled_timer_count), static_cast<unsigned>(g_timer_count));
    text += line;
    text += timers;
    snprintf(line, sizeof line,
             ")\r\nInterrupted threads: %d%s\r\nPaused threads: %d of %d (%d layers)\r\nModifiers (GetKeyState() now) = %s\r\n",
             interrupted, interrupted ? " (preempted: they will resume when the current thread finishes)" : "", paused,
             g_running_thread_count, g_sleeping_layer_count, modifiers);
    text += line;
    bool has_entries = false;
    if (g_key_history_body)
        text += g_key_history_body(&has_entries);
    text += has_entries ? "\r\nPress [F5] to refresh." : "\r\nKey History has been disabled via #KeyHistory 0.";
    return text;
}

ResultCode RunKeyHistory(Line&) {
    ShowMainWindowView(DiagnosticView::KeyHistory, ViewRequest::FromCommand);
    return Ok;
}

ResultCode RunListHotkeys(Line&) {
    ShowMainWindowView(DiagnosticView::Hotkeys, ViewRequest::FromCommand);
    return Ok;
}

}  // namespace

void SetKeyHistoryBodyBuilder(KeyHistoryBodyBuilder builder) { g_key_history_body = builder; }

void RegisterPlatformDiagnosticViewRoutines() {
    SetViewTextBuilder(DiagnosticView::KeyHistory, KeyHistoryText);
    SetCommandRoutine(ActionKeyHistory, RunKeyHistory);
    SetCommandRoutine(ActionListHotkeys, RunListHotkeys);
}
