// The key-sequence parser and the sender's decisions, checked by the events they produce on
// the fixed US layout: modifiers around keys, repeats, braces, raw mode, character codes, the
// lone Win/Alt disguise, persistent modifiers, and the batch records of Input and Play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/event_markers.h"
#include "input/key_names.h"
#include "input/send_engine.h"

namespace {

std::string KeyText(uint8_t vk, uint16_t sc) {
    char name[KeyNameBufferSize];
    KeyToName(sc, vk, name, sizeof name, "?");
    return name;
}

// Records what the sender would deliver, one word per event: "+name" down, "-name" up,
// "U+hhhh"/"U-hhhh" Unicode, "[click options]".
class RecordingSystem : public SendSystem {
public:
    std::vector<std::string> events;
    std::vector<uint32_t> markers;
    uint8_t polled = 0;
    uint8_t hotkey_modifiers = 0;  // of the hotkey that launched the thread, still in time
    bool caps_lock = false;

    uint8_t LogicalModifiers() override { return polled; }
    uint8_t PolledModifiers() override { return polled; }
    uint8_t PhysicalModifiers() override { return 0; }
    bool KeyboardHookInstalled() override { return false; }
    uint8_t LaunchingHotkeyModifiers(uint8_t current) override { return current & hotkey_modifiers; }
    void KeyEvent(uint8_t vk, uint16_t sc, bool up, uint32_t marker) override {
        events.push_back((up ? "-" : "+") + KeyText(vk, sc));
        markers.push_back(marker);
        if (vk == 0x14 && !up)
            caps_lock = !caps_lock;
    }
    void SendInputRecords(const std::vector<InputRecord>& records, bool, bool) override {
        for (const InputRecord& record : records) {
            char text[16];
            if (record.flags & input_flags::KeyUnicode) {
                snprintf(text, sizeof text, "U%c%04X", record.flags & input_flags::KeyUp ? '-' : '+', record.sc);
                events.push_back(text);
            } else if (record.kind == InputRecord::Kind::Keyboard) {
                events.push_back((record.flags & input_flags::KeyUp ? "-" : "+") +
                                 KeyText(static_cast<uint8_t>(record.vk), 0));
            } else {
                events.push_back("mouse");
            }
            markers.push_back(record.marker);
        }
    }
    void PlayBack(const std::vector<PlaybackRecord>& records) override { played = records; }
    void PostKey(void*, uint8_t vk, uint16_t sc, KeyEventType type, int, bool) override {
        if (type != KeyEventType::Up)
            events.push_back("post+" + KeyText(vk, sc));
        if (type != KeyEventType::Down)
            events.push_back("post-" + KeyText(vk, sc));
    }
    void PostCharacter(void*, uint32_t code, bool unicode) override {
        events.push_back((unicode ? "wchar" : "char") + std::to_string(code));
    }
    void Click(KeySender&, std::string_view options) override { events.push_back("[click " + std::string(options) + "]"); }
    void Wait(int milliseconds) override { events.push_back("wait" + std::to_string(milliseconds)); }
    void CheckMessages() override {}
    void LetOwnWindowsCatchUp(bool) override {}
    bool CapsLockOn() override { return caps_lock; }
    void RecordKeyHistory(uint8_t, uint16_t, bool) override {}
    // BlockInput's Send mode as the system would apply it.
    bool block_for_send = false;
    bool BlockInputForSend() override {
        if (block_for_send)
            events.push_back("block");
        return block_for_send;
    }
    void UnblockInput() override { events.push_back("unblock"); }

