// The key-sequence syntax of Send and its relatives: turns the text of a Send into a list of
// items (keys with their modifiers and repeat counts, characters, character codes, clicks).
// A pure function of the text and the key-name conversions it is given; it sends nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/key_codes.h"

// Both sides of one modifier, in SidedModifiers.
constexpr SidedModifiers SidedCtrl = ModLCtrl | ModRCtrl;
constexpr SidedModifiers SidedAlt = ModLAlt | ModRAlt;
constexpr SidedModifiers SidedShift = ModLShift | ModRShift;
constexpr SidedModifiers SidedWin = ModLWin | ModRWin;

enum class KeyEventType : uint8_t { DownAndUp, Down, Up };

// The key-name conversions the parser needs; the sender binds them to the key tables and the
// keyboard layout of the Send.
class KeyNameSource {
public:
    virtual ~KeyNameSource() = default;
    // The vk that types `ch` on the layout (0 when no key does), adding the modifiers it needs
    // to `modifiers`.
    virtual uint8_t CharToVk(char ch, uint8_t* modifiers) const = 0;
    // The vk of a name of the vk table (0 when absent).
    virtual uint8_t TableNameToVk(const char* name) const = 0;
    // The sc of a name of the sc table or of the SCnnn form (0 when neither).
    virtual uint16_t NameToScanCode(const char* name) const = 0;
    // The code conversions of the key tables: the vk of an sc, the primary sc of a vk.
    virtual uint8_t ScanCodeToVk(uint16_t sc) const = 0;
    virtual uint16_t VkToScanCode(uint8_t vk) const = 0;
};

enum class SendItemKind : uint8_t {
    Key,             // vk and/or sc, pressed with `modifiers`
    Character,       // a character no key of the layout types: typed as Alt+Numpad of its code
    AltNumpadCode,   // {ASC nnn}
    Unicode,         // {U+hhhh}
    Click,           // {Click options}
    ModifierWord,    // the legacy {ALTDOWN}-style words: a modifier key and a persistent change
};

struct SendItem {
    SendItemKind kind = SendItemKind::Key;
    KeyEventType event = KeyEventType::DownAndUp;
    uint8_t vk = 0;
    uint16_t sc = 0;
    // The prefix symbols' modifiers together with those the character needs.
    uint8_t modifiers = 0;
    // {X DownTemp}: a press that does not become persistent.
    bool temporary = false;
    int64_t repeat = 1;
    // Character: the byte; AltNumpadCode: the digits' value; Unicode: the code point.
    uint32_t code = 0;
    std::string text;  // AltNumpadCode: the digits as written; Click: the options
};

struct KeySequence {
    bool blind = false;
    std::vector<SendItem> items;
};

enum class RawKeys { No, Yes };

// Parses `keys`. Names that name no key are dropped; nothing fails.
KeySequence ParseKeySequence(std::string_view keys, RawKeys raw, const KeyNameSource& names);

// The key names of the key tables on one keyboard layout (null: the calling thread's).
class LayoutKeyNames : public KeyNameSource {
public:
    explicit LayoutKeyNames(void* layout) : layout_(layout) {}
    uint8_t CharToVk(char ch, uint8_t* modifiers) const override;
    uint8_t TableNameToVk(const char* name) const override;
    uint16_t NameToScanCode(const char* name) const override;
    uint8_t ScanCodeToVk(uint16_t sc) const override;
    uint16_t VkToScanCode(uint8_t vk) const override;

private:
    void* layout_;
};
