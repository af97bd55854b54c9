// The key sender's decisions: modifiers around each key, disguises, repeats, delays and the
// end of a Send.
#include "input/send_engine.h"

#include <string>

#include "input/event_markers.h"
#include "input/key_names.h"

uint8_t g_persistent_modifiers = 0;

namespace {

constexpr Vk VkAlt = VkMenu, VkLAlt = VkLMenu, VkRAlt = VkRMenu, VkCapsLock = VkCapital;

struct ModifierKey {
    uint8_t bit;
    uint8_t vk;
    uint16_t sc;
};
constexpr ModifierKey LCtrlKey{ModLCtrl, VkLControl, 0x1D}, RCtrlKey{ModRCtrl, VkRControl, 0x11D};
constexpr ModifierKey LAltKey{ModLAlt, VkLAlt, 0x38}, RAltKey{ModRAlt, VkRAlt, 0x138};
constexpr ModifierKey LShiftKey{ModLShift, VkLShift, 0x2A}, RShiftKey{ModRShift, VkRShift, 0x136};
constexpr ModifierKey LWinKey{ModLWin, VkLWin, 0x15B}, RWinKey{ModRWin, VkRWin, 0x15C};

bool IsWinKey(uint8_t vk) { return vk == VkLWin || vk == VkRWin; }
bool IsAltKey(uint8_t vk) { return vk == VkAlt || vk == VkLAlt || vk == VkRAlt; }

// The modifiers of `item` that the working set does not already hold on either side.
uint8_t WithoutHeldPairs(uint8_t modifiers, uint8_t held) {
    for (uint8_t pair : {SidedCtrl, SidedAlt, SidedShift, SidedWin})
        if (held & pair)
            modifiers &= static_cast<uint8_t>(~pair);
    return modifiers;
}

}  // namespace

uint8_t ModifierBitOfKey(uint8_t vk, uint16_t sc) { return ModifierFromKey(vk, sc); }

KeySender::KeySender(SendSystem& system, const KeyNameSource& names, const SendSettings& settings)
    : system_(system), names_(names), settings_(settings) {}

uint8_t KeySender::CurrentModifiers() {
    if (batch_)
        return batch_->simulated_modifiers;
    if (system_.KeyboardHookInstalled())
        return system_.LogicalModifiers();
    return tracked_modifiers_;
}

void KeySender::StartBatch(size_t capacity) {
    uint8_t current = CurrentModifiers();
    batch_ = std::make_unique<EventBatch>(settings_.method == SendMethod::Play ? BatchKind::Playback : BatchKind::SendInput,
                                          capacity);
    batch_->simulated_modifiers = current;
}

void KeySender::FlushBatch() {
    if (!batch_)
        return;
    std::unique_ptr<EventBatch> batch = std::move(batch_);
    tracked_modifiers_ = batch->simulated_modifiers;
    if (batch->failed() || batch->empty())
        return;
    if (batch->kind() == BatchKind::SendInput) {
        system_.SendInputRecords(batch->inputs(), batch->has_keyboard_events, batch->has_mouse_events);
    } else {
        system_.PlayBack(batch->playback());
        if (int trailing = batch->TrailingDelay())
            system_.Wait(trailing);
    }
    settings_.method = SendMethod::Event;
}

void KeySender::WaitKeyDelay() {
    if (settings_.key_delay < 0)
        return;
    if (batch_)
        batch_->PutDelay(settings_.key_delay);  // nothing for SendInput
    else
        system_.Wait(settings_.key_delay);
}

