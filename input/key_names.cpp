// Key names: the fixed name tables and the conversions between names, virtual keys and scan
// codes; modifier masks; joystick control names; the AltGr cache.
#include "input/key_names.h"

#include <atomic>
#include <cstring>

#include "loader/ascii_text.h"

namespace {

constexpr VkNameRow VkNames[] = {
    {"Numpad0", 0x60}, {"Numpad1", 0x61}, {"Numpad2", 0x62}, {"Numpad3", 0x63},
    {"Numpad4", 0x64}, {"Numpad5", 0x65}, {"Numpad6", 0x66}, {"Numpad7", 0x67},
    {"Numpad8", 0x68}, {"Numpad9", 0x69}, {"NumpadMult", 0x6A}, {"NumpadDiv", 0x6F},
    {"NumpadAdd", 0x6B}, {"NumpadSub", 0x6D}, {"NumpadDot", 0x6E}, {"Numlock", 0x90},
    {"ScrollLock", 0x91}, {"CapsLock", 0x14}, {"Escape", 0x1B}, {"Esc", 0x1B}, {"Tab", 0x09},
    {"Space", 0x20}, {"Backspace", 0x08}, {"BS", 0x08}, {"Enter", 0x0D}, {"Return", 0x0D},
    {"NumpadDel", 0x2E}, {"NumpadIns", 0x2D}, {"NumpadClear", 0x0C}, {"NumpadUp", 0x26},
    {"NumpadDown", 0x28}, {"NumpadLeft", 0x25}, {"NumpadRight", 0x27}, {"NumpadHome", 0x24},
    {"NumpadEnd", 0x23}, {"NumpadPgUp", 0x21}, {"NumpadPgDn", 0x22}, {"PrintScreen", 0x2C},
    {"CtrlBreak", 0x03}, {"Pause", 0x13}, {"Break", 0x13}, {"Help", 0x2F}, {"Sleep", 0x5F},
    {"AppsKey", 0x5D}, {"LControl", 0xA2}, {"RControl", 0xA3}, {"LCtrl", 0xA2}, {"RCtrl", 0xA3},
    {"LShift", 0xA0}, {"RShift", 0xA1}, {"LAlt", 0xA4}, {"RAlt", 0xA5}, {"LWin", 0x5B},
    {"RWin", 0x5C}, {"Control", 0x11}, {"Ctrl", 0x11}, {"Alt", 0x12}, {"Shift", 0x10},
    {"F1", 0x70}, {"F2", 0x71}, {"F3", 0x72}, {"F4", 0x73}, {"F5", 0x74}, {"F6", 0x75},
    {"F7", 0x76}, {"F8", 0x77}, {"F9", 0x78}, {"F10", 0x79}, {"F11", 0x7A}, {"F12", 0x7B},
    {"F13", 0x7C}, {"F14", 0x7D}, {"F15", 0x7E}, {"F16", 0x7F}, {"F17", 0x80}, {"F18", 0x81},
    {"F19", 0x82}, {"F20", 0x83}, {"F21", 0x84}, {"F22", 0x85}, {"F23", 0x86}, {"F24", 0x87},
    {"LButton", 0x01}, {"RButton", 0x02}, {"MButton", 0x04}, {"XButton1", 0x05},
    {"XButton2", 0x06}, {"WheelDown", 0x9E}, {"WheelUp", 0x9F}, {"WheelLeft", 0x9C},
    {"WheelRight", 0x9D}, {"Browser_Back", 0xA6}, {"Browser_Forward", 0xA7},
    {"Browser_Refresh", 0xA8}, {"Browser_Stop", 0xA9}, {"Browser_Search", 0xAA},
    {"Browser_Favorites", 0xAB}, {"Browser_Home", 0xAC}, {"Volume_Mute", 0xAD},
    {"Volume_Down", 0xAE}, {"Volume_Up", 0xAF}, {"Media_Next", 0xB0}, {"Media_Prev", 0xB1},
    {"Media_Stop", 0xB2}, {"Media_Play_Pause", 0xB3}, {"Launch_Mail", 0xB4},
    {"Launch_Media", 0xB5}, {"Launch_App1", 0xB6}, {"Launch_App2", 0xB7},
};
static_assert(std::size(VkNames) == 109);

// The keys whose vk is shared with a keypad key, so they are named by scan code.
constexpr ScNameRow ScNames[] = {
    {"NumpadEnter", 0x11C}, {"Delete", 0x153}, {"Del", 0x153}, {"Insert", 0x152},
    {"Ins", 0x152}, {"Up", 0x148}, {"Down", 0x150}, {"Left", 0x14B}, {"Right", 0x14D},
    {"Home", 0x147}, {"End", 0x14F}, {"PgUp", 0x149}, {"PgDn", 0x151},
};
static_assert(std::size(ScNames) == 13);

struct VkScPair {
    Vk vk;
    Sc sc;
};

// Keys whose scan code the layout does not report reliably: the system maps the keypad and
// the sided modifiers to their NumLock-off or neutral meanings.
constexpr VkScPair VkToScFixed[] = {
    {VkLWin, 0x15B}, {VkRWin, 0x15C}, {0x60, 0x52}, {0x61, 0x4F}, {0x62, 0x50}, {0x63, 0x51},
    {0x64, 0x4B}, {0x65, 0x4C}, {0x66, 0x4D}, {0x67, 0x47}, {0x68, 0x48}, {0x69, 0x49},
    {VkMultiply, 0x37}, {VkAdd, 0x4E}, {VkSubtract, 0x4A}, {VkDecimal, 0x53}, {VkDivide, 0x135},
    {VkNumlock, 0x145}, {VkLShift, 0x2A}, {VkRShift, 0x136}, {VkLControl, 0x1D},
    {VkRControl, 0x11D}, {VkLMenu, 0x38}, {VkRMenu, 0x138},
};

constexpr VkScPair ScToVkFixed[] = {
    {VkLControl, 0x1D}, {VkLShift, 0x2A}, {VkMultiply, 0x37}, {VkLMenu, 0x38}, {VkHome, 0x47},
    {VkUp, 0x48}, {VkPrior, 0x49}, {VkSubtract, 0x4A}, {VkLeft, 0x4B}, {VkClear, 0x4C},
    {VkRight, 0x4D}, {VkAdd, 0x4E}, {VkEnd, 0x4F}, {VkDown, 0x50}, {VkNext, 0x51},
    {VkInsert, 0x52}, {VkDelete, 0x53}, {VkReturn, 0x11C}, {VkRControl, 0x11D},
    {VkDivide, 0x135}, {VkRShift, 0x136}, {VkRMenu, 0x138}, {VkNumlock, 0x145},
};

// The value of the hex digits at `text`, stopping at the first other character; wraps.
uint32_t ReadHex(const char* text) {
    uint32_t value = 0;
    for (int digit; (digit = HexDigitValue(*text)) >= 0; ++text)
        value = value * 16 + static_cast<uint32_t>(digit);
    return value;
}

bool StartsWithTwoLetters(const char* text, char first, char second) {
    return AsciiLower(text[0]) == first && AsciiLower(text[1]) == second;
}

Vk VkFromTable(const char* text) {
    for (const VkNameRow& row : VkNames)
        if (AsciiEqualIgnoringCase(text, row.name))
            return row.vk;
    return 0;
}

const char* VkTableName(Vk vk) {
    for (const VkNameRow& row : VkNames)
        if (row.vk == vk)
            return row.name;
    return nullptr;
}

const char* ScTableName(Sc sc) {
    for (const ScNameRow& row : ScNames)
        if (row.sc == sc)
            return row.name;
    return nullptr;
}

char* CopyInto(char* buffer, size_t size, const char* text) {
    if (size == 0)
        return buffer;
    size_t length = strlen(text);
    if (length >= size)
        length = size - 1;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
    return buffer;
}

// "vk1B" / "sc153": a prefix and a zero-padded upper-case hex number.
char* WriteNumberForm(char* buffer, size_t size, const char* prefix, unsigned value, int digits) {
    char text[16];
    size_t length = 0;
    text[length++] = prefix[0];
    text[length++] = prefix[1];
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        text[length++] = "0123456789ABCDEF"[(value >> shift) & 0xF];
    text[length] = '\0';
    return CopyInto(buffer, size, text);
}

char* WriteChar(char* buffer, size_t size, char c) {
    char text[2] = {c, '\0'};
    return CopyInto(buffer, size, text);
}

}  // namespace

