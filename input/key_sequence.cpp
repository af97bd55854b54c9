// The key-sequence syntax: modifier symbols, braced items ({name}, {name n}, {name down/up},
// {Raw}, {Blind}, {ASC n}, {U+h}, {Click ...}) and plain characters.
#include "input/key_sequence.h"

#include <cstdlib>
#include <cstring>

#include "input/key_names.h"
#include "loader/ascii_text.h"

namespace {

bool StartsWithIgnoringCase(std::string_view text, const char* prefix) {
    size_t length = strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(text[i]) != AsciiLower(prefix[i]))
            return false;
    return true;
}

bool EqualsIgnoringCase(std::string_view text, const char* word) {
    return text.size() == strlen(word) && StartsWithIgnoringCase(text, word);
}

// Reads hex digits up to the first other character; `found` tells whether there was one.
uint64_t ReadHex(std::string_view text, bool* found = nullptr) {
    uint64_t value = 0;
    size_t i = 0;
    for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i)
        value = value * 16 + static_cast<uint64_t>(HexDigitValue(text[i]));
    if (found)
        *found = i > 0;
    return value;
}

// A repeat count: decimal, or hex after "0x"; the digits end at the first other character.
int64_t ReadCount(std::string_view text) {
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        for (i += 2; i < text.size() && HexDigitValue(text[i]) >= 0; ++i)
            value = (value << 4 | HexDigitValue(text[i])) & 0x7FFFFFFFFFFFFFF;
    } else {
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value < 100000000000000000 ? value * 10 + (text[i] - '0') : value;
    }
    return negative ? -value : value;
}

// A legacy modifier word: the key, whether it presses, and the persistent bit it stands for.
struct ModifierWord {
    const char* word;
    uint8_t vk;
    KeyEventType event;
    uint8_t modifier;
};
constexpr ModifierWord ModifierWords[] = {
    {"ALTDOWN", 0x12, KeyEventType::Down, ModLAlt},         {"ALTUP", 0x12, KeyEventType::Up, SidedAlt},
    {"SHIFTDOWN", 0x10, KeyEventType::Down, ModLShift},     {"SHIFTUP", 0x10, KeyEventType::Up, SidedShift},
    {"CTRLDOWN", 0x11, KeyEventType::Down, ModLCtrl},       {"CONTROLDOWN", 0x11, KeyEventType::Down, ModLCtrl},
    {"CTRLUP", 0x11, KeyEventType::Up, SidedCtrl},            {"CONTROLUP", 0x11, KeyEventType::Up, SidedCtrl},
    {"LWINDOWN", 0x5B, KeyEventType::Down, ModLWin},        {"LWINUP", 0x5B, KeyEventType::Up, ModLWin},
    {"RWINDOWN", 0x5C, KeyEventType::Down, ModRWin},        {"RWINUP", 0x5C, KeyEventType::Up, ModRWin},
};

class Parser {
public:
    Parser(const KeyNameSource& names) : names_(names) {}

