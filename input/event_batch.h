// The event batch of one Send or mouse command in the Input and Play modes: the records that
// are handed to the system at the end in one SendInput call or one journal playback, and the
// state simulated while they are collected (modifiers, kinds of events, mouse position).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The system's flag values of keyboard and mouse input records.
namespace input_flags {
constexpr uint32_t KeyExtended = 0x0001;
constexpr uint32_t KeyUp = 0x0002;
constexpr uint32_t KeyUnicode = 0x0004;
constexpr uint32_t MouseMove = 0x0001;
constexpr uint32_t MouseLeftDown = 0x0002;
constexpr uint32_t MouseLeftUp = 0x0004;
constexpr uint32_t MouseRightDown = 0x0008;
constexpr uint32_t MouseRightUp = 0x0010;
constexpr uint32_t MouseMiddleDown = 0x0020;
constexpr uint32_t MouseMiddleUp = 0x0040;
constexpr uint32_t MouseXDown = 0x0080;
constexpr uint32_t MouseXUp = 0x0100;
constexpr uint32_t MouseWheel = 0x0800;
constexpr uint32_t MouseHorizontalWheel = 0x1000;
constexpr uint32_t MouseAbsolute = 0x8000;
}  // namespace input_flags

// One SendInput record, in a form the engine can build and test; the Windows sender copies it
// into the system's INPUT structure.
struct InputRecord {
    enum class Kind : uint8_t { Mouse, Keyboard } kind = Kind::Keyboard;
    uint16_t vk = 0;
    uint16_t sc = 0;  // a UTF-16 unit with KeyUnicode
    uint32_t flags = 0;
    uint32_t marker = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    uint32_t mouse_data = 0;

    bool operator==(const InputRecord&) const = default;
};

// One journal-playback record: a message with a key or a position, or a pure delay (message
// 0). Bit 31 of the message marks a relative mouse move.
struct PlaybackRecord {
    uint32_t message = 0;
    uint16_t sc = 0;     // keys
    uint8_t vk = 0;
    int16_t x = 0;       // mouse; 0x8000 in x: the cursor's position
    int16_t y = 0;
    uint32_t delay = 0;  // delay records

    bool operator==(const PlaybackRecord&) const = default;
};
constexpr uint32_t PlaybackRelativeMove = 0x80000000u;
constexpr int16_t PlaybackCurrentPosition = static_cast<int16_t>(-0x8000);

enum class BatchKind : uint8_t { SendInput, Playback };

class EventBatch {
public:
    explicit EventBatch(BatchKind kind, size_t capacity);

    BatchKind kind() const { return kind_; }
    // An allocation failed: nothing more is added and the Send ends early.
    bool failed() const { return failed_; }
    bool empty() const { return inputs_.empty() && playback_.empty(); }
    size_t size() const { return kind_ == BatchKind::SendInput ? inputs_.size() : playback_.size(); }
    const std::vector<InputRecord>& inputs() const { return inputs_; }
    const std::vector<PlaybackRecord>& playback() const { return playback_; }

    // The modifiers as they will be once the events so far have been played.
    uint8_t simulated_modifiers = 0;
    bool has_keyboard_events = false;
    bool has_mouse_events = false;
    // The pointer as relative moves inside the batch leave it; set by the first relative move.
    bool position_known = false;
    int32_t mouse_x = 0;
    int32_t mouse_y = 0;

    // A key event. `modifier_bits` is the SidedModifiers bit the key stands for (0 for other
    // keys); `alt_gr_layout` asks for the fake LControl that goes with AltGr in playback.
    void PutKey(uint8_t vk, uint16_t sc, bool up, uint32_t marker, uint8_t modifier_bits, bool alt_gr_layout);
    // A UTF-16 unit as a Unicode key event (SendInput only).
    void PutUnicode(uint16_t unit, bool up, uint32_t marker);
    // A mouse event: `flags` as for SendInput; `x`/`y` unset (`has_position` false) mean the
    // cursor's position.
    void PutMouse(uint32_t flags, bool has_position, int32_t x, int32_t y, uint32_t mouse_data, bool relative);
    // A delay: a record in playback, nothing for SendInput.
    void PutDelay(int milliseconds);
    // The delay after the last event, which the Send sleeps after the playback ends.
    int TrailingDelay() const;

private:
    template <typename Record> void Append(std::vector<Record>& records, const Record& record);

    BatchKind kind_;
    bool failed_ = false;
    std::vector<InputRecord> inputs_;
    std::vector<PlaybackRecord> playback_;
};

// The window messages of playback records.
namespace playback_messages {
constexpr uint32_t KeyDown = 0x100;
constexpr uint32_t KeyUp = 0x101;
constexpr uint32_t SysKeyDown = 0x104;
constexpr uint32_t SysKeyUp = 0x105;
constexpr uint32_t MouseMove = 0x200;
}  // namespace playback_messages
