// libFuzzer target: the key-sequence parser and the sender's decisions, in every delivery
// method, raw and not, with the events captured instead of sent. The first byte chooses the
// method and raw mode; the rest is the sequence.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/key_names.h"
#include "input/send_engine.h"

namespace {

class CountingSystem : public SendSystem {
public:
    size_t events = 0;
    uint8_t modifiers = 0;
    uint8_t LogicalModifiers() override { return modifiers; }
    uint8_t PolledModifiers() override { return modifiers; }
    uint8_t PhysicalModifiers() override { return 0; }
    bool KeyboardHookInstalled() override { return false; }
    uint8_t LaunchingHotkeyModifiers(uint8_t) override { return 0; }
    void KeyEvent(uint8_t, uint16_t, bool, uint32_t) override { ++events; }
    void SendInputRecords(const std::vector<InputRecord>& records, bool, bool) override { events += records.size(); }
    void PlayBack(const std::vector<PlaybackRecord>& records) override { events += records.size(); }
    void PostKey(void*, uint8_t, uint16_t, KeyEventType, int, bool) override { ++events; }
    void PostCharacter(void*, uint32_t, bool) override { ++events; }
    void Click(KeySender&, std::string_view) override { ++events; }
    void Wait(int) override {}
    void CheckMessages() override {}
    void LetOwnWindowsCatchUp(bool) override {}
    bool CapsLockOn() override { return false; }
    void RecordKeyHistory(uint8_t, uint16_t, bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    uint8_t choice = data[0];
    std::string_view keys(reinterpret_cast<const char*>(data + 1), size - 1);
    RawKeys raw = choice & 1 ? RawKeys::Yes : RawKeys::No;
    LayoutKeyNames names(nullptr);
    KeySequence sequence = ParseKeySequence(keys, raw, names);
    // A repeat count is the script's to choose; the fuzzer should not spend its time on
    // billions of identical keys.
    for (SendItem& item : sequence.items)
        if (item.repeat > 50)
            item.repeat = 50;

    CountingSystem system;
    system.modifiers = static_cast<uint8_t>(choice & 0xF0);
    SendSettings settings;
    settings.method = static_cast<SendMethod>((choice >> 1) % 3);
    settings.layout_has_alt_gr = choice & 8;
    int window;
    if ((choice & 0x06) == 0x06)
        settings.target_window = &window;
    uint8_t persistent_before = g_persistent_modifiers;
    KeySender sender(system, names, settings);
    sender.Send(sequence);
    g_persistent_modifiers = persistent_before;
    return 0;
}