std::span<const VkNameRow> VkNameTable() { return VkNames; }
std::span<const ScNameRow> ScNameTable() { return ScNames; }

Vk CharToVk(char c, KeyboardLayout layout, SidedModifiers* modifiers) {
    if (c == '\n')
        return VkReturn;
    uint16_t scan = LayoutKeyScan(c, layout);
    uint8_t shift_state = static_cast<uint8_t>(scan >> 8);
    if (scan == 0xFFFF || (shift_state & ShiftStateUntypeable))
        return 0;
    if (modifiers) {
        SidedModifiers& mods = *modifiers;
        if ((shift_state & (ShiftStateCtrl | ShiftStateAlt)) == (ShiftStateCtrl | ShiftStateAlt)) {
            mods |= ModRAlt;  // AltGr
        } else {
            if ((shift_state & ShiftStateCtrl) && !(mods & (ModLCtrl | ModRCtrl)))
                mods |= ModLCtrl;
            if ((shift_state & ShiftStateAlt) && !(mods & (ModLAlt | ModRAlt)))
                mods |= ModLAlt;
        }
        if ((shift_state & ShiftStateShift) && !(mods & (ModLShift | ModRShift)))
            mods |= ModLShift;
    }
    return static_cast<Vk>(scan & 0xFF);
}

