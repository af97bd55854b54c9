// Send and its variants on Windows: choosing the way the events are delivered (with the
// fallbacks when SendInput would bypass another instance's hook), the layout and the
// thread's delays, then handing the parsed sequence to the sender.
#include "input/key_sender.h"

#include <windows.h>

#include "input/key_names.h"
#include "input/hotkeys.h"
#include "input/keyboard_hook.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "input/windows_send_system_win.h"
#include "loader/ascii_text.h"

namespace {

bool ContainsClickItem(std::string_view keys) {
    constexpr std::string_view Word = "{Click";
    for (size_t i = 0; i + Word.size() <= keys.size(); ++i) {
        size_t j = 0;
        while (j < Word.size() && AsciiLower(keys[i + j]) == AsciiLower(Word[j]))
            ++j;
        if (j == Word.size())
            return true;
    }
    return false;
}

// An "l" typed while Win is still held from the launching hotkey would lock the workstation
// (Win+L): such a Send waits for both Win keys to come up first.
bool TypesLetterL(const KeySequence& sequence) {
    for (const SendItem& item : sequence.items)
        if (item.kind == SendItemKind::Key && item.vk == 'L' && !(item.modifiers & SidedWin))
            return true;
    return false;
}

void WaitForWinKeysUp(const KeySequence& sequence, SendMethod method, void* target_window) {
    if (target_window || sequence.blind || !TypesLetterL(sequence))
        return;
    const Hotkey* hotkey = LaunchingHotkey();
    if (!hotkey || !((hotkey->sided_modifiers & SidedWin) || (hotkey->neutral_modifiers & ModWin)))
        return;
    if (method == SendMethod::Event && GetTickCount() - g_event_names.this_hotkey_tick >= 50)
        return;
    while ((GetAsyncKeyState(VK_LWIN) | GetAsyncKeyState(VK_RWIN)) & 0x8000)
        PumpMessages(10, PumpMode::ReturnAfterMessages);
}

}  // namespace

void SendKeySequence(std::string_view keys, RawKeys raw, SendMode mode, void* target_window) {
    if (keys.empty())
        return;
    const ThreadSettings& thread = *g_thread;
    SendSettings settings;
    settings.target_window = target_window;
    settings.key_delay = thread.key_delay;
    settings.press_duration = thread.press_duration;
    settings.store_capslock = thread.store_capslock_mode;
    settings.menu_mask_vk = g_menu_mask_vk;
    settings.menu_mask_sc = VkToScanCode(g_menu_mask_vk);

    switch (mode) {
    case SendMode::Event: settings.method = SendMethod::Event; break;
    case SendMode::Play: settings.method = SendMethod::Play; break;
    case SendMode::Input:
    case SendMode::InputThenPlay: {
        bool give_way = OtherInstanceHoldsKeyboardHook() ||
                        (raw == RawKeys::No && ContainsClickItem(keys) && OtherInstanceHoldsMouseHook());
        if (!give_way) {
            settings.method = SendMethod::Input;
        } else if (mode == SendMode::InputThenPlay) {
            settings.method = SendMethod::Play;
        } else {
            // As fast as SendInput would have been, while still letting the other hook see it.
            settings.method = SendMethod::Event;
            settings.press_duration = thread.key_delay < 0 && thread.press_duration < 0 ? -1 : 0;
            settings.key_delay = -1;
        }
        break;
    }
    }
    if (target_window)
        settings.method = SendMethod::Event;
    if (settings.method == SendMethod::Play) {
        settings.key_delay = thread.key_delay_play;
        settings.press_duration = thread.press_duration_play;
    }

    KeyboardLayout layout;
    if (target_window)
        layout = GetKeyboardLayout(GetWindowThreadProcessId(static_cast<HWND>(target_window), nullptr));
    else
        layout = ForegroundKeyboardLayout();
    settings.layout_has_alt_gr = LayoutUsesAltGr(layout);

    LayoutKeyNames names(layout);
    KeySequence sequence = ParseKeySequence(keys, raw, names);
    if (settings.method != SendMethod::Play)
        WaitForWinKeysUp(sequence, settings.method, target_window);
    WindowsSendSystem system;
    KeySender sender(system, names, settings);

    // ControlSend reaches a window of another thread through that thread's key state.
    DWORD target_thread = 0;
    bool attached = false;
    if (target_window) {
        target_thread = GetWindowThreadProcessId(static_cast<HWND>(target_window), nullptr);
        DWORD own = GetCurrentThreadId();
        if (target_thread && target_thread != own && !IsHungAppWindow(static_cast<HWND>(target_window)))
            attached = AttachThreadInput(own, target_thread, TRUE);
    }
    sender.Send(sequence);
    if (attached)
        AttachThreadInput(GetCurrentThreadId(), target_thread, FALSE);
}

void SendSingleKeyEvent(KeyEventType type, uint8_t vk, uint16_t sc, uint32_t marker) {
    SendSettings settings;
    settings.method = SendMethod::Event;
    LayoutKeyNames names(nullptr);
    WindowsSendSystem system;
    KeySender sender(system, names, settings);
    sender.SendKeyEvent(type, vk, sc, KeySender::KeyDelay::No, marker);
}
