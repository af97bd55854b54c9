// Delivering the key sender's events through Win32.
#include "input/windows_send_system_win.h"

#include <windows.h>

#include "exec/thread_state.h"
#include "host/message_pump.h"
#include "exec/thread_settings.h"
#include "input/block_input.h"
#include "input/hook_thread_win.h"
#include "input/hotkeys.h"
#include "input/key_names.h"
#include "input/keyboard_hook.h"
#include "loader/directives.h"
#include "exec/pseudo_threads.h"

uint8_t PollModifiers() {
    struct Key {
        int vk;
        uint8_t bit;
    };
    static const Key Keys[] = {{VK_LCONTROL, ModLCtrl}, {VK_RCONTROL, ModRCtrl}, {VK_LMENU, ModLAlt},
                               {VK_RMENU, ModRAlt},     {VK_LSHIFT, ModLShift},   {VK_RSHIFT, ModRShift},
                               {VK_LWIN, ModLWin},      {VK_RWIN, ModRWin}};
    uint8_t modifiers = 0;
    for (const Key& key : Keys)
        if (GetAsyncKeyState(key.vk) & 0x8000)
            modifiers |= key.bit;
    return modifiers;
}

namespace {

// Every instance that holds a hook also holds its named mutex; when this one holds the hook
// itself the mutex says nothing about the others.
bool OtherInstanceHolds(int hook_bit, const char* mutex_name) {
    if (g_installed_hooks & hook_bit)
        return false;
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, mutex_name);
    if (!mutex)
        return false;
    CloseHandle(mutex);
    return true;
}

}  // namespace

bool OtherInstanceHoldsKeyboardHook() { return OtherInstanceHolds(1, "QLS Keybd"); }
bool OtherInstanceHoldsMouseHook() { return OtherInstanceHolds(2, "QLS Mouse"); }

bool WindowsSendSystem::KeyboardHookInstalled() { return g_installed_hooks & 1; }

uint8_t WindowsSendSystem::LogicalModifiers() {
    return KeyboardHookInstalled() ? g_modifiers_logical : PollModifiers();
}

uint8_t WindowsSendSystem::PolledModifiers() { return GetModifierState(ModifierRefresh::Poll); }

uint8_t WindowsSendSystem::PhysicalModifiers() { return KeyboardHookInstalled() ? g_modifiers_physical : 0; }

const Hotkey* LaunchingHotkey() {
    const char* name = g_event_names.this_hotkey;
    if (!name || !*name)
        return nullptr;
    for (int i = 0; i < HotkeyCount(); ++i)
        if (g_hotkeys[i] && strcmp(g_hotkeys[i]->name, name) == 0)
            return g_hotkeys[i];
    return nullptr;
}

SidedModifiers HotkeyModifiers(const Hotkey& hotkey) {
    return static_cast<SidedModifiers>(hotkey.sided_modifiers | NeutralToSided(hotkey.neutral_modifiers) |
                                       ModifierFromKey(hotkey.vk, hotkey.sc));
}

// Without the hook, the modifiers still down that the launching hotkey needed are taken to be
// the user's for #HotkeyModifierTimeout after it fired (a negative timeout: always).
uint8_t WindowsSendSystem::LaunchingHotkeyModifiers(uint8_t current) {
    const Hotkey* hotkey = LaunchingHotkey();
    if (!hotkey)
        return 0;
    int timeout = g_load_settings.hotkey_modifier_timeout;
    if (timeout >= 0 && GetTickCount() - g_event_names.this_hotkey_tick >= static_cast<DWORD>(timeout))
        return 0;
    return current & HotkeyModifiers(*hotkey);
}

