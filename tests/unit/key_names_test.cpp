// Key names and codes: every name of both tables both ways, the VK/SC number forms, the scan
// code maps, modifier masks, joystick names and the AltGr cache, on the fixed US layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/key_names.h"
#include "input/input_registration.h"
#include "loader/directives.h"

namespace {

struct NameCase {
    const char* name;
    int code;
    const char* name_back;  // what the code converts back to (the first row with that code)
};

// Written out independently of the implementation's table.
const NameCase VkCases[] = {
    {"Numpad0", 0x60, "Numpad0"}, {"Numpad1", 0x61, "Numpad1"}, {"Numpad2", 0x62, "Numpad2"},
    {"Numpad3", 0x63, "Numpad3"}, {"Numpad4", 0x64, "Numpad4"}, {"Numpad5", 0x65, "Numpad5"},
    {"Numpad6", 0x66, "Numpad6"}, {"Numpad7", 0x67, "Numpad7"}, {"Numpad8", 0x68, "Numpad8"},
    {"Numpad9", 0x69, "Numpad9"}, {"NumpadMult", 0x6A, "NumpadMult"},
    {"NumpadDiv", 0x6F, "NumpadDiv"}, {"NumpadAdd", 0x6B, "NumpadAdd"},
    {"NumpadSub", 0x6D, "NumpadSub"}, {"NumpadDot", 0x6E, "NumpadDot"},
    {"Numlock", 0x90, "Numlock"}, {"ScrollLock", 0x91, "ScrollLock"},
    {"CapsLock", 0x14, "CapsLock"}, {"Escape", 0x1B, "Escape"}, {"Esc", 0x1B, "Escape"},
    {"Tab", 0x09, "Tab"}, {"Space", 0x20, "Space"}, {"Backspace", 0x08, "Backspace"},
    {"BS", 0x08, "Backspace"}, {"Enter", 0x0D, "Enter"}, {"Return", 0x0D, "Enter"},
    {"NumpadDel", 0x2E, "NumpadDel"}, {"NumpadIns", 0x2D, "NumpadIns"},
    {"NumpadClear", 0x0C, "NumpadClear"}, {"NumpadUp", 0x26, "NumpadUp"},
    {"NumpadDown", 0x28, "NumpadDown"}, {"NumpadLeft", 0x25, "NumpadLeft"},
    {"NumpadRight", 0x27, "NumpadRight"}, {"NumpadHome", 0x24, "NumpadHome"},
    {"NumpadEnd", 0x23, "NumpadEnd"}, {"NumpadPgUp", 0x21, "NumpadPgUp"},
    {"NumpadPgDn", 0x22, "NumpadPgDn"}, {"PrintScreen", 0x2C, "PrintScreen"},
    {"CtrlBreak", 0x03, "CtrlBreak"}, {"Pause", 0x13, "Pause"}, {"Break", 0x13, "Pause"},
    {"Help", 0x2F, "Help"}, {"Sleep", 0x5F, "Sleep"}, {"AppsKey", 0x5D, "AppsKey"},
    {"LControl", 0xA2, "LControl"}, {"RControl", 0xA3, "RControl"}, {"LCtrl", 0xA2, "LControl"},
    {"RCtrl", 0xA3, "RControl"}, {"LShift", 0xA0, "LShift"}, {"RShift", 0xA1, "RShift"},
    {"LAlt", 0xA4, "LAlt"}, {"RAlt", 0xA5, "RAlt"}, {"LWin", 0x5B, "LWin"}, {"RWin", 0x5C, "RWin"},
    {"Control", 0x11, "Control"}, {"Ctrl", 0x11, "Control"}, {"Alt", 0x12, "Alt"},
    {"Shift", 0x10, "Shift"},
    {"F1", 0x70, "F1"}, {"F2", 0x71, "F2"}, {"F3", 0x72, "F3"}, {"F4", 0x73, "F4"},
    {"F5", 0x74, "F5"}, {"F6", 0x75, "F6"}, {"F7", 0x76, "F7"}, {"F8", 0x77, "F8"},
    {"F9", 0x78, "F9"}, {"F10", 0x79, "F10"}, {"F11", 0x7A, "F11"}, {"F12", 0x7B, "F12"},
    {"F13", 0x7C, "F13"}, {"F14", 0x7D, "F14"}, {"F15", 0x7E, "F15"}, {"F16", 0x7F, "F16"},
    {"F17", 0x80, "F17"}, {"F18", 0x81, "F18"}, {"F19", 0x82, "F19"}, {"F20", 0x83, "F20"},
    {"F21", 0x84, "F21"}, {"F22", 0x85, "F22"}, {"F23", 0x86, "F23"}, {"F24", 0x87, "F24"},
    {"LButton", 0x01, "LButton"}, {"RButton", 0x02, "RButton"}, {"MButton", 0x04, "MButton"},
    {"XButton1", 0x05, "XButton1"}, {"XButton2", 0x06, "XButton2"},
    {"WheelDown", 0x9E, "WheelDown"}, {"WheelUp", 0x9F, "WheelUp"},
    {"WheelLeft", 0x9C, "WheelLeft"}, {"WheelRight", 0x9D, "WheelRight"},
    {"Browser_Back", 0xA6, "Browser_Back"}, {"Browser_Forward", 0xA7, "Browser_Forward"},
    {"Browser_Refresh", 0xA8, "Browser_Refresh"}, {"Browser_Stop", 0xA9, "Browser_Stop"},
    {"Browser_Search", 0xAA, "Browser_Search"}, {"Browser_Favorites", 0xAB, "Browser_Favorites"},
    {"Browser_Home", 0xAC, "Browser_Home"}, {"Volume_Mute", 0xAD, "Volume_Mute"},
    {"Volume_Down", 0xAE, "Volume_Down"}, {"Volume_Up", 0xAF, "Volume_Up"},
    {"Media_Next", 0xB0, "Media_Next"}, {"Media_Prev", 0xB1, "Media_Prev"},
    {"Media_Stop", 0xB2, "Media_Stop"}, {"Media_Play_Pause", 0xB3, "Media_Play_Pause"},
    {"Launch_Mail", 0xB4, "Launch_Mail"}, {"Launch_Media", 0xB5, "Launch_Media"},
    {"Launch_App1", 0xB6, "Launch_App1"}, {"Launch_App2", 0xB7, "Launch_App2"},
};

// name, sc, name back, and the vk the name gives through the scan code.
struct ScCase {
    const char* name;
    int sc;
    const char* name_back;
    int vk;
};
const ScCase ScCases[] = {
    {"NumpadEnter", 0x11C, "NumpadEnter", 0x0D}, {"Delete", 0x153, "Delete", 0x2E},
    {"Del", 0x153, "Delete", 0x2E},              {"Insert", 0x152, "Insert", 0x2D},
    {"Ins", 0x152, "Insert", 0x2D},              {"Up", 0x148, "Up", 0x26},
    {"Down", 0x150, "Down", 0x28},               {"Left", 0x14B, "Left", 0x25},
    {"Right", 0x14D, "Right", 0x27},             {"Home", 0x147, "Home", 0x24},
    {"End", 0x14F, "End", 0x23},                 {"PgUp", 0x149, "PgUp", 0x21},
    {"PgDn", 0x151, "PgDn", 0x22},
};

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(KeyNamesTest, TablesHoldExactlyTheNamedRows) {
    ASSERT_EQ(VkNameTable().size(), std::size(VkCases));
    for (size_t i = 0; i < std::size(VkCases); ++i) {
        EXPECT_STREQ(VkNameTable()[i].name, VkCases[i].name) << "row " << i;
        EXPECT_EQ(VkNameTable()[i].vk, VkCases[i].code) << VkCases[i].name;
    }
    ASSERT_EQ(ScNameTable().size(), std::size(ScCases));
    for (size_t i = 0; i < std::size(ScCases); ++i)
        EXPECT_STREQ(ScNameTable()[i].name, ScCases[i].name) << "row " << i;
}

TEST(KeyNamesTest, EveryVkNameBothWaysInAnyCase) {
    char buffer[KeyNameBufferSize];
    for (const NameCase& row : VkCases) {
        for (const std::string& spelling : {std::string(row.name), Lower(row.name), Upper(row.name)}) {
            EXPECT_EQ(KeyNameToVk(spelling.c_str()), row.code) << spelling;
            EXPECT_EQ(KeyNameToVk(spelling.c_str(), nullptr, ScanCodeNames::Exclude,
                                  NumberForm::NotAllowed), row.code) << spelling;
        }
        EXPECT_STREQ(VkToKeyName(static_cast<Vk>(row.code), buffer, sizeof buffer, NumberForm::Allowed),
                     row.name_back) << row.name;
        EXPECT_EQ(KeyNameToScanCode(row.name), 0) << row.name;
    }
}

TEST(KeyNamesTest, EveryScNameBothWaysInAnyCase) {
    char buffer[KeyNameBufferSize];
    for (const ScCase& row : ScCases) {
        for (const std::string& spelling : {std::string(row.name), Lower(row.name), Upper(row.name)}) {
            EXPECT_EQ(KeyNameToScanCode(spelling.c_str()), row.sc) << spelling;
            EXPECT_EQ(KeyNameToVk(spelling.c_str()), row.vk) << spelling;
            EXPECT_EQ(KeyNameToVk(spelling.c_str(), nullptr, ScanCodeNames::Exclude), 0) << spelling;
        }
        EXPECT_STREQ(ScanCodeToKeyName(static_cast<Sc>(row.sc), buffer, sizeof buffer,
                                       NumberForm::NotAllowed), row.name_back) << row.name;
        EXPECT_STREQ(KeyToName(static_cast<Sc>(row.sc), 0, buffer, sizeof buffer, "x"), row.name_back)
            << row.name;
    }
}

struct TextCase {
    const char* text;
    NumberForm number_form;
    int vk;
    int sc;
};
TEST(KeyNamesTest, NumberFormsAndSingleCharacters) {
    const TextCase cases[] = {
        {"vk41", NumberForm::Allowed, 0x41, 0},    {"VK41", NumberForm::Allowed, 0x41, 0},
        {"vk41", NumberForm::NotAllowed, 0, 0},    {"VKZZ", NumberForm::Allowed, 0, 0},
        {"vk", NumberForm::Allowed, 0, 0},         {"vk1FF", NumberForm::Allowed, 0xFF, 0},
        {"vk2Esc153", NumberForm::Allowed, 0x2E, 0}, {"sc153", NumberForm::Allowed, 0x2E, 0x153},
        {"SC01e", NumberForm::Allowed, 0x41, 0x1E}, {"sc", NumberForm::Allowed, 0, 0},
        {"sc12345", NumberForm::Allowed, 0x90, 0x2345}, {"", NumberForm::Allowed, 0, 0},
        {"a", NumberForm::Allowed, 0x41, 0},       {"1", NumberForm::Allowed, 0x31, 0},
        {";", NumberForm::Allowed, 0xBA, 0},       {"NoSuchKey", NumberForm::Allowed, 0, 0},
    };
    for (const TextCase& row : cases) {
        EXPECT_EQ(KeyNameToVk(row.text, nullptr, ScanCodeNames::Include, row.number_form), row.vk)
            << row.text;
        EXPECT_EQ(KeyNameToScanCode(row.text), row.sc) << row.text;
    }
}

TEST(KeyNamesTest, CharactersAddTheModifiersTheyNeed) {
    const struct {
        char c;
        SidedModifiers before;
        int vk;
        SidedModifiers after;
    } cases[] = {
        {'a', 0, 0x41, 0},       {'A', 0, 0x41, ModLShift},  {'!', 0, 0x31, ModLShift},
        {'A', ModRShift, 0x41, ModRShift}, {'\n', ModLAlt, 0x0D, ModLAlt},
        {'\x01', 0, 0x41, ModLCtrl}, {'\x01', ModRCtrl, 0x41, ModRCtrl},
        {'\xE9', 0, 0, 0},  // not on the layout
    };
    for (const auto& row : cases) {
        SidedModifiers modifiers = row.before;
        EXPECT_EQ(CharToVk(row.c, nullptr, &modifiers), row.vk) << int(row.c);
        EXPECT_EQ(modifiers, row.after) << int(row.c);
    }
}

TEST(KeyNamesTest, NamesOfCodesWithoutATableRow) {
    char buffer[KeyNameBufferSize];
    EXPECT_STREQ(VkToKeyName(0x41, buffer, sizeof buffer, NumberForm::Allowed), "A");
    EXPECT_STREQ(VkToKeyName(0xE8, buffer, sizeof buffer, NumberForm::Allowed), "vkE8");
    EXPECT_STREQ(VkToKeyName(0xE8, buffer, sizeof buffer, NumberForm::NotAllowed), "");
    EXPECT_STREQ(VkToKeyName(0, buffer, sizeof buffer, NumberForm::Allowed), "");
    EXPECT_STREQ(ScanCodeToKeyName(0x1E, buffer, sizeof buffer, NumberForm::Allowed), "sc01E");
    EXPECT_STREQ(ScanCodeToKeyName(0x1E, buffer, sizeof buffer, NumberForm::NotAllowed), "");
    // A small buffer truncates rather than overruns.
    char small[4];
    EXPECT_STREQ(VkToKeyName(0xAB, small, sizeof small, NumberForm::Allowed), "Bro");

    // The general name: vk 0x2E is NumpadDel by its keypad scan code, Delete by the extended.
    const struct {
        int sc, vk;
        const char* name;
    } cases[] = {
        {0x53, 0x2E, "NumpadDel"}, {0x153, 0x2E, "Delete"}, {0, 0x2E, "NumpadDel"},
        {0, 0x0D, "Enter"},        {0x11C, 0, "NumpadEnter"}, {0x1E, 0, "A"},
        {0, 0x9F, "WheelUp"},      {0, 0xE8, "dflt"},        {0, 0, ""},
    };
    for (const auto& row : cases)
        EXPECT_STREQ(KeyToName(static_cast<Sc>(row.sc), static_cast<Vk>(row.vk), buffer, sizeof buffer,
                               "dflt"), row.name) << row.sc << "/" << row.vk;
}

TEST(KeyNamesTest, ScanCodesOfVirtualKeys) {
    const struct {
        int vk, primary, secondary;
    } cases[] = {
        {0x5B, 0x15B, 0},  {0x5C, 0x15C, 0},  {0x60, 0x52, 0},   {0x61, 0x4F, 0},
        {0x69, 0x49, 0},   {0x6A, 0x37, 0},   {0x6B, 0x4E, 0},   {0x6D, 0x4A, 0},
        {0x6E, 0x53, 0},   {0x6F, 0x135, 0},  {0x90, 0x145, 0},  {0xA0, 0x2A, 0},
        {0xA1, 0x136, 0},  {0xA2, 0x1D, 0},   {0xA3, 0x11D, 0},  {0xA4, 0x38, 0},
        {0xA5, 0x138, 0},  {0x0D, 0x1C, 0x11C}, {0x21, 0x49, 0x149}, {0x22, 0x51, 0x151},
        {0x23, 0x4F, 0x14F}, {0x24, 0x47, 0x147}, {0x25, 0x4B, 0x14B}, {0x26, 0x48, 0x148},
        {0x27, 0x4D, 0x14D}, {0x28, 0x50, 0x150}, {0x2D, 0x52, 0x152}, {0x2E, 0x53, 0x153},
        {0x70, 0x3B, 0},   {0x2C, 0x154, 0},  {0x5D, 0x15D, 0},  {0x41, 0x1E, 0},
        {0xE8, 0, 0},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(VkToScanCode(static_cast<Vk>(row.vk)), row.primary) << row.vk;
        EXPECT_EQ(VkToScanCode(static_cast<Vk>(row.vk), ScanCodeRank::Secondary), row.secondary) << row.vk;
    }
}

TEST(KeyNamesTest, VirtualKeysOfScanCodes) {
    const struct {
        int sc, vk;
    } cases[] = {
        {0x1D, 0xA2}, {0x2A, 0xA0}, {0x37, 0x6A}, {0x38, 0xA4}, {0x47, 0x24}, {0x48, 0x26},
        {0x49, 0x21}, {0x4A, 0x6D}, {0x4B, 0x25}, {0x4C, 0x0C}, {0x4D, 0x27}, {0x4E, 0x6B},
        {0x4F, 0x23}, {0x50, 0x28}, {0x51, 0x22}, {0x52, 0x2D}, {0x53, 0x2E}, {0x11C, 0x0D},
        {0x11D, 0xA3}, {0x135, 0x6F}, {0x136, 0xA1}, {0x138, 0xA5}, {0x145, 0x90},
        {0x1E, 0x41}, {0x11E, 0x41}, {0x01, 0x1B}, {0x00, 0},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ScanCodeToVk(static_cast<Sc>(row.sc)), row.vk) << row.sc;
}

TEST(KeyNamesTest, KeyTextCodesForTheKeyQueries) {
    const struct {
        const char* text;
        int vk, sc;
    } cases[] = {
        {"vk2Esc153", 0x2E, 0x153}, {"Del", 0x2E, 0x153}, {"NumpadDel", 0x2E, 0x53},
        {"sc01E", 0x41, 0x1E},      {"a", 0x41, 0x1E},     {"Enter", 0x0D, 0x1C},
        {"VK41", 0x41, 0x1E},       {"Nothing", 0, 0},     {"\n", 0x0D, 0x1C},
    };
    for (const auto& row : cases) {
        KeyCodes codes = KeyTextToCodes(row.text);
        EXPECT_EQ(codes.vk, row.vk) << row.text;
        EXPECT_EQ(codes.sc, row.sc) << row.text;
    }
}

TEST(KeyNamesTest, ModifierMasks) {
    const struct {
        int vk, sc;
        SidedModifiers bit;
        bool neutral;
    } cases[] = {
        {0x5B, 0, ModLWin, false},  {0x5C, 0, ModRWin, false},   {0xA0, 0, ModLShift, false},
        {0xA1, 0, ModRShift, false}, {0xA2, 0, ModLCtrl, false},  {0xA3, 0, ModRCtrl, false},
        {0xA4, 0, ModLAlt, false},  {0xA5, 0, ModRAlt, false},    {0x10, 0x136, ModRShift, false},
        {0x10, 0x2A, ModLShift, true}, {0x11, 0x11D, ModRCtrl, false}, {0x11, 0, ModLCtrl, true},
        {0x12, 0x138, ModRAlt, false}, {0x12, 0x38, ModLAlt, true}, {0, 0x1D, ModLCtrl, false},
        {0, 0x2A, ModLShift, false}, {0, 0x38, ModLAlt, false},  {0, 0x11D, ModRCtrl, false},
        {0, 0x136, ModRShift, false}, {0, 0x138, ModRAlt, false}, {0, 0x15B, ModLWin, false},
        {0, 0x15C, ModRWin, false}, {0x41, 0x1E, 0, false},       {0, 0x1E, 0, false},
    };
    for (const auto& row : cases) {
        bool neutral = !row.neutral;
        EXPECT_EQ(ModifierFromKey(static_cast<Vk>(row.vk), static_cast<Sc>(row.sc), &neutral), row.bit)
            << row.vk << "/" << row.sc;
        EXPECT_EQ(neutral, row.neutral) << row.vk << "/" << row.sc;
    }

    EXPECT_EQ(SidedToNeutral(ModRWin), ModWin);
    EXPECT_EQ(SidedToNeutral(ModLAlt | ModRShift), ModAlt | ModShift);
    EXPECT_EQ(SidedToNeutral(ModRCtrl), ModControl);
    EXPECT_EQ(SidedToNeutral(0), 0);
    EXPECT_EQ(NeutralToSided(ModWin), 0xC0);
    EXPECT_EQ(NeutralToSided(ModAlt), 0x0C);
    EXPECT_EQ(NeutralToSided(ModControl), 0x03);
    EXPECT_EQ(NeutralToSided(ModShift), 0x30);
    EXPECT_EQ(NeutralToSided(0x0F), 0xFF);

    char text[SidedModifiersTextSize];
    EXPECT_STREQ(SidedModifiersToText(0xFF, text), "LWin RWin LShift RShift LCtrl RCtrl LAlt RAlt ");
    EXPECT_STREQ(SidedModifiersToText(ModRAlt | ModLShift, text), "LShift RAlt ");
    EXPECT_STREQ(SidedModifiersToText(0, text), "");

    uint8_t state[256];
    memset(state, 0x55, sizeof state);
    SetKeyStateArrayFromModifiers(ModRCtrl | ModLWin, state);
    EXPECT_EQ(state[0xA3], 0x80);
    EXPECT_EQ(state[0xA2], 0);
    EXPECT_EQ(state[0x11], 0x80);
    EXPECT_EQ(state[0x5B], 0x80);
    EXPECT_EQ(state[0x5C], 0);
    EXPECT_EQ(state[0x10], 0);
    EXPECT_EQ(state[0x12], 0);
    EXPECT_EQ(state[0x41], 0x55);
}

TEST(KeyNamesTest, JoystickNames) {
    const struct {
        const char* text;
        JoystickNames accepted;
        int control, index;
    } cases[] = {
        {"Joy1", JoystickNames::ButtonsOnly, 12, 0},  {"3Joy2", JoystickNames::ButtonsOnly, 13, 2},
        {"16Joy32", JoystickNames::ButtonsOnly, 43, 15}, {"Joy33", JoystickNames::ButtonsOnly, 0, 0},
        {"17Joy1", JoystickNames::ButtonsOnly, 0, 0}, {"0Joy1", JoystickNames::ButtonsOnly, 0, 0},
        {"Joy0", JoystickNames::ButtonsOnly, 0, 0},   {"JoyX", JoystickNames::ButtonsOnly, 0, 0},
        {"JoyX", JoystickNames::All, JoyX, 0},        {"2joypov", JoystickNames::All, JoyPOV, 1},
        {"JoyInfo", JoystickNames::All, JoyInfo, 0},  {"Joy", JoystickNames::All, 0, 0},
        {"Joy1x", JoystickNames::All, 0, 0},          {"Joystick", JoystickNames::All, 0, 0},
    };
    for (const auto& row : cases) {
        int index = -1;
        EXPECT_EQ(JoystickControlFromName(row.text, row.accepted, &index), row.control) << row.text;
        EXPECT_EQ(index, row.index) << row.text;
    }
}

TEST(KeyNamesTest, AltGrCacheFillsAndRecyclesItsLastSlot) {
    ClearAltGrCache();
    auto layout = [](uintptr_t n) { return reinterpret_cast<KeyboardLayout>(n); };
    // The US layout has no AltGr character: the answer is no and the state stays undetermined.
    EXPECT_FALSE(LayoutUsesAltGr(layout(1)));
    AltGrState state = AltGrState::HasAltGr;
    EXPECT_EQ(AltGrCacheSlot(layout(1), &state), 0);
    EXPECT_EQ(state, AltGrState::Undetermined);
    // A state observed by the hook is stored and then answers.
    EXPECT_TRUE(LayoutUsesAltGr(layout(1), AltGrState::HasAltGr));
    EXPECT_TRUE(LayoutUsesAltGr(layout(1)));
    // Once determined, a later observation does not overwrite it.
    EXPECT_TRUE(LayoutUsesAltGr(layout(1), AltGrState::NoAltGr));
    for (uintptr_t n = 2; n <= 10; ++n)
        EXPECT_FALSE(LayoutUsesAltGr(layout(n), AltGrState::NoAltGr));
    EXPECT_EQ(AltGrCacheSlot(layout(10), nullptr), 9);
    EXPECT_TRUE(LayoutUsesAltGr(layout(11), AltGrState::HasAltGr));
    EXPECT_EQ(AltGrCacheSlot(layout(11), nullptr), 9);
    EXPECT_EQ(AltGrCacheSlot(layout(10), nullptr), -1);
    EXPECT_EQ(AltGrCacheSlot(layout(1), nullptr), 0);
    ClearAltGrCache();
}

TEST(KeyNamesTest, MenuMaskKeyDirectiveUsesTheKeyNames) {
    ResetLoadSettings();
    RegisterInputRoutines();
    EXPECT_EQ(ProcessDirective("#MenuMaskKey vkE8"), DirectiveApplied);
    EXPECT_EQ(g_load_settings.menu_mask_key, 0xE8);
    EXPECT_EQ(ProcessDirective("#MenuMaskKey Shift"), DirectiveApplied);
    EXPECT_EQ(g_load_settings.menu_mask_key, 0x10);
    SetMenuMaskKeyConverter(nullptr);
    ResetLoadSettings();
}

}  // namespace
