// The key-history view: its header (the foreground window, the hooks, timers, threads and the
// modifiers down now) above the hook's own part.
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/diagnostic_views.h"
#include "host/message_pump.h"
#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "host/script_timers.h"
#include "exec/thread_settings.h"
#include "input/key_names.h"
#include "input/keyboard_hook.h"
#include "loader/directives.h"
#include "loader/script_model.h"

namespace {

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

std::string KeyHistoryViewText() {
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
    snprintf(line, sizeof line, MessageText(Message::KeyHistoryHead), title, g_installed_hooks & 1 ? "yes" : "no",
             g_installed_hooks & 2 ? "yes" : "no",
             static_cast<unsigned>(g_enabled_timer_count), static_cast<unsigned>(g_timer_count));
    text += line;
    text += timers;
    snprintf(line, sizeof line, MessageText(Message::KeyHistoryThreads), interrupted,
             interrupted ? MessageText(Message::Preempted) : "", paused,
             g_running_thread_count, g_sleeping_layer_count, modifiers);
    text += line;
    // The hook's part: its modifier states, the column header and the recorded events.
    text += KeyHistoryText();
    text += g_load_settings.key_history_size > 0 ? MessageText(Message::RefreshHint) : MessageText(Message::KeyHistoryDisabled);
    return text;
}

}  // namespace

void RegisterPlatformDiagnosticViewRoutines() { SetViewTextBuilder(DiagnosticView::KeyHistory, KeyHistoryViewText); }