void KeySender::SendKeyEvent(KeyEventType type, uint8_t vk, uint16_t sc, KeyDelay delay, uint32_t marker) {
    if (!vk && !sc)
        return;
    if (!vk)
        vk = names_.ScanCodeToVk(sc);
    if (!sc)
        sc = names_.VkToScanCode(vk);
    uint8_t modifier_bit = ModifierBitOfKey(vk, sc);
    if (settings_.method == SendMethod::Play) {
        // Playback knows only the neutral modifier keys.
        if (vk == VkLShift || vk == VkRShift)
            vk = VkShift;
        else if (vk == VkLControl || vk == VkRControl)
            vk = VkControl;
        else if (vk == VkLAlt || vk == VkRAlt)
            vk = VkAlt;
    }

    if (settings_.target_window) {
        system_.PostKey(settings_.target_window, vk, sc, type, settings_.press_duration, modifier_bit != 0);
        // The posted modifier changed the thread's key state, which is the state the next key
        // adjusts: without noting it a Shift pressed for one capital stayed down for the rest.
        if (modifier_bit) {
            if (type != KeyEventType::Up)
                tracked_modifiers_ |= modifier_bit;
            if (type != KeyEventType::Down)
                tracked_modifiers_ &= static_cast<uint8_t>(~modifier_bit);
        }
        if (delay == KeyDelay::Yes)
            WaitKeyDelay();
        return;
    }

    last_event_was_down_ = type != KeyEventType::Up;
    if (type != KeyEventType::Up)
        last_key_down_ = vk;
    bool hook_sees = system_.KeyboardHookInstalled() && settings_.method == SendMethod::Event;
    auto one = [&](bool up) {
        if (batch_) {
            batch_->PutKey(vk, sc, up, marker, modifier_bit, settings_.layout_has_alt_gr);
        } else {
            system_.KeyEvent(vk, sc, up, marker);
            if (modifier_bit) {
                if (up)
                    tracked_modifiers_ &= static_cast<uint8_t>(~modifier_bit);
                else
                    tracked_modifiers_ |= modifier_bit;
            }
        }
        if (!hook_sees)
            system_.RecordKeyHistory(vk, sc, up);
    };
    if (type != KeyEventType::Up)
        one(false);
    if (type == KeyEventType::DownAndUp && settings_.press_duration >= 0) {
        if (batch_)
            batch_->PutDelay(settings_.press_duration);
        else
            system_.Wait(settings_.press_duration);
    }
    if (type != KeyEventType::Down)
        one(true);
    // The system releases the fake LControl of AltGr by itself.
    if (settings_.layout_has_alt_gr && modifier_bit == ModRAlt && batch_)
        batch_->simulated_modifiers &= static_cast<uint8_t>(~ModLCtrl);
    if (delay == KeyDelay::Yes)
        WaitKeyDelay();
}

void KeySender::ApplyModifierState(uint32_t marker, uint8_t wanted, uint8_t current, Disguise disguise) {
    if (wanted == current)
        return;
    bool press_disguise = static_cast<uint8_t>(disguise) & static_cast<uint8_t>(Disguise::Press);
    bool release_disguise = static_cast<uint8_t>(disguise) & static_cast<uint8_t>(Disguise::Release);
    bool alt_gr = settings_.layout_has_alt_gr;
    bool play = settings_.method == SendMethod::Play;
    auto down = [&](const ModifierKey& key) { SendKeyEvent(KeyEventType::Down, key.vk, key.sc, KeyDelay::No, marker); };
    auto up = [&](const ModifierKey& key) { SendKeyEvent(KeyEventType::Up, key.vk, key.sc, KeyDelay::No, marker); };
    auto control_tap = [&] { SendKeyEvent(KeyEventType::DownAndUp, VkControl, 0x1D, KeyDelay::No, marker); };
    auto pressing = [&](const ModifierKey& key) { return (wanted & key.bit) && !(current & key.bit); };
    auto releasing = [&](const ModifierKey& key) { return !(wanted & key.bit) && (current & key.bit); };

    bool ctrl_now = current & SidedCtrl;
    bool ctrl_wanted = (wanted & SidedCtrl) || (alt_gr && (wanted & ModRAlt));
    bool alt_now = current & SidedAlt, alt_wanted = wanted & SidedAlt;
    bool shift_now = current & SidedShift, shift_wanted = wanted & SidedShift;
    bool only_win_now = current && !(current & ~SidedWin);
    bool ctrl_being_pressed = !ctrl_now && ctrl_wanted;
    bool alt_being_pressed = !alt_now && alt_wanted;
    bool shift_released_early = ctrl_being_pressed || alt_being_pressed;

    // Win keys first, so that a disguised press is not taken for a Win+Ctrl combination.
    bool defer_win_release = only_win_now && (ctrl_wanted || alt_wanted || shift_wanted);
    uint8_t deferred_win = 0;
    for (const ModifierKey& key : {LWinKey, RWinKey}) {
        if (pressing(key)) {
            bool wrap = press_disguise && !play && !ctrl_now && !ctrl_wanted && !alt_now && !alt_wanted && !shift_now &&
                        !shift_wanted;
            if (wrap)
                down(LCtrlKey);
            down(key);
            if (wrap)
                up(LCtrlKey);
        } else if (releasing(key)) {
            if (defer_win_release) {
                deferred_win |= key.bit;
            } else {
                if (only_win_now && release_disguise && !play)
                    control_tap();
                up(key);
            }
        }
    }
    if (shift_released_early) {
        for (const ModifierKey& key : {LShiftKey, RShiftKey})
            if (releasing(key))
                up(key);
    }

    uint8_t deferred_alt = 0;
    auto alt = [&](const ModifierKey& key) {
        if (releasing(key)) {
            if (ctrl_being_pressed) {
                deferred_alt |= key.bit;
            } else {
                if (!ctrl_now && release_disguise)
                    control_tap();
                up(key);
            }
        } else if (pressing(key)) {
            bool wrap = press_disguise && !ctrl_now && !ctrl_wanted;
            if (wrap)
                down(LCtrlKey);
            down(key);
            if (wrap)
                up(LCtrlKey);
        }
    };
    alt(LAltKey);
    if (!alt_gr) {
        alt(RAltKey);
    } else if (releasing(RAltKey)) {
        up(RAltKey);
        current &= static_cast<uint8_t>(~ModLCtrl);
    } else if (pressing(RAltKey)) {
        if (current & ModLCtrl)
            up(LCtrlKey);
        down(RAltKey);
        // The system adds its own LControl to the AltGr press.
        current |= ModLCtrl;
        wanted |= ModLCtrl;
    }

    for (const ModifierKey& key : {LCtrlKey, RCtrlKey}) {
        if (pressing(key))
            down(key);
        else if (releasing(key) && !(key.bit == ModLCtrl && alt_gr && (wanted & ModRAlt)))
            up(key);
    }
    for (const ModifierKey& key : {LShiftKey, RShiftKey}) {
        if (pressing(key))
            down(key);
        else if (releasing(key) && !shift_released_early)
            up(key);
    }
    for (const ModifierKey& key : {LWinKey, RWinKey})
        if (deferred_win & key.bit)
            up(key);
    for (const ModifierKey& key : {LAltKey, RAltKey})
        if (deferred_alt & key.bit)
            up(key);

    if (settings_.press_duration >= 0) {
        if (batch_)
            batch_->PutDelay(settings_.press_duration);
        else
            system_.Wait(settings_.press_duration);
    } else if (settings_.target_window) {
        system_.LetOwnWindowsCatchUp(system_.KeyboardHookInstalled());
    }
}