Vk KeyNameToVk(const char* text, SidedModifiers* modifiers, ScanCodeNames scan_code_names,
               NumberForm number_form, KeyboardLayout layout) {
    if (!text || !*text)
        return 0;
    if (!text[1])
        return CharToVk(text[0], layout, modifiers);
    if (number_form == NumberForm::Allowed && StartsWithTwoLetters(text, 'v', 'k'))
        return static_cast<Vk>(ReadHex(text + 2) & 0xFF);
    if (Vk vk = VkFromTable(text))
        return vk;
    if (scan_code_names == ScanCodeNames::Exclude)
        return 0;
    Sc sc = KeyNameToScanCode(text);
    return sc ? ScanCodeToVk(sc) : 0;
}

Sc KeyNameToScanCode(const char* text) {
    if (!text || !*text)
        return 0;
    for (const ScNameRow& row : ScNames)
        if (AsciiEqualIgnoringCase(text, row.name))
            return row.sc;
    if (StartsWithTwoLetters(text, 's', 'c'))
        return static_cast<Sc>(ReadHex(text + 2) & 0xFFFF);
    return 0;
}

char* VkToKeyName(Vk vk, char* buffer, size_t size, NumberForm number_form) {
    if (const char* name = VkTableName(vk))
        return CopyInto(buffer, size, name);
    if (vk) {
        if (unsigned c = LayoutMapKey(vk, KeyMapping::VkToChar, nullptr) & 0xFF)
            return WriteChar(buffer, size, static_cast<char>(c));
        if (number_form == NumberForm::Allowed)
            return WriteNumberForm(buffer, size, "vk", vk, 2);
    }
    return CopyInto(buffer, size, "");
}

char* ScanCodeToKeyName(Sc sc, char* buffer, size_t size, NumberForm number_form) {
    if (const char* name = ScTableName(sc))
        return CopyInto(buffer, size, name);
    if (number_form == NumberForm::Allowed)
        return WriteNumberForm(buffer, size, "sc", sc, 3);
    return CopyInto(buffer, size, "");
}

