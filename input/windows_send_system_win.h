// The key sender's link to Win32: events through keybd_event, SendInput and journal
// playback, posted key messages for ControlSend, and the message loop for delays. The mouse
// commands share it, so a Click inside a Send lands in the same batch.
#pragma once

#include "input/send_engine.h"

class WindowsSendSystem : public SendSystem {
public:
    uint8_t LogicalModifiers() override;
    uint8_t PolledModifiers() override;
    uint8_t PhysicalModifiers() override;
    bool KeyboardHookInstalled() override;
    uint8_t LaunchingHotkeyModifiers(uint8_t current) override;
    void KeyEvent(uint8_t vk, uint16_t sc, bool up, uint32_t marker) override;
    void SendInputRecords(const std::vector<InputRecord>& records, bool has_keyboard, bool has_mouse) override;
    void PlayBack(const std::vector<PlaybackRecord>& records) override;
    void PostKey(void* window, uint8_t vk, uint16_t sc, KeyEventType type, int press_duration, bool modifier) override;
    void PostCharacter(void* window, uint32_t code, bool unicode) override;
    void Click(KeySender& sender, std::string_view options) override;
    void Wait(int milliseconds) override;
    void CheckMessages() override;
    void LetOwnWindowsCatchUp(bool always) override;
    bool CapsLockOn() override;
    void RecordKeyHistory(uint8_t vk, uint16_t sc, bool up) override;
    bool BlockInputForSend() override;
    void UnblockInput() override;
};

// The modifiers down now by GetAsyncKeyState.
uint8_t PollModifiers();

struct Hotkey;
// The hotkey that launched the current thread, or null.
const Hotkey* LaunchingHotkey();

// Whether SendInput must give way because another instance's hook would miss its events.
bool OtherInstanceHoldsKeyboardHook();
bool OtherInstanceHoldsMouseHook();

// Plays `records` through a journal-playback hook and returns when they have been played, the
// system cancelled the journal, or the system never asked for the first event.
void PlayBackRecords(const std::vector<PlaybackRecord>& records);

// The {Click} item of a Send (defined with the mouse commands).
void ClickFromSendItem(KeySender& sender, std::string_view options);
