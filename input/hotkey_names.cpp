// Parsing hotkey names: modifier symbols, "A & B" combinations, " Up", and the key conversion
// shared with the key names; and the textual identity of two hotkey names.
#include "input/hotkey_names.h"

#include <cstring>

#include "input/key_names.h"
#include "loader/ascii_text.h"

namespace {

void CopyBounded(char* destination, size_t size, const char* text, size_t length) {
    if (!destination || size == 0)
        return;
    if (length >= size)
        length = size - 1;
    memcpy(destination, text, length);
    destination[length] = '\0';
}

size_t TrimmedLength(const char* text, size_t length) {
    while (length > 0 && IsBlank(text[length - 1]))
        --length;
    return length;
}

// Where a main key's " Up" begins (the first blank, when the rest after blanks is exactly
// "Up"), or nullptr.
const char* FindUpSuffix(const char* key) {
    const char* blank = key;
    while (*blank && !IsBlank(*blank))
        ++blank;
    if (!*blank || blank == key)
        return nullptr;
    const char* rest = SkipBlanks(blank);
    return AsciiEqualIgnoringCase(rest, "Up") ? blank : nullptr;
}

enum class KeyRole { Main, Prefix };

struct ConvertedKey {
    Vk vk = 0;
    Sc sc = 0;
    SidedModifiers needed = 0;
    bool by_number = false;
    bool joystick = false;
    int joystick_index = 0;
};

bool ConvertKey(const char* text, KeyRole role, KeyboardLayout layout, ConvertedKey* key) {
    *key = ConvertedKey{};
    if (!*text)
        return false;
    SidedModifiers needed = 0;
    key->vk = KeyNameToVk(text, &needed, ScanCodeNames::Exclude, NumberForm::Allowed, layout);
    if (key->vk) {
        key->by_number = text[1] && AsciiLower(text[0]) == 'v' && AsciiLower(text[1]) == 'k';
        if (!text[1]) {
            // A capital letter names the same key as the small one: Shift is not implied.
            if (key->vk >= 'A' && key->vk <= 'Z')
                needed &= static_cast<SidedModifiers>(~(ModLShift | ModRShift));
            key->needed = needed;
        }
        return true;
    }
    key->sc = KeyNameToScanCode(text);
    if (key->sc)
        return true;
    if (role == KeyRole::Main) {
        int index = 0;
        int control = JoystickControlFromName(text, JoystickNames::ButtonsOnly, &index);
        if (control != JoyNone) {
            key->joystick = true;
            key->joystick_index = index;
            key->sc = static_cast<Sc>(control);
            return true;
        }
    }
    return false;
}

void ReportBadKey(const char* text, char* bad_key, size_t bad_key_size) {
    CopyBounded(bad_key, bad_key_size, text, strlen(text));
}

// Reads the modifier symbols at the front of `text`; returns where the key begins. The last
// character is always the key, and " Up" after a symbol makes that symbol the key.
const char* ReadModifierSymbols(const char* text, HotkeyKeys* keys) {
    bool left = false, right = false;
    const char* p = text;
    for (; p[0] && p[1]; ++p) {
        if (AsciiEqualIgnoringCase(p + 1, " Up"))
            break;
        auto apply = [&](SidedModifiers left_bit, SidedModifiers right_bit, NeutralModifiers neutral) {
            if (left)
                keys->sided_modifiers |= left_bit;
            if (right)
                keys->sided_modifiers |= right_bit;
            if (!left && !right)
                keys->neutral_modifiers |= neutral;
            left = right = false;
        };
        switch (*p) {
        case '^': apply(ModLCtrl, ModRCtrl, ModControl); continue;
        case '!': apply(ModLAlt, ModRAlt, ModAlt); continue;
        case '+': apply(ModLShift, ModRShift, ModShift); continue;
        case '#': apply(ModLWin, ModRWin, ModWin); continue;
        case '<': left = true; continue;
        case '>': right = true; continue;
        case '*': keys->allow_extra_modifiers = true; continue;
        case '~': keys->pass_through = true; continue;
        case '$': keys->hook_mandatory = true; continue;
        default: break;
        }
        break;
    }
    return p;
}

}  // namespace