char* KeyToName(Sc sc, Vk vk, char* buffer, size_t size, const char* default_text) {
    if (!sc && !vk)
        return CopyInto(buffer, size, "");
    if (!sc)
        sc = VkToScanCode(vk);
    else if (!vk)
        vk = ScanCodeToVk(sc);
    if (!IsWheelVk(vk))
        if (const char* name = ScTableName(sc))
            return CopyInto(buffer, size, name);
    if (const char* name = VkTableName(vk))
        return CopyInto(buffer, size, name);
    if (vk)
        if (unsigned c = LayoutMapKey(vk, KeyMapping::VkToChar, nullptr) & 0xFF)
            return WriteChar(buffer, size, static_cast<char>(c));
    return CopyInto(buffer, size, default_text ? default_text : "");
}

Sc VkToScanCode(Vk vk, ScanCodeRank rank) {
    for (const VkScPair& pair : VkToScFixed)
        if (pair.vk == vk)
            return rank == ScanCodeRank::Primary ? pair.sc : 0;
    Sc sc = static_cast<Sc>(LayoutMapKey(vk, KeyMapping::VkToScanCode, nullptr));
    if (!sc)
        return 0;
    switch (vk) {
    case VkCancel:
    case VkSnapshot:
    case VkApps:
        sc |= ExtendedScanCode;
        break;
    case VkReturn:
    case VkPrior:
    case VkNext:
    case VkEnd:
    case VkHome:
    case VkLeft:
    case VkUp:
    case VkRight:
    case VkDown:
    case VkInsert:
    case VkDelete:
        return rank == ScanCodeRank::Secondary ? static_cast<Sc>(sc | ExtendedScanCode) : sc;
    default:
        break;
    }
    return rank == ScanCodeRank::Primary ? sc : 0;
}

Vk ScanCodeToVk(Sc sc) {
    for (const VkScPair& pair : ScToVkFixed)
        if (pair.sc == sc)
            return pair.vk;
    return static_cast<Vk>(LayoutMapKey(sc & 0xFF, KeyMapping::ScanCodeToVk, nullptr));
}

SidedModifiers ModifierFromKey(Vk vk, Sc sc, bool* is_neutral) {
    if (is_neutral)
        *is_neutral = false;
    auto neutral_left = [&](SidedModifiers left) {
        if (is_neutral)
            *is_neutral = true;
        return left;
    };
    switch (vk) {
    case VkLWin: return ModLWin;
    case VkRWin: return ModRWin;
    case VkLShift: return ModLShift;
    case VkRShift: return ModRShift;
    case VkLControl: return ModLCtrl;
    case VkRControl: return ModRCtrl;
    case VkLMenu: return ModLAlt;
    case VkRMenu: return ModRAlt;
    case VkShift: return sc == 0x136 ? ModRShift : neutral_left(ModLShift);
    case VkControl: return sc == 0x11D ? ModRCtrl : neutral_left(ModLCtrl);
    case VkMenu: return sc == 0x138 ? ModRAlt : neutral_left(ModLAlt);
    case 0:
        switch (sc) {
        case 0x1D: return ModLCtrl;
        case 0x2A: return ModLShift;
        case 0x38: return ModLAlt;
        case 0x11D: return ModRCtrl;
        case 0x136: return ModRShift;
        case 0x138: return ModRAlt;
        case 0x15B: return ModLWin;
        case 0x15C: return ModRWin;
        default: return 0;
        }
    default:
        return 0;
    }
}

NeutralModifiers SidedToNeutral(SidedModifiers sided) {
    NeutralModifiers neutral = 0;
    if (sided & (ModLWin | ModRWin))
        neutral |= ModWin;
    if (sided & (ModLAlt | ModRAlt))
        neutral |= ModAlt;
    if (sided & (ModLShift | ModRShift))
        neutral |= ModShift;
    if (sided & (ModLCtrl | ModRCtrl))
        neutral |= ModControl;
    return neutral;
}