void KeySender::ReleaseNonPersistentAltAndWin() {
    uint8_t current = CurrentModifiers();
    uint8_t release = current & (SidedAlt | SidedWin) & static_cast<uint8_t>(~working_modifiers_);
    if (release)
        ApplyModifierState(MarkerCountModifiers, current & static_cast<uint8_t>(~release), current, Disguise::Press);
}

void KeySender::SendKeyWithModifiers(uint8_t vk, uint16_t sc, uint8_t modifiers, int64_t repeat, KeyEventType type,
                                     uint8_t key_modifier_bit) {
    for (int64_t i = 0; i < repeat; ++i) {
        if (i > 0 && !batch_)
            system_.CheckMessages();
        if (!key_modifier_bit)
            ApplyModifierState(MarkerIgnore, modifiers | working_modifiers_, CurrentModifiers(), Disguise::Release);
        SendKeyEvent(type, vk, sc, KeyDelay::Yes, MarkerCountModifiers);
    }
    if (!key_modifier_bit)
        ReleaseNonPersistentAltAndWin();
}

void KeySender::SendAltNumpad(std::string_view digits) {
    uint8_t current = CurrentModifiers();
    uint8_t wanted = static_cast<uint8_t>((current & ~(SidedCtrl | SidedShift | ModRAlt)) | ModLAlt);
    ApplyModifierState(MarkerIgnore, wanted, current, Disguise::Release);
    for (char digit : digits)
        if (digit >= '0' && digit <= '9')
            SendKeyEvent(KeyEventType::DownAndUp, static_cast<uint8_t>(VkNumpad0 + (digit - '0')), 0, KeyDelay::No,
                         MarkerCountModifiers);
    SendKeyEvent(KeyEventType::Up, VkAlt, 0x38, KeyDelay::No, MarkerCountModifiers);
}

void KeySender::SendCharByCode(int64_t count, unsigned char ch) {
    // Codes above 127 are typed with a leading zero: the system reads them in the Windows code
    // page rather than the OEM one.
    std::string digits = ch >= 128 ? "0" : "";
    digits += std::to_string(ch);
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0 && !batch_)
            system_.CheckMessages();
        SendAltNumpad(digits);
        WaitKeyDelay();
    }
}