    std::vector<PlaybackRecord> played;
};

std::string Join(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

struct SendRun {
    RecordingSystem system;
    std::string Run(const char* keys, RawKeys raw = RawKeys::No, SendMethod method = SendMethod::Event,
                    int key_delay = -1, void* target = nullptr) {
        LayoutKeyNames names(nullptr);
        SendSettings settings;
        settings.method = method;
        settings.key_delay = key_delay;
        settings.target_window = target;
        KeySender sender(system, names, settings);
        sender.Send(ParseKeySequence(keys, raw, names));
        return Join(system.events);
    }
};

struct SendCase {
    const char* keys;
    const char* events;
};

// Event mode, no delays, nothing held at the start.
const SendCase EventCases[] = {
    {"ab", "+A -A +B -B"},
    {"A", "+LShift +A -A -LShift"},
    {"^c", "+LControl +C -C -LControl"},
    // Ctrl stays down between consecutive ^ keys.
    {"^a^b", "+LControl +A -A +B -B -LControl"},
    // Alt is let go right after its key, so that it does not stay down logically.
    {"!a", "+LAlt +A -A -LAlt"},
    {"!a!b", "+LAlt +A -A -LAlt +LAlt +B -B -LAlt"},
    {"#x", "+LWin +X -X -LWin"},
    {"+^{Home}", "+LControl +LShift +Home -Home -LControl -LShift"},
    {"{Enter}{Tab}{Esc}{BS}", "+Enter -Enter +Tab -Tab +Escape -Escape +Backspace -Backspace"},
    {"{a 3}", "+A -A +A -A +A -A"},
    {"{a 0}", ""},
    {"{a -2}", ""},
    {"{a 0x2}", "+A -A +A -A"},
    {"{a down}", "+A"},
    {"{a up}", "-A"},
    {"{{}{}}", "+LShift +[ -[ +] -] -LShift"},
    {"{} down}", "+LShift +] -LShift"},
    {"{!}{+}{^}{#}", "+LShift +1 -1 += -= +6 -6 +3 -3 -LShift"},
    {"{Raw}{a}^!", "+LShift +[ -[ -LShift +A -A +LShift +] -] +6 -6 +1 -1 -LShift"},
    {"{vk41}{vk42sc030}{sc02E}", "+A -A +B -B +C -C"},
    {"{NoSuchKey}a", "+A -A"},
    // Modifiers meant for a name that names no key go with it.
    {"^{NoSuchKey}a", "+A -A"},
    {"{Ctrl down}ab{Ctrl up}", "+Control +A -A +B -B -Control"},
    {"{Shift down}1{Shift up}", "+Shift +1 -1 -Shift"},
    // A Win press left by a modifier adjustment is masked when it is released...
    {"{LWin down}a{LWin up}", "+LWin +A -A -LWin"},
    // ...but a plain tap is a plain tap.
    {"{LWin down}{LWin up}", "+LWin -LWin"},
    {"{LAlt down}{LAlt up}", "+LAlt -LAlt"},
    // A release not right after its own press, with the press the last key event, is masked.
    {"{LWin down}{Click 0}{LWin up}", "+LWin [click 0] +Control -Control -LWin"},
    {"{LAlt down}{Click 0}{LAlt up}", "+LAlt [click 0] +Control -Control -LAlt"},
    {"{LWin 2}", "+LWin -LWin +LWin -LWin"},
    {"{CTRLDOWN}a{CTRLUP}", "+Control +A -A -Control"},
    {"{ASC 65}", "+LAlt +Numpad6 -Numpad6 +Numpad5 -Numpad5 -Alt"},
    // A character no key types goes by its code in the Windows code page (Alt+0nnn).
    {"\xE9", "+LAlt +Numpad0 -Numpad0 +Numpad2 -Numpad2 +Numpad3 -Numpad3 +Numpad3 -Numpad3 -Alt"},
    {"{U+263A}", "U+263A U-263A"},
    {"{U+1F600}", "U+D83D U-D83D U+DE00 U-DE00"},
    {"^{Click 10 20}", "+LControl [click 10 20] -LControl"},
    {"a{", "+A -A +LShift +[ -[ -LShift"},
    {"\n", "+Enter -Enter"},
};

TEST(SendEngine, EventModeProducesTheEventsOfEachSequence) {
    for (const SendCase& row : EventCases) {
        SendRun run;
        EXPECT_EQ(run.Run(row.keys), row.events) << "keys: " << row.keys;
    }
}

TEST(SendEngine, RawModeTypesBracesAndSymbolsAsCharacters) {
    SendRun run;
    EXPECT_EQ(run.Run("{a}^", RawKeys::Yes), "+LShift +[ -[ -LShift +A -A +LShift +] -] +6 -6 -LShift");
}

TEST(SendEngine, BlindLeavesHeldModifiersAlone) {
    SendRun run;
    run.system.polled = ModLShift;
    EXPECT_EQ(run.Run("{Blind}a"), "+A -A");
    SendRun normal;
    normal.system.polled = ModLShift;
    // Without the hook, a modifier held at the start is not the user's unless a hotkey just
    // fired with it, so it is not put back.
    EXPECT_EQ(normal.Run("a"), "-LShift +A -A");
}

TEST(SendEngine, TheLaunchingHotkeysModifiersArePutBackAfterTheKeys) {
    SendRun run;
    run.system.polled = ModLCtrl | ModLAlt;
    run.system.hotkey_modifiers = ModLCtrl | ModLAlt;
    // The user's Ctrl+Alt would change the key; they are down again when the Send ends.
    EXPECT_EQ(run.Run("a"), "-LAlt -LControl +A -A +LAlt +LControl");
}

TEST(SendEngine, HeldPersistentModifiersCarryOverToTheNextSend) {
    g_persistent_modifiers = 0;
    SendRun first;
    EXPECT_EQ(first.Run("{LCtrl down}"), "+LControl");
    EXPECT_EQ(g_persistent_modifiers, ModLCtrl);
    SendRun second;
    second.system.polled = ModLCtrl;
    // ^ adds nothing to a Ctrl already held down persistently, and the Send leaves it down.
    EXPECT_EQ(second.Run("^a"), "+A -A");
    SendRun third;
    third.system.polled = ModLCtrl;
    EXPECT_EQ(third.Run("{LCtrl up}"), "-LControl");
    EXPECT_EQ(g_persistent_modifiers, 0);
}

TEST(SendEngine, KeyDelayFollowsEachKeyButNotTheModifiers) {
    SendRun run;
    EXPECT_EQ(run.Run("^ab", RawKeys::No, SendMethod::Event, 5), "+LControl +A -A wait5 -LControl +B -B wait5");
}

TEST(SendEngine, StoreCapsLockTurnsItOffForTheSendAndBack) {
    SendRun run;
    run.system.caps_lock = true;
    EXPECT_EQ(run.Run("a"), "+CapsLock -CapsLock +A -A +CapsLock -CapsLock");
}

TEST(SendEngine, MarkersTellModifierAdjustmentsFromKeys) {
    SendRun run;
    run.Run("^a");
    ASSERT_EQ(run.system.markers.size(), 4u);
    EXPECT_EQ(run.system.markers[0], MarkerIgnore);          // Ctrl for the key
    EXPECT_EQ(run.system.markers[1], MarkerCountModifiers);  // the key itself
    EXPECT_EQ(run.system.markers[3], MarkerCountModifiers);  // restoring at the end
}

TEST(SendEngine, InputModeSendsOneBatch) {
    SendRun run;
    EXPECT_EQ(run.Run("^a{U+263A}B", RawKeys::No, SendMethod::Input, 50),
              "+LControl +A -A U+263A U-263A -LControl +LShift +B -B -LShift");
}

TEST(SendEngine, BlockInputSendModeBlocksOnlyEventModeSends) {
    struct Case {
        SendMethod method;
        bool control_send;
        const char* events;
    };
    const Case cases[] = {
        {SendMethod::Event, false, "block +A -A unblock"},
        {SendMethod::Input, false, "+A -A"},
        {SendMethod::Event, true, "post+A post-A"},
    };
    for (const Case& c : cases) {
        SendRun run;
        run.system.block_for_send = true;
        int window;
        EXPECT_EQ(run.Run("a", RawKeys::No, c.method, -1, c.control_send ? &window : nullptr), c.events);
    }
    // Not blocked by this Send (the mode does not ask, or input is blocked already): nothing to end.
    SendRun unblocked;
    EXPECT_EQ(unblocked.Run("a"), "+A -A");
}

TEST(SendEngine, ControlSendPostsKeysAndCharacters) {
    SendRun run;
    int window;
    EXPECT_EQ(run.Run("a{U+263A}\xE9", RawKeys::No, SendMethod::Event, -1, &window),
              "post+A post-A wchar9786 char233");
    // The Shift a capital needs is let go before the next small letter and at the end.
    SendRun shifted;
    EXPECT_EQ(shifted.Run("aBcD", RawKeys::No, SendMethod::Event, -1, &window),
              "post+A post-A post+LShift post+B post-B post-LShift post+C post-C post+LShift post+D post-D post-LShift");
}

struct PlayCase {
    const char* keys;
    std::vector<PlaybackRecord> records;
};

PlaybackRecord Key(uint32_t message, uint8_t vk, uint16_t sc) {
    PlaybackRecord record;
    record.message = message;
    record.vk = vk;
    record.sc = sc;
    return record;
}
PlaybackRecord Delay(uint32_t milliseconds) {
    PlaybackRecord record;
    record.delay = milliseconds;
    return record;
}

TEST(SendEngine, PlayModeBuildsPlaybackRecords) {
    using namespace playback_messages;
    const PlayCase cases[] = {
        {"a", {Key(KeyDown, 0x41, 0x1E), Key(KeyUp, 0x41, 0x1E), Delay(7)}},
        // Playback knows only the neutral modifier keys; keys under Alt are system keys.
        {"!a",
         {Key(SysKeyDown, 0x12, 0x38), Key(SysKeyDown, 0x41, 0x1E), Key(KeyUp, 0x41, 0x1E), Delay(7),
          Key(KeyUp, 0x12, 0x38)}},
        // Unicode goes by Alt+Numpad of a leading zero and the decimal code.
        {"{U+41}",
         {Key(SysKeyDown, 0x12, 0x38), Key(SysKeyDown, 0x60, 0x52), Key(KeyUp, 0x60, 0x52),
          Key(SysKeyDown, 0x66, 0x4D), Key(KeyUp, 0x66, 0x4D), Key(SysKeyDown, 0x65, 0x4C),
          Key(KeyUp, 0x65, 0x4C), Key(KeyUp, 0x12, 0x38)}},
    };
    for (const PlayCase& row : cases) {
        SendRun run;
        run.Run(row.keys, RawKeys::No, SendMethod::Play, 7);
        EXPECT_EQ(run.system.played, row.records) << "keys: " << row.keys;
    }
}

TEST(EventBatch, GrowsPastItsFirstCapacity) {
    EventBatch batch(BatchKind::SendInput, 2);
    for (int i = 0; i < 1000; ++i)
        batch.PutKey(0x41, 0x1E, i % 2, MarkerCountModifiers, 0, false);
    EXPECT_EQ(batch.size(), 1000u);
    EXPECT_FALSE(batch.failed());
    EXPECT_EQ(batch.inputs()[1].flags, input_flags::KeyUp);
}

TEST(EventBatch, MouseRecordsOfPlayback) {
    EventBatch batch(BatchKind::Playback, 4);
    batch.PutMouse(input_flags::MouseMove, true, 5, -3, 0, true);
    batch.PutMouse(input_flags::MouseLeftDown, false, 0, 0, 0, false);
    batch.PutMouse(input_flags::MouseWheel, false, 0, 0, static_cast<uint32_t>(-240), false);
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch.playback()[0].message, 0x200u | PlaybackRelativeMove);
    EXPECT_EQ(batch.playback()[0].x, 5);
    EXPECT_EQ(batch.playback()[0].y, -3);
    EXPECT_EQ(batch.playback()[1].message, 0x201u);
    EXPECT_EQ(batch.playback()[1].x, PlaybackCurrentPosition);
    EXPECT_EQ(batch.playback()[2].message, 0x20Au);
    EXPECT_EQ(static_cast<int32_t>(batch.playback()[2].delay), -240);
}

}  // namespace