SidedModifiers NeutralToSided(NeutralModifiers neutral) {
    SidedModifiers sided = 0;
    if (neutral & ModWin)
        sided |= ModLWin | ModRWin;
    if (neutral & ModAlt)
        sided |= ModLAlt | ModRAlt;
    if (neutral & ModControl)
        sided |= ModLCtrl | ModRCtrl;
    if (neutral & ModShift)
        sided |= ModLShift | ModRShift;
    return sided;
}

char* SidedModifiersToText(SidedModifiers modifiers, char* buffer) {
    static constexpr struct {
        SidedModifiers bit;
        const char* name;
    } Order[] = {{ModLWin, "LWin "},   {ModRWin, "RWin "},   {ModLShift, "LShift "},
                 {ModRShift, "RShift "}, {ModLCtrl, "LCtrl "}, {ModRCtrl, "RCtrl "},
                 {ModLAlt, "LAlt "},   {ModRAlt, "RAlt "}};
    char* end = buffer;
    for (const auto& row : Order)
        if (modifiers & row.bit) {
            size_t length = strlen(row.name);
            memcpy(end, row.name, length);
            end += length;
        }
    *end = '\0';
    return buffer;
}

void SetKeyStateArrayFromModifiers(SidedModifiers modifiers, uint8_t* key_state) {
    auto set = [&](Vk vk, bool down) { key_state[vk] = down ? 0x80 : 0; };
    set(VkLWin, modifiers & ModLWin);
    set(VkRWin, modifiers & ModRWin);
    set(VkLShift, modifiers & ModLShift);
    set(VkRShift, modifiers & ModRShift);
    set(VkLControl, modifiers & ModLCtrl);
    set(VkRControl, modifiers & ModRCtrl);
    set(VkLMenu, modifiers & ModLAlt);
    set(VkRMenu, modifiers & ModRAlt);
    set(VkShift, modifiers & (ModLShift | ModRShift));
    set(VkControl, modifiers & (ModLCtrl | ModRCtrl));
    set(VkMenu, modifiers & (ModLAlt | ModRAlt));
}

KeyCodes KeyTextToCodes(const char* text, KeyboardLayout layout) {
    KeyCodes codes{0, 0};
    if (!text || !*text)
        return codes;
    if (StartsWithTwoLetters(text, 'v', 'k'))
        codes.vk = static_cast<Vk>(ReadHex(text + 2) & 0xFF);
    else if (Vk vk = VkFromTable(text))
        codes.vk = vk;
    else if (!text[1])
        codes.vk = CharToVk(text[0], layout, nullptr);
    bool sc_by_name = false;
    if ((codes.sc = KeyNameToScanCode(text)) != 0) {
        sc_by_name = true;
    } else {
        for (const char* at = text; at[0] && at[1]; ++at)
            if (StartsWithTwoLetters(at, 's', 'c')) {
                codes.sc = static_cast<Sc>(ReadHex(at + 2) & 0xFFFF);
                sc_by_name = codes.sc != 0;
                break;
            }
        if (!codes.sc)
            codes.sc = VkToScanCode(codes.vk);
    }
    if (sc_by_name && !codes.vk)
        codes.vk = ScanCodeToVk(codes.sc);
    return codes;
}

int JoystickControlFromName(const char* text, JoystickNames accepted, int* joystick_index) {
    if (joystick_index)
        *joystick_index = 0;
    if (!text)
        return JoyNone;
    int joystick = 1;
    if (*text >= '0' && *text <= '9') {
        joystick = 0;
        for (; *text >= '0' && *text <= '9'; ++text) {
            joystick = joystick * 10 + (*text - '0');
            if (joystick > MaxJoysticks)
                return JoyNone;
        }
        if (joystick < 1)
            return JoyNone;
    }
    if (!(AsciiLower(text[0]) == 'j' && AsciiLower(text[1]) == 'o' && AsciiLower(text[2]) == 'y'))
        return JoyNone;
    const char* rest = text + 3;
    int control = JoyNone;
    if (*rest >= '0' && *rest <= '9') {
        int button = 0;
        for (; *rest >= '0' && *rest <= '9'; ++rest) {
            button = button * 10 + (*rest - '0');
            if (button > MaxJoystickButtons)
                return JoyNone;
        }
        if (*rest || button < 1)
            return JoyNone;
        control = JoyButtonBase + button;
    } else {
        if (accepted == JoystickNames::ButtonsOnly)
            return JoyNone;
        static constexpr struct {
            const char* word;
            int control;
        } Words[] = {{"X", JoyX},       {"Y", JoyY},          {"Z", JoyZ},       {"R", JoyR},
                     {"U", JoyU},       {"V", JoyV},          {"POV", JoyPOV},   {"Name", JoyName},
                     {"Buttons", JoyButtons}, {"Axes", JoyAxes}, {"Info", JoyInfo}};
        for (const auto& row : Words)
            if (AsciiEqualIgnoringCase(rest, row.word))
                control = row.control;
        if (control == JoyNone)
            return JoyNone;
    }
    if (joystick_index)
        *joystick_index = joystick - 1;
    return control;
}