void KeySender::SendUnicodeChar(uint8_t modifiers, uint32_t code) {
    uint16_t units[2];
    int unit_count = 1;
    if (code > 0xFFFF) {
        code -= 0x10000;
        units[0] = static_cast<uint16_t>(0xD800 + (code >> 10));
        units[1] = static_cast<uint16_t>(0xDC00 + (code & 0x3FF));
        unit_count = 2;
    } else {
        units[0] = static_cast<uint16_t>(code);
    }
    if (batch_) {
        for (int i = 0; i < unit_count; ++i) {
            batch_->PutUnicode(units[i], false, MarkerIgnore);
            batch_->PutUnicode(units[i], true, MarkerIgnore);
        }
        return;
    }
    ApplyModifierState(MarkerIgnore, modifiers, CurrentModifiers(), Disguise::Release);
    std::vector<InputRecord> records;
    for (int i = 0; i < unit_count; ++i) {
        for (bool up : {false, true}) {
            InputRecord record;
            record.kind = InputRecord::Kind::Keyboard;
            record.sc = units[i];
            record.flags = input_flags::KeyUnicode | (up ? input_flags::KeyUp : 0);
            record.marker = MarkerIgnore;
            records.push_back(record);
        }
    }
    system_.SendInputRecords(records, true, false);
    system_.RecordKeyHistory(0xE7, units[0], false);
}

void KeySender::MaskLoneModifierRelease(uint8_t vk) {
    if (blind_ || !last_event_was_down_ || previous_item_pressed_ == vk)
        return;
    bool win = IsWinKey(vk) && IsWinKey(last_key_down_) && settings_.method != SendMethod::Play;
    bool alt = (vk == VkLAlt || vk == VkAlt || (vk == VkRAlt && !settings_.layout_has_alt_gr)) && IsAltKey(last_key_down_);
    if (win || alt)
        SendKeyEvent(KeyEventType::DownAndUp, settings_.menu_mask_vk, settings_.menu_mask_sc, KeyDelay::No,
                     MarkerCountModifiers);
}

void KeySender::SendItem(const ::SendItem& item) {
    bool control_send = settings_.target_window != nullptr;
    uint8_t pressed_by_this_item = 0;
    switch (item.kind) {
    case SendItemKind::Key: {
        uint8_t vk = item.vk ? item.vk : names_.ScanCodeToVk(item.sc);
        uint8_t modifier_bit = ModifierBitOfKey(vk, item.sc);
        if (modifier_bit && !control_send) {
            if (item.event == KeyEventType::Down) {
                if (!item.temporary) {
                    g_persistent_modifiers |= modifier_bit;
                    working_modifiers_ |= modifier_bit;
                }
                pressed_by_this_item = vk;
            } else if (item.event == KeyEventType::Up) {
                MaskLoneModifierRelease(vk);
                g_persistent_modifiers &= static_cast<uint8_t>(~modifier_bit);
                working_modifiers_ &= static_cast<uint8_t>(~modifier_bit);
                restore_at_end_ &= static_cast<uint8_t>(~modifier_bit);
                if (modifier_bit == ModRAlt && settings_.layout_has_alt_gr)
                    restore_at_end_ &= static_cast<uint8_t>(~ModLCtrl);
            }
        }
        uint8_t modifiers = WithoutHeldPairs(item.modifiers, working_modifiers_);
        SendKeyWithModifiers(item.vk, item.sc, modifiers, item.repeat, item.event, modifier_bit);
        break;
    }
    case SendItemKind::ModifierWord: {
        uint8_t bit = static_cast<uint8_t>(item.code);
        if (!control_send) {
            if (item.event == KeyEventType::Down) {
                bool win = bit & SidedWin;
                uint8_t pair = bit & SidedCtrl ? SidedCtrl : bit & SidedAlt ? SidedAlt : SidedShift;
                if (win || !(g_persistent_modifiers & pair)) {
                    g_persistent_modifiers |= bit;
                    working_modifiers_ |= bit;
                }
            } else {
                g_persistent_modifiers &= static_cast<uint8_t>(~bit);
                working_modifiers_ &= static_cast<uint8_t>(~bit);
            }
        }
        uint16_t sc = item.vk == VkAlt ? 0x38 : item.vk == VkShift ? 0x2A : item.vk == VkControl ? 0x1D : 0;
        SendKeyWithModifiers(item.vk, sc, working_modifiers_, item.repeat, item.event, ModifierBitOfKey(item.vk, sc));
        break;
    }
    case SendItemKind::Character:
        if (control_send) {
            for (int64_t i = 0; i < item.repeat; ++i)
                system_.PostCharacter(settings_.target_window, item.code, false);
        } else {
            SendCharByCode(item.repeat, static_cast<unsigned char>(item.code));
        }
        break;
    case SendItemKind::AltNumpadCode:
        if (!control_send)
            SendAltNumpad(item.text);
        break;
    case SendItemKind::Unicode:
        for (int64_t i = 0; i < item.repeat; ++i) {
            if (i > 0 && !batch_)
                system_.CheckMessages();
            if (control_send)
                system_.PostCharacter(settings_.target_window, item.code, true);
            else if (settings_.method == SendMethod::Play)
                SendAltNumpad(std::string(1, '0').append(std::to_string(item.code)));
            else
                SendUnicodeChar(WithoutHeldPairs(item.modifiers, working_modifiers_) | working_modifiers_, item.code);
        }
        break;
    case SendItemKind::Click:
        if (!control_send) {
            ApplyModifierState(MarkerIgnore, WithoutHeldPairs(item.modifiers, working_modifiers_) | working_modifiers_,
                               CurrentModifiers(), Disguise::Release);
            system_.Click(*this, item.text);
            ReleaseNonPersistentAltAndWin();
        }
        break;
    }
    previous_item_pressed_ = pressed_by_this_item;
}