HotkeyNameError ParseHotkeyName(const char* name, KeyboardLayout layout, HotkeyKeys* keys, char* bad_key,
                                size_t bad_key_size) {
    *keys = HotkeyKeys{};
    char buffer[MaxHotkeyNameLength + 1];
    CopyBounded(buffer, sizeof buffer, name, strlen(name));
    if (bad_key && bad_key_size)
        bad_key[0] = '\0';

    char main_text[MaxHotkeyNameLength + 1];
    if (const char* ampersand = strstr(buffer, " & ")) {
        const char* prefix_start = buffer;
        if (*prefix_start == '~') {
            keys->prefix_pass_through = true;
            keys->hook_mandatory = true;
            prefix_start = SkipBlanks(prefix_start + 1);
        }
        char prefix_text[MaxHotkeyNameLength + 1];
        size_t prefix_length = ampersand > prefix_start ? static_cast<size_t>(ampersand - prefix_start) : 0;
        CopyBounded(prefix_text, sizeof prefix_text, prefix_start, TrimmedLength(prefix_start, prefix_length));
        ConvertedKey prefix;
        if (!ConvertKey(prefix_text, KeyRole::Prefix, layout, &prefix)) {
            ReportBadKey(prefix_text, bad_key, bad_key_size);
            return HotkeyNameError::InvalidKey;
        }
        if (IsWheelVk(prefix.vk)) {
            ReportBadKey(prefix_text, bad_key, bad_key_size);
            return HotkeyNameError::WheelPrefix;
        }
        keys->prefix_vk = prefix.vk;
        keys->prefix_sc = prefix.sc;
        if (IsMouseVk(prefix.vk))
            keys->type = HotkeyMouseHook;
        // "~" on the suffix lets the suffix key through when the combination fires.
        const char* suffix = SkipBlanks(ampersand + 3);
        if (*suffix == '~') {
            keys->pass_through = true;
            ++suffix;
        }
        CopyBounded(main_text, sizeof main_text, suffix, strlen(suffix));
    } else {
        const char* key = ReadModifierSymbols(buffer, keys);
        CopyBounded(main_text, sizeof main_text, key, strlen(key));
    }

    if (char* up = const_cast<char*>(FindUpSuffix(main_text))) {
        keys->key_up = true;
        *up = '\0';
    }
    ConvertedKey main;
    if (!ConvertKey(main_text, KeyRole::Main, layout, &main)) {
        ReportBadKey(main_text, bad_key, bad_key_size);
        return HotkeyNameError::InvalidKey;
    }
    if (main.joystick) {
        keys->type = HotkeyJoystick;
        keys->vk = static_cast<Vk>(main.joystick_index);
        keys->sc = main.sc;
        return HotkeyNameError::None;
    }
    keys->vk = main.vk;
    keys->sc = main.sc;
    keys->vk_by_number = main.by_number;
    if (IsMouseVk(main.vk))
        keys->type = HotkeyMouseHook;
    // What the character needs: left-side bits count as either side, right-side bits
    // (AltGr's RAlt above all) stay sided.
    SidedModifiers needed = main.needed;
    keys->neutral_modifiers |= SidedToNeutral(needed & (ModLCtrl | ModLAlt | ModLShift | ModLWin | ModRWin));
    keys->sided_modifiers |= needed & (ModRCtrl | ModRAlt | ModRShift);
    return HotkeyNameError::None;
}

// --- Identity ---

namespace {

struct HotkeyIdentity {
    NeutralModifiers neutral = 0;
    SidedModifiers sided = 0;
    bool key_up = false;
    bool wildcard = false;
    char prefix[32] = "";
    char suffix[32] = "";
};

HotkeyIdentity IdentityOf(const char* name) {
    HotkeyIdentity identity;
    const char* suffix;
    if (const char* ampersand = strstr(name, " & ")) {
        const char* prefix = name;
        if (*prefix == '~')
            prefix = SkipBlanks(prefix + 1);
        size_t length = ampersand > prefix ? static_cast<size_t>(ampersand - prefix) : 0;
        CopyBounded(identity.prefix, sizeof identity.prefix, prefix, TrimmedLength(prefix, length));
        suffix = SkipBlanks(ampersand + 3);
        if (*suffix == '~')
            ++suffix;
    } else {
        HotkeyKeys keys;
        suffix = ReadModifierSymbols(name, &keys);
        identity.neutral = keys.neutral_modifiers;
        identity.sided = keys.sided_modifiers;
        identity.wildcard = keys.allow_extra_modifiers;
    }
    size_t length = strlen(suffix);
    if (const char* up = FindUpSuffix(suffix)) {
        identity.key_up = true;
        length = static_cast<size_t>(up - suffix);
    }
    CopyBounded(identity.suffix, sizeof identity.suffix, suffix, TrimmedLength(suffix, length));
    return identity;
}

}  // namespace

bool SameHotkeyName(const char* left, const char* right) {
    HotkeyIdentity a = IdentityOf(left);
    HotkeyIdentity b = IdentityOf(right);
    return a.neutral == b.neutral && a.sided == b.sided && a.key_up == b.key_up && a.wildcard == b.wildcard &&
           AsciiEqualIgnoringCase(a.prefix, b.prefix) && AsciiEqualIgnoringCase(a.suffix, b.suffix);
}