// --- AltGr ---

namespace {

struct AltGrEntry {
    std::atomic<KeyboardLayout> layout{nullptr};
    std::atomic<int> state{0};
};
AltGrEntry g_alt_gr_cache[AltGrCacheSize];

}  // namespace

bool LayoutUsesAltGr(KeyboardLayout layout, AltGrState store) {
    size_t slot = AltGrCacheSize;
    for (size_t i = 0; i < AltGrCacheSize; ++i) {
        KeyboardLayout cached = g_alt_gr_cache[i].layout.load(std::memory_order_relaxed);
        if (cached == layout && cached) {
            slot = i;
            break;
        }
    }
    if (slot < AltGrCacheSize) {
        AltGrEntry& entry = g_alt_gr_cache[slot];
        int state = entry.state.load(std::memory_order_relaxed);
        if (state == 0 && store != AltGrState::Undetermined) {
            state = static_cast<int>(store);
            entry.state.store(state, std::memory_order_relaxed);
        }
        if (state != 0)
            return state == static_cast<int>(AltGrState::HasAltGr);
    } else {
        slot = AltGrCacheSize - 1;  // all in use: the last slot is recycled
        for (size_t i = 0; i < AltGrCacheSize; ++i)
            if (!g_alt_gr_cache[i].layout.load(std::memory_order_relaxed)) {
                slot = i;
                break;
            }
        g_alt_gr_cache[slot].state.store(0, std::memory_order_relaxed);
        g_alt_gr_cache[slot].layout.store(layout, std::memory_order_relaxed);
    }
    AltGrEntry& entry = g_alt_gr_cache[slot];
    if (store != AltGrState::Undetermined) {
        entry.state.store(static_cast<int>(store), std::memory_order_relaxed);
        return store == AltGrState::HasAltGr;
    }
    for (int c = 32; c <= 255; ++c) {
        uint16_t scan = LayoutKeyScan(static_cast<char>(c), layout);
        if (scan == 0xFFFF)
            continue;
        uint8_t shift_state = static_cast<uint8_t>(scan >> 8);
        if ((shift_state & (ShiftStateCtrl | ShiftStateAlt)) == (ShiftStateCtrl | ShiftStateAlt)) {
            entry.state.store(static_cast<int>(AltGrState::HasAltGr), std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

bool ForegroundLayoutUsesAltGr() { return LayoutUsesAltGr(ForegroundKeyboardLayout()); }

int AltGrCacheSlot(KeyboardLayout layout, AltGrState* state) {
    for (size_t i = 0; i < AltGrCacheSize; ++i)
        if (g_alt_gr_cache[i].layout.load(std::memory_order_relaxed) == layout && layout) {
            if (state)
                *state = static_cast<AltGrState>(g_alt_gr_cache[i].state.load(std::memory_order_relaxed));
            return static_cast<int>(i);
        }
    return -1;
}

void ClearAltGrCache() {
    for (AltGrEntry& entry : g_alt_gr_cache) {
        entry.layout.store(nullptr, std::memory_order_relaxed);
        entry.state.store(0, std::memory_order_relaxed);
    }
}