void KeySender::Send(const KeySequence& sequence) {
    if (sequence.items.empty())
        return;
    blind_ = sequence.blind;
    bool hook = system_.KeyboardHookInstalled();

    uint8_t current = system_.PolledModifiers();
    tracked_modifiers_ = current;
    if (hook) {
        uint8_t physical = system_.PhysicalModifiers();
        physically_down_logically_up_ = physical & static_cast<uint8_t>(~current);
        user_held_ = current & physical;
    } else {
        user_held_ = system_.LaunchingHotkeyModifiers(current);
    }
    g_persistent_modifiers &= current & static_cast<uint8_t>(~user_held_);
    if (blind_) {
        restore_at_end_ = current & static_cast<uint8_t>(~g_persistent_modifiers);
        working_modifiers_ = current;
    } else {
        restore_at_end_ = 0;
        working_modifiers_ = g_persistent_modifiers;
    }

    // Typing with CapsLock on would invert the case of every letter.
    bool restore_capslock = false;
    if (settings_.store_capslock && !blind_ && !settings_.target_window && system_.CapsLockOn()) {
        SendKeyEvent(KeyEventType::DownAndUp, VkCapsLock, 0x3A, KeyDelay::No, MarkerCountModifiers);
        system_.LetOwnWindowsCatchUp(false);
        if (system_.CapsLockOn())
            SendKeyEvent(KeyEventType::DownAndUp, VkShift, 0x2A, KeyDelay::No, MarkerCountModifiers);
        restore_capslock = true;
    }

    if (settings_.method != SendMethod::Event)
        StartBatch(settings_.method == SendMethod::Play ? 1500 : 500);
    // Keys the user types in the middle would mix with the sent ones.
    bool blocked_input = settings_.method == SendMethod::Event && !settings_.target_window && system_.BlockInputForSend();

    for (const ::SendItem& item : sequence.items) {
        if (batch_ && batch_->failed())
            break;
        if (!batch_)
            system_.CheckMessages();
        SendItem(item);
    }

    uint8_t target;
    if (blind_)
        target = working_modifiers_;
    else
        target = static_cast<uint8_t>((g_persistent_modifiers | (hook ? system_.PhysicalModifiers() : user_held_)) &
                                      ~physically_down_logically_up_);
    if (batch_) {
        bool sent_input = batch_->kind() == BatchKind::SendInput;
        if (!batch_->failed() && !batch_->empty()) {
            if (!blind_)
                target |= user_held_;
            ApplyModifierState(MarkerCountModifiers, target, batch_->simulated_modifiers, Disguise::Both);
        }
        FlushBatch();
        if (sent_input)
            system_.LetOwnWindowsCatchUp(false);
    } else {
        ApplyModifierState(MarkerCountModifiers, target, CurrentModifiers(), Disguise::Both);
    }
    if (restore_capslock && !system_.CapsLockOn())
        SendKeyEvent(KeyEventType::DownAndUp, VkCapsLock, 0x3A, KeyDelay::No, MarkerCountModifiers);
    if (blocked_input)
        system_.UnblockInput();
}