    KeySequence Parse(std::string_view keys, RawKeys raw) {
        size_t position = 0;
        if (raw == RawKeys::No && StartsWithIgnoringCase(keys, "{Blind}")) {
            sequence_.blind = true;
            position = 7;
        }
        bool raw_now = raw == RawKeys::Yes;
        while (position < keys.size()) {
            char c = keys[position];
            if (raw_now) {
                AddCharacter(c, 1, KeyEventType::DownAndUp);
                ++position;
                continue;
            }
            switch (c) {
            case '^': pending_modifiers_ |= ModLCtrl; ++position; continue;
            case '+': pending_modifiers_ |= ModLShift; ++position; continue;
            case '!': pending_modifiers_ |= ModLAlt; ++position; continue;
            case '#': pending_modifiers_ |= ModLWin; ++position; continue;
            default: break;
            }
            if (c != '{') {
                AddCharacter(c, 1, KeyEventType::DownAndUp);
                ++position;
                continue;
            }
            // {}} and {} down} name the closing brace itself.
            size_t content_start = position + 1;
            size_t search_from = content_start < keys.size() && keys[content_start] == '}' ? content_start + 1 : content_start;
            size_t close = keys.find('}', search_from);
            if (close == std::string_view::npos) {
                // An unclosed brace is an ordinary character.
                AddCharacter(c, 1, KeyEventType::DownAndUp);
                ++position;
                continue;
            }
            std::string_view content = keys.substr(content_start, close - content_start);
            position = close + 1;
            if (EqualsIgnoringCase(content, "Raw")) {
                raw_now = true;
                pending_modifiers_ = 0;
                continue;
            }
            BracedItem(content);
        }
        return std::move(sequence_);
    }

private:
    void BracedItem(std::string_view content) {
        size_t start = 0;
        while (start < content.size() && IsBlank(content[start]))
            ++start;
        std::string_view whole = content.substr(start);
        // The name ends at the first blank; the closing-brace key is the one name with no
        // letters to end.
        size_t name_end = 1;
        while (name_end < whole.size() && !IsBlank(whole[name_end]))
            ++name_end;
        if (whole.empty())
            name_end = 0;
        std::string_view name = whole.substr(0, name_end);
        std::string_view rest = whole.substr(name_end);
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        while (!rest.empty() && IsBlank(rest.back()))
            rest.remove_suffix(1);

        if (EqualsIgnoringCase(name, "Click")) {
            SendItem item;
            item.kind = SendItemKind::Click;
            item.modifiers = TakeModifiers();
            item.text = std::string(rest);
            sequence_.items.push_back(std::move(item));
            return;
        }

        KeyEventType event = KeyEventType::DownAndUp;
        bool temporary = false;
        int64_t repeat = 1;
        if (StartsWithIgnoringCase(rest, "Down")) {
            event = KeyEventType::Down;
            temporary = StartsWithIgnoringCase(rest, "DownTemp");
        } else if (EqualsIgnoringCase(rest, "Up")) {
            event = KeyEventType::Up;
        } else if (!rest.empty()) {
            repeat = ReadCount(rest);
        }
        if (repeat < 1) {
            pending_modifiers_ = 0;
            return;
        }

        if (name.size() == 1) {
            AddCharacter(name[0], repeat, event, temporary);
            return;
        }
        std::string name_text(name);
        uint8_t vk = names_.TableNameToVk(name_text.c_str());
        uint16_t sc = vk ? 0 : names_.NameToScanCode(name_text.c_str());
        if (!vk && !sc && StartsWithIgnoringCase(name, "VK")) {
            bool found = false;
            vk = static_cast<uint8_t>(ReadHex(name.substr(2), &found));
            size_t sc_at = name_text.find_first_of("sS", 2);
            if (sc_at != std::string::npos && sc_at + 1 < name.size() && (name[sc_at + 1] == 'c' || name[sc_at + 1] == 'C'))
                sc = static_cast<uint16_t>(ReadHex(name.substr(sc_at + 2)));
            if (!found)
                vk = 0;
        }
        if (vk || sc) {
            SendItem item;
            item.vk = vk;
            item.sc = sc;
            item.event = event;
            item.temporary = temporary;
            item.repeat = repeat;
            item.modifiers = TakeModifiers();
            sequence_.items.push_back(std::move(item));
            return;
        }

        for (const ModifierWord& word : ModifierWords) {
            if (EqualsIgnoringCase(name, word.word)) {
                SendItem item;
                item.kind = SendItemKind::ModifierWord;
                item.vk = word.vk;
                item.event = word.event;
                item.repeat = repeat;
                item.code = word.modifier;
                pending_modifiers_ = 0;
                sequence_.items.push_back(std::move(item));
                return;
            }
        }
        if (whole.size() >= 5 && StartsWithIgnoringCase(whole, "ASC ")) {
            std::string_view digits = whole.substr(4);
            while (!digits.empty() && IsBlank(digits.front()))
                digits.remove_prefix(1);
            size_t digit_count = 0;
            while (digit_count < digits.size() && digits[digit_count] >= '0' && digits[digit_count] <= '9')
                ++digit_count;
            SendItem item;
            item.kind = SendItemKind::AltNumpadCode;
            item.text = std::string(digits.substr(0, digit_count));
            item.code = static_cast<uint32_t>(ReadCount(item.text));
            item.modifiers = TakeModifiers();
            if (!item.text.empty())
                sequence_.items.push_back(std::move(item));
            return;
        }
        if (name.size() >= 3 && StartsWithIgnoringCase(name, "U+")) {
            bool found = false;
            uint64_t code = ReadHex(name.substr(2), &found);
            SendItem item;
            item.kind = SendItemKind::Unicode;
            item.code = static_cast<uint32_t>(code & 0x1FFFFF);
            item.repeat = repeat;
            item.modifiers = TakeModifiers();
            if (found && code <= 0x10FFFF)
                sequence_.items.push_back(std::move(item));
            return;
        }
        // A name that names no key is dropped, and the modifiers meant for it with it.
        pending_modifiers_ = 0;
    }

    uint8_t TakeModifiers() {
        uint8_t modifiers = pending_modifiers_;
        pending_modifiers_ = 0;
        return modifiers;
    }

    void AddCharacter(char c, int64_t repeat, KeyEventType event, bool temporary = false) {
        SendItem item;
        item.modifiers = TakeModifiers();
        item.event = event;
        item.temporary = temporary;
        item.repeat = repeat;
        item.vk = names_.CharToVk(c, &item.modifiers);
        if (!item.vk) {
            item.kind = SendItemKind::Character;
            item.code = static_cast<unsigned char>(c);
        }
        sequence_.items.push_back(std::move(item));
    }

    const KeyNameSource& names_;
    KeySequence sequence_;
    uint8_t pending_modifiers_ = 0;
};

}  // namespace

KeySequence ParseKeySequence(std::string_view keys, RawKeys raw, const KeyNameSource& names) {
    return Parser(names).Parse(keys, raw);
}

uint8_t LayoutKeyNames::CharToVk(char ch, uint8_t* modifiers) const { return ::CharToVk(ch, layout_, modifiers); }

uint8_t LayoutKeyNames::TableNameToVk(const char* name) const {
    for (const VkNameRow& row : VkNameTable())
        if (AsciiEqualIgnoringCase(row.name, name))
            return row.vk;
    return 0;
}

uint16_t LayoutKeyNames::NameToScanCode(const char* name) const { return KeyNameToScanCode(name); }
uint8_t LayoutKeyNames::ScanCodeToVk(uint16_t sc) const { return ::ScanCodeToVk(sc); }
uint16_t LayoutKeyNames::VkToScanCode(uint8_t vk) const { return ::VkToScanCode(vk); }
