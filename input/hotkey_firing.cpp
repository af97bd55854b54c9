// Firing hotkeys and hotstrings on the main thread.
#include "input/hotkey_firing.h"

#include <cstdio>

#include "exec/execution_engine.h"
#include "host/lifecycle.h"
#include "host/message_pump.h"
#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "input/hotkeys.h"
#include "input/hotstrings.h"
#include "loader/script_model.h"
#include "platform/platform.h"

namespace {

// Turns hotkey and hotstring messages into script threads. FireHotkeyMessage finds the hotkey and
// variant, asks the launch gates, and then launches, drops the press or marks it for a repeat.
// PerformHotkey applies the runaway check, runs the label as a thread of its own and posts a
// marked repeat when that ends. Pending repeats live in the variant, while the runaway count is
// shared by the whole set of hotkeys.
constexpr uint32_t HookHotkeyMessageId = 0x400;

bool g_runaway_prompt_showing = false;
bool g_interval_started = false;
uint32_t g_interval_start = 0;
uint32_t g_hotkeys_in_interval = 0;

// The runaway check: false when this hotkey must not run.
bool PassesRunawayCheck() {
    uint32_t now = platform::TickCount();
    if (!g_interval_started) {
        g_interval_started = true;
        g_interval_start = now;
    }
    ++g_hotkeys_in_interval;
    uint32_t elapsed = now - g_interval_start;
    // With a limit of 70 and an interval of 2000 ms, a 71st launch at 1500 ms trips this. The
    // unsigned subtraction keeps elapsed right across the tick count's wrap.
    if (g_hotkeys_in_interval > static_cast<uint32_t>(g_load_settings.max_hotkeys_per_interval) &&
        elapsed < static_cast<uint32_t>(g_load_settings.hotkey_interval)) {
        // Pending repeats are cleared, or they could start hotkeys again after the prompt.
        for (int i = 0; i < HotkeyCount(); ++i)
            for (HotkeyContext* variant = g_hotkeys[i]->first_variant; variant; variant = variant->next)
                variant->run_again = false;
        char text[400];
        snprintf(text, sizeof text, MessageText(Message::RunawayHotkeys), g_hotkeys_in_interval, elapsed);
        g_runaway_prompt_showing = true;
        int answer = platform::ShowMessageBox(text, g_script.file_name, platform::MessageBoxYesNo);
        g_runaway_prompt_showing = false;
        if (answer == platform::AnswerNo)
            ExitApp(ExitCritical, "");
        // Counting restarts after the answer, so time spent at the prompt does not use up the
        // interval. The launch that tripped the check is dropped even on Yes.
        g_hotkeys_in_interval = 0;
        g_interval_start = platform::TickCount();
        return false;
    }
    if (elapsed > static_cast<uint32_t>(g_load_settings.hotkey_interval)) {
        g_hotkeys_in_interval = 0;
        g_interval_start = now;
    }
    return true;
}

bool OnHotkeyMessage(uint32_t message, uintptr_t wparam, intptr_t lparam, void*) {
    return FireHotkeyMessage(message, wparam, lparam);
}

bool OnHotstringMessage(uint32_t, uintptr_t wparam, intptr_t lparam, void*) {
    int before = g_running_thread_count;
    PerformHotstring(wparam, lparam);
    return g_running_thread_count != before;
}

}  // namespace

void PerformHotkey(Hotkey& hotkey, HotkeyContext& variant, void* found_window, intptr_t event_info) {
    // While the prompt is open, further hotkeys are dropped without being counted.
    if (g_runaway_prompt_showing || !variant.label || !variant.label->target_line)
        return;
    if (!PassesRunawayCheck())
        return;
    InterruptedThread saved;
    if (!BeginEventThread(saved, StackMove::Push, variant.priority, Uninterruptibility::Apply,
                          variant.label->target_line))
        return;
    RecordHotkeyLaunch(hotkey.name);
    g_thread->last_found_window = found_window;
    if (IsWheelVk(hotkey.vk))
        g_thread->expression.event_info = static_cast<uint32_t>(event_info);
    // FireHotkeyMessage hands this count to the launch gates, so it must stay raised for as long
    // as the label runs, including while other threads interrupt it.
    ++variant.running_threads;
    ResultCode result = RunLabel(*variant.label);
    --variant.running_threads;
    EndEventThread(saved);
    if (result == Fail) {
        variant.run_again = false;
    } else if (variant.run_again) {
        // Cleared before posting so that one buffered press gives one repeat; a press more than
        // 1000 ms old is dropped.
        variant.run_again = false;
        if (platform::TickCount() - variant.run_again_time <= 1000 && g_hotkey_platform.post_hotkey)
            g_hotkey_platform.post_hotkey(hotkey.id);
    }
}

bool FireHotkeyMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    int id = static_cast<int>(wparam & HotkeyIdMask);
    if (id >= HotkeyCount())
        return false;
    Hotkey& hotkey = *g_hotkeys[id];
    // The hook's message carries the chosen variant in its upper word: wparam 0x00020005 means
    // variant 2. Zero means none was chosen, and ChooseFiringContext picks one below.
    int variant_number = message == HookHotkeyMessageId ? static_cast<int>((wparam >> 16) & 0xFFFF) : 0;
    void* found_window = nullptr;
    HotkeyContext* variant = nullptr;
    if (variant_number) {
        for (variant = hotkey.first_variant; variant && variant->variant_number != variant_number;)
            variant = variant->next;
        // The result is not used: the variant is already chosen, and the call serves to fill
        // found_window for the new thread.
        if (variant && variant->criterion_type == CriterionIfExpression)
            CriterionHolds(variant->criterion_type, "", "", variant->expression_index, &found_window);
    } else {
        variant = ChooseFiringContext(hotkey, &found_window);
    }
    if (!variant || !variant->label)
        return false;

    LaunchRequest request;
    request.first_line = variant->label->target_line;
    request.priority = variant->priority;
    request.variant_running_threads = variant->running_threads;
    request.variant_max_threads = variant->max_threads;
    request.variant_buffers = variant->buffer;
    switch (CheckLaunchGates(request)) {
    case LaunchVerdict::Launch: break;
    case LaunchVerdict::Buffer:
        // At most one press is kept per variant; a later one only renews the time.
        variant->run_again = true;
        variant->run_again_time = platform::TickCount();
        return false;
    case LaunchVerdict::Discard: return false;
    }
    PerformHotkey(hotkey, *variant, found_window, lparam);
    return true;
}

void RegisterHotkeyFiring() {
    SetEventMessageHandler(EventMessage::Hotkey, OnHotkeyMessage);
    SetEventMessageHandler(EventMessage::Hotstring, OnHotstringMessage);
}