void WindowsSendSystem::KeyEvent(uint8_t vk, uint16_t sc, bool up, uint32_t marker) {
    DWORD flags = (sc & 0x100 ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    // While input is blocked the system drops generated Alt events too; the block is lifted
    // for them (never from the hook's thread, whose events must not wait on the system).
    bool alt = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
    bool lift = alt && InputIsBlocked() && !OnHookThread();
    if (lift)
        PassThroughInputBlock(true);
    // The hook sees the system's LControl of AltGr while keybd_event runs.
    bool right_alt = vk == VK_RMENU || (vk == VK_MENU && (sc & 0x100));
    if (right_alt)
        g_sending_right_alt_marker.store(marker, std::memory_order_relaxed);
    keybd_event(vk, static_cast<BYTE>(sc & 0xFF), flags, marker);
    if (right_alt)
        g_sending_right_alt_marker.store(0, std::memory_order_relaxed);
    if (lift)
        PassThroughInputBlock(false);
}

void WindowsSendSystem::SendInputRecords(const std::vector<InputRecord>& records, bool has_keyboard, bool has_mouse) {
    if (records.empty())
        return;
    std::vector<INPUT> inputs(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const InputRecord& record = records[i];
        INPUT& input = inputs[i];
        if (record.kind == InputRecord::Kind::Keyboard) {
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = record.vk;
            input.ki.wScan = record.sc;
            input.ki.dwFlags = record.flags;
            input.ki.dwExtraInfo = record.marker;
        } else {
            input.type = INPUT_MOUSE;
            input.mi.dx = record.dx;
            input.mi.dy = record.dy;
            input.mi.mouseData = record.mouse_data;
            input.mi.dwFlags = record.flags;
            input.mi.dwExtraInfo = record.marker;
        }
    }
    // Without the hooks in the way no hotkey can fire in the middle of the batch, and the
    // system takes the whole batch in one go.
    int hooks = g_installed_hooks;
    bool pause = ((hooks & 1) && has_keyboard) || ((hooks & 2) && has_mouse);
    if (pause)
        PauseHooks();
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (pause) {
        InstallHooksAsNeeded(hooks);
        // The hook missed the batch: take the modifiers from the system again.
        (void)GetModifierState(ModifierRefresh::Poll);
    }
}

void WindowsSendSystem::PlayBack(const std::vector<PlaybackRecord>& records) { PlayBackRecords(records); }

void WindowsSendSystem::PostKey(void* window, uint8_t vk, uint16_t sc, KeyEventType type, int press_duration,
                                bool modifier) {
    HWND target = static_cast<HWND>(window);
    auto set_state = [&](bool down) {
        if (!modifier)
            return;
        // The target's thread reads modifiers from its own key state, which only an attached
        // thread can change.
        BYTE state[256];
        if (!GetKeyboardState(state))
            return;
        state[vk] = down ? 0x80 : 0;
        uint8_t neutral = 0, left = 0, right = 0;
        if (vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_SHIFT)
            neutral = VK_SHIFT, left = VK_LSHIFT, right = VK_RSHIFT;
        else if (vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_CONTROL)
            neutral = VK_CONTROL, left = VK_LCONTROL, right = VK_RCONTROL;
        else if (vk == VK_LMENU || vk == VK_RMENU || vk == VK_MENU)
            neutral = VK_MENU, left = VK_LMENU, right = VK_RMENU;
        if (neutral)
            state[neutral] = (state[left] | state[right] | (vk == neutral ? state[vk] : 0)) & 0x80;
        SetKeyboardState(state);
    };
    LPARAM down_param = (static_cast<LPARAM>(sc & 0xFF) << 16) | 1;
    LPARAM up_param = static_cast<LPARAM>(static_cast<uint32_t>((sc & 0xFF) << 16) | 0xC0000001u);
    if (sc & 0x100) {
        down_param |= 1 << 24;
        up_param |= 1 << 24;
    }
    if (type != KeyEventType::Up) {
        set_state(true);
        PostMessageA(target, WM_KEYDOWN, vk, down_param);
    }
    if (type == KeyEventType::DownAndUp && press_duration >= 0)
        PumpMessages(press_duration, PumpMode::ReturnAfterMessages);
    if (type != KeyEventType::Down) {
        set_state(false);
        PostMessageA(target, WM_KEYUP, vk, up_param);
    }
}

void WindowsSendSystem::PostCharacter(void* window, uint32_t code, bool unicode) {
    if (unicode)
        PostMessageW(static_cast<HWND>(window), WM_CHAR, code, 1);
    else
        PostMessageA(static_cast<HWND>(window), WM_CHAR, code, 1);
}

void WindowsSendSystem::Click(KeySender& sender, std::string_view options) { ClickFromSendItem(sender, options); }

void WindowsSendSystem::Wait(int milliseconds) {
    if (milliseconds >= 0)
        PumpMessages(milliseconds, PumpMode::ReturnAfterMessages);
}

void WindowsSendSystem::CheckMessages() {
    static DWORD last_check = 0;
    DWORD now = GetTickCount();
    if (now - last_check < static_cast<DWORD>(g_thread->peek_frequency))
        return;
    last_check = now;
    if (MessageIsWaiting())
        PumpMessages(-1, PumpMode::ReturnAfterMessages);
}

void WindowsSendSystem::LetOwnWindowsCatchUp(bool always) {
    HWND foreground = GetForegroundWindow();
    if (always || (foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId()))
        PumpMessages(-1, PumpMode::ReturnAfterMessages);
}

bool WindowsSendSystem::CapsLockOn() { return GetKeyState(VK_CAPITAL) & 1; }

void WindowsSendSystem::RecordKeyHistory(uint8_t vk, uint16_t sc, bool up) { RecordGeneratedKey(vk, sc, up, GetTickCount()); }

bool WindowsSendSystem::BlockInputForSend() { return BlockInputFor(BlockingCommand::Send); }

void WindowsSendSystem::UnblockInput() { EndInputBlock(); }
