// The key sender's decisions, apart from how events reach the system: the modifiers around
// each key, the lone Win/Alt disguises, repeat counts, delays, character codes, and the end
// of a Send. Every event goes out through a SendSystem: on Windows it reaches the system, in a
// test it is recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "input/event_batch.h"
#include "input/key_sequence.h"

// How the events of one Send are delivered, once fallbacks are decided.
enum class SendMethod : uint8_t { Event, Input, Play };

class KeySender;

// What the sender needs from the system and from the keyboard hook.
class SendSystem {
public:
    virtual ~SendSystem() = default;
    // The modifiers logically down: the hook's state when it is installed, else polled.
    virtual uint8_t LogicalModifiers() = 0;
    // The modifiers polled afresh (correcting the hook's state).
    virtual uint8_t PolledModifiers() = 0;
    // The modifiers physically down as the hook saw them; 0 without the keyboard hook.
    virtual uint8_t PhysicalModifiers() = 0;
    virtual bool KeyboardHookInstalled() = 0;
    // The modifiers that belong to the hotkey that launched the thread, when it fired recently
    // enough that the user still holds them (used without the keyboard hook).
    virtual uint8_t LaunchingHotkeyModifiers(uint8_t current) = 0;
    // One keyboard event now (keybd_event).
    virtual void KeyEvent(uint8_t vk, uint16_t sc, bool up, uint32_t marker) = 0;
    // Records delivered now in one call (SendInput).
    virtual void SendInputRecords(const std::vector<InputRecord>& records, bool has_keyboard, bool has_mouse) = 0;
    // Records played back through the journal; returns when the playback ended.
    virtual void PlayBack(const std::vector<PlaybackRecord>& records) = 0;
    // ControlSend: a key message to `window`; `modifier` when the key is a modifier, whose
    // state the window's thread should see.
    virtual void PostKey(void* window, uint8_t vk, uint16_t sc, KeyEventType type, int press_duration, bool modifier) = 0;
    // ControlSend: a character message.
    virtual void PostCharacter(void* window, uint32_t code, bool unicode) = 0;
    // The {Click} item: performs a click with the mouse commands' options, through the
    // sender's batch when it has one.
    virtual void Click(KeySender& sender, std::string_view options) = 0;
    // A key delay: runs the message loop for `milliseconds` (0: yields once).
    virtual void Wait(int milliseconds) = 0;
    // The check between items in Event mode: when the thread's message-check interval has
    // passed and a message waits, the message loop runs once.
    virtual void CheckMessages() = 0;
    // The message loop runs once when the foreground window belongs to the script (so its own
    // windows see keys sent so far), or always with `always`.
    virtual void LetOwnWindowsCatchUp(bool always) = 0;
    virtual bool CapsLockOn() = 0;
    // A key-history entry for an event the hook does not see.
    virtual void RecordKeyHistory(uint8_t vk, uint16_t sc, bool up) = 0;
    // BlockInput's Send modes: blocks the user's input for the Send unless it is blocked
    // already; true when this call blocked it, and UnblockInput then ends the block.
    virtual bool BlockInputForSend() { return false; }
    virtual void UnblockInput() {}
};

struct SendSettings {
    SendMethod method = SendMethod::Event;
    void* target_window = nullptr;  // ControlSend's window, else null
    int key_delay = -1;             // the mode's delay and press duration; negative: none
    int press_duration = -1;
    bool store_capslock = true;
    bool layout_has_alt_gr = false;
    uint8_t menu_mask_vk = 0x11;
    uint16_t menu_mask_sc = 0x1D;
};

// The modifiers that {X down} items put down and that stay meant to be down between Sends.
extern uint8_t g_persistent_modifiers;

// The SidedModifiers bit a key stands for, 0 for other keys.
uint8_t ModifierBitOfKey(uint8_t vk, uint16_t sc);

enum class Disguise : uint8_t { None = 0, Press = 1, Release = 2, Both = 3 };

class KeySender {
public:
    KeySender(SendSystem& system, const KeyNameSource& names, const SendSettings& settings);

    // The whole Send of a parsed sequence.
    void Send(const KeySequence& sequence);

    // One key event (down, up, or both with the press duration between), with the key delay
    // when `delay` says so.
    enum class KeyDelay { No, Yes };
    void SendKeyEvent(KeyEventType type, uint8_t vk, uint16_t sc, KeyDelay delay, uint32_t marker);
    // The events that take the modifiers from `current` to `wanted`, ordered so that no lone
    // Win or Alt tap reaches the system.
    void ApplyModifierState(uint32_t marker, uint8_t wanted, uint8_t current, Disguise disguise);
    void SendKeyWithModifiers(uint8_t vk, uint16_t sc, uint8_t modifiers, int64_t repeat, KeyEventType type,
                              uint8_t key_modifier_bit);
    void SendAltNumpad(std::string_view digits);
    void SendCharByCode(int64_t count, unsigned char ch);
    void SendUnicodeChar(uint8_t modifiers, uint32_t code);

    // The modifiers down now as this Send sees them.
    uint8_t CurrentModifiers();
    // The batch of modes Input and Play; null in Event mode.
    EventBatch* batch() { return batch_.get(); }
    SendMethod method() const { return settings_.method; }
    // Delivers a non-empty batch and leaves Event mode (the mouse commands use this too).
    void FlushBatch();
    void StartBatch(size_t capacity);

private:
    void SendItem(const ::SendItem& item);
    void MaskLoneModifierRelease(uint8_t vk);
    void WaitKeyDelay();
    void ReleaseNonPersistentAltAndWin();

    SendSystem& system_;
    const KeyNameSource& names_;
    SendSettings settings_;
    std::unique_ptr<EventBatch> batch_;
    bool blind_ = false;
    // Event mode's own account of the modifiers, used while the hook is not installed.
    uint8_t tracked_modifiers_ = 0;
    // The modifiers the keys are sent on top of: the persistent ones, or in blind mode all
    // that were down at the start.
    uint8_t working_modifiers_ = 0;
    uint8_t restore_at_end_ = 0;
    uint8_t user_held_ = 0;
    uint8_t physically_down_logically_up_ = 0;
    // For the lone Win/Alt mask: the last key pressed, whether the last event was a press, and
    // the key the previous item itself pressed.
    uint8_t last_key_down_ = 0;
    bool last_event_was_down_ = false;
    uint8_t previous_item_pressed_ = 0;
};
