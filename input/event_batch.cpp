// Collecting the events of one Send for SendInput or journal playback.
#include "input/event_batch.h"

#include <new>

#include "input/event_markers.h"
#include "input/key_sequence.h"

// Collects keyboard, mouse and delay events into one of two vectors, chosen by the kind fixed at
// construction: input records for SendInput, playback records for a journal. The Put methods build
// a record and pass it to Append, which turns a failed allocation into a flag that stops further
// additions. PutKey updates the simulated modifiers after each key, and the next playback key
// reads them to choose its message, so events must be put in the order they will play.
EventBatch::EventBatch(BatchKind kind, size_t capacity) : kind_(kind) {
    try {
        if (kind == BatchKind::SendInput)
            inputs_.reserve(capacity);
        else
            playback_.reserve(capacity);
    } catch (const std::bad_alloc&) {
        failed_ = true;
    }
}

// Once failed_ is set it stays set and later records are dropped, so the batch holds an unbroken
// run of events up to the failure. Growth goes 16, 32, 64 when nothing was reserved.
template <typename Record> void EventBatch::Append(std::vector<Record>& records, const Record& record) {
    if (failed_)
        return;
    try {
        // Doubling keeps a long Send to a few allocations.
        if (records.size() == records.capacity())
            records.reserve(records.capacity() ? records.capacity() * 2 : 16);
        records.push_back(record);
    } catch (const std::bad_alloc&) {
        failed_ = true;
    }
}

void EventBatch::PutKey(uint8_t vk, uint16_t sc, bool up, uint32_t marker, uint8_t modifier_bits, bool alt_gr_layout) {
    has_keyboard_events = true;
    if (kind_ == BatchKind::Playback) {
        // Playback does not make the system's fake LControl that accompanies AltGr.
        if (alt_gr_layout && sc == 0x138 && (vk == 0x12 || vk == 0xA5))
            PutKey(0xA2, 0x1D, up, marker, ModLCtrl, false);
        // The fake LControl has already gone through its own PutKey call by now, so an AltGr press
        // sees Ctrl down and becomes a plain KeyDown.
        uint8_t modifiers = simulated_modifiers;
        bool ctrl_down = modifiers & SidedCtrl;
        bool alt_down = modifiers & SidedAlt;
        bool alt_key = vk == 0x12 || vk == 0xA4 || vk == 0xA5;
        // The system sends the SYS variants while Alt is held without Ctrl, and for F10.
        bool plain = ctrl_down || (!alt_down && vk != 0x79 && !alt_key) || (alt_down && up);
        // The held modifiers are those before this key. Pressing A with Alt held gives SysKeyDown
        // and releasing it gives KeyUp; pressing Alt itself gives SysKeyDown because of alt_key,
        // as its own bit is not yet set.
        PlaybackRecord record;
        record.message = plain ? (up ? playback_messages::KeyUp : playback_messages::KeyDown)
                               : (up ? playback_messages::SysKeyUp : playback_messages::SysKeyDown);
        record.sc = sc;
        record.vk = vk;
        Append(playback_, record);
    } else {
        InputRecord record;
        record.kind = InputRecord::Kind::Keyboard;
        record.vk = vk;
        // SendInput takes the extended bit as a flag, not in the scan code: 0x138 becomes 0x38
        // with KeyExtended.
        record.sc = static_cast<uint16_t>(sc & 0xFF);
        record.flags = (sc & 0x100 ? input_flags::KeyExtended : 0) | (up ? input_flags::KeyUp : 0);
        record.marker = marker;
        Append(inputs_, record);
    }
    if (modifier_bits) {
        if (up)
            simulated_modifiers &= static_cast<uint8_t>(~modifier_bits);
        else
            simulated_modifiers |= modifier_bits;
    }
}

void EventBatch::PutUnicode(uint16_t unit, bool up, uint32_t marker) {
    if (kind_ != BatchKind::SendInput)
        return;
    has_keyboard_events = true;
    InputRecord record;
    record.kind = InputRecord::Kind::Keyboard;
    // vk stays 0, as SendInput requires with KeyUnicode.
    record.sc = unit;
    record.flags = input_flags::KeyUnicode | (up ? input_flags::KeyUp : 0);
    record.marker = marker;
    Append(inputs_, record);
}

void EventBatch::PutMouse(uint32_t flags, bool has_position, int32_t x, int32_t y, uint32_t mouse_data, bool relative) {
    has_mouse_events = true;
    if (kind_ == BatchKind::SendInput) {
        InputRecord record;
        record.kind = InputRecord::Kind::Mouse;
        record.dx = has_position ? x : 0;
        record.dy = has_position ? y : 0;
        record.mouse_data = mouse_data;
        record.flags = flags;
        record.marker = MarkerIgnore;
        Append(inputs_, record);
        return;
    }
    using namespace input_flags;
    uint32_t message = playback_messages::MouseMove;
    // The first matching bit wins, so one call yields one playback record; MouseMove combined with
    // MouseLeftDown becomes 0x201 at that position.
    if (flags & MouseLeftDown) message = 0x201;
    else if (flags & MouseLeftUp) message = 0x202;
    else if (flags & MouseRightDown) message = 0x204;
    else if (flags & MouseRightUp) message = 0x205;
    else if (flags & MouseMiddleDown) message = 0x207;
    else if (flags & MouseMiddleUp) message = 0x208;
    else if (flags & MouseXDown) message = 0x20B;
    else if (flags & MouseXUp) message = 0x20C;
    else if (flags & MouseWheel) message = 0x20A;
    else if (flags & MouseHorizontalWheel) message = 0x20E;
    PlaybackRecord record;
    // A relative move is stored as 0x80000200. The tests below compare message itself, which does
    // not have that bit.
    record.message = message | (relative ? PlaybackRelativeMove : 0);
    record.x = has_position ? static_cast<int16_t>(x) : PlaybackCurrentPosition;
    record.y = has_position ? static_cast<int16_t>(y) : PlaybackCurrentPosition;
    // Wheel turns and X buttons carry their amount where the position would be unused.
    if (message == 0x20A || message == 0x20E || message == 0x20B || message == 0x20C)
        record.delay = mouse_data;
    Append(playback_, record);
}

void EventBatch::PutDelay(int milliseconds) {
    if (kind_ != BatchKind::Playback || milliseconds <= 0)
        return;
    PlaybackRecord record;
    record.delay = static_cast<uint32_t>(milliseconds);
    Append(playback_, record);
}

int EventBatch::TrailingDelay() const {
    // Message 0 identifies a delay record, so a batch ending in a key or mouse event gives 0.
    if (kind_ != BatchKind::Playback || playback_.empty() || playback_.back().message != 0)
        return 0;
    return static_cast<int>(playback_.back().delay);
}
