// Hotkey names, hotkey creation rules and hotstring options, on the fixed US layout.
#include <gtest/gtest.h>

#include <string>

#include "input/hotkey_names.h"
#include "input/hotkeys.h"
#include "input/hotstrings.h"
#include "input/input_collector.h"
#include "loader/directives.h"

namespace {

struct NameCase {
    const char* name;
    HotkeyNameError error;
    int vk, sc, prefix_vk;
    int neutral, sided;
    bool key_up, wildcard, hook, pass, prefix_pass;
    int type;
};

TEST(HotkeyNamesTest, EveryForm) {
    const NameCase cases[] = {
        // name          error                      vk    sc     pre   neu   sided up   *     $     ~     ~pre  type
        {"a", HotkeyNameError::None, 0x41, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"A", HotkeyNameError::None, 0x41, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"+a", HotkeyNameError::None, 0x41, 0, 0, ModShift, 0, false, false, false, false, false, 0},
        {"^!#+F1", HotkeyNameError::None, 0x70, 0, 0, 0x0F, 0, false, false, false, false, false, 0},
        {"<^>!x", HotkeyNameError::None, 0x58, 0, 0, 0, ModLCtrl | ModRAlt, false, false, false, false, false, 0},
        {"<>^x", HotkeyNameError::None, 0x58, 0, 0, 0, ModLCtrl | ModRCtrl, false, false, false, false, false, 0},
        {"*~$F2", HotkeyNameError::None, 0x71, 0, 0, 0, 0, false, true, true, true, false, 0},
        {"!", HotkeyNameError::None, 0x31, 0, 0, ModShift, 0, false, false, false, false, false, 0},
        {"^", HotkeyNameError::None, 0x36, 0, 0, ModShift, 0, false, false, false, false, false, 0},
        {"+ Up", HotkeyNameError::None, 0xBB, 0, 0, ModShift, 0, true, false, false, false, false, 0},
        {"F1 Up", HotkeyNameError::None, 0x70, 0, 0, 0, 0, true, false, false, false, false, 0},
        {"F1 UP", HotkeyNameError::None, 0x70, 0, 0, 0, 0, true, false, false, false, false, 0},
        {"F1 Upx", HotkeyNameError::InvalidKey, 0, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"a & b", HotkeyNameError::None, 0x42, 0, 0x41, 0, 0, false, false, false, false, false, 0},
        {"~a & ~b Up", HotkeyNameError::None, 0x42, 0, 0x41, 0, 0, true, false, true, true, true, 0},
        {"a & WheelUp", HotkeyNameError::None, 0x9F, 0, 0x41, 0, 0, false, false, false, false, false, 2},
        {"WheelUp & a", HotkeyNameError::WheelPrefix, 0, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"LButton & a", HotkeyNameError::None, 0x41, 0, 0x01, 0, 0, false, false, false, false, false, 2},
        {"^MButton", HotkeyNameError::None, 0x04, 0, 0, ModControl, 0, false, false, false, false, false, 2},
        {"Del", HotkeyNameError::None, 0, 0x153, 0, 0, 0, false, false, false, false, false, 0},
        {"NumpadDel", HotkeyNameError::None, 0x2E, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"vk41", HotkeyNameError::None, 0x41, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"sc01E", HotkeyNameError::None, 0, 0x1E, 0, 0, 0, false, false, false, false, false, 0},
        {"3Joy2", HotkeyNameError::None, 2, 13, 0, 0, 0, false, false, false, false, false, 4},
        {"Joy33", HotkeyNameError::InvalidKey, 0, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"Foo", HotkeyNameError::InvalidKey, 0, 0, 0, 0, 0, false, false, false, false, false, 0},
        {"^", HotkeyNameError::None, 0x36, 0, 0, ModShift, 0, false, false, false, false, false, 0},
        {"", HotkeyNameError::InvalidKey, 0, 0, 0, 0, 0, false, false, false, false, false, 0},
    };
    for (const NameCase& row : cases) {
        HotkeyKeys keys;
        char bad[64];
        EXPECT_EQ(ParseHotkeyName(row.name, nullptr, &keys, bad, sizeof bad), row.error) << row.name;
        if (row.error != HotkeyNameError::None)
            continue;
        EXPECT_EQ(keys.vk, row.vk) << row.name;
        EXPECT_EQ(keys.sc, row.sc) << row.name;
        EXPECT_EQ(keys.prefix_vk, row.prefix_vk) << row.name;
        EXPECT_EQ(keys.neutral_modifiers, row.neutral) << row.name;
        EXPECT_EQ(keys.sided_modifiers, row.sided) << row.name;
        EXPECT_EQ(keys.key_up, row.key_up) << row.name;
        EXPECT_EQ(keys.allow_extra_modifiers, row.wildcard) << row.name;
        EXPECT_EQ(keys.hook_mandatory, row.hook) << row.name;
        EXPECT_EQ(keys.pass_through, row.pass) << row.name;
        EXPECT_EQ(keys.prefix_pass_through, row.prefix_pass) << row.name;
        EXPECT_EQ(keys.type, row.type) << row.name;
    }
}

TEST(HotkeyNamesTest, TheBadKeyIsNamed) {
    HotkeyKeys keys;
    char bad[64];
    EXPECT_EQ(ParseHotkeyName("^Nothing", nullptr, &keys, bad, sizeof bad), HotkeyNameError::InvalidKey);
    EXPECT_STREQ(bad, "Nothing");
    EXPECT_EQ(ParseHotkeyName("WheelDown & x", nullptr, &keys, bad, sizeof bad), HotkeyNameError::WheelPrefix);
    EXPECT_STREQ(bad, "WheelDown");
}

TEST(HotkeyNamesTest, Identity) {
    const struct {
        const char* left;
        const char* right;
        bool same;
    } cases[] = {
        {"^a", "~^a", true},       {"^a", "$^A", true},        {"^a", "!a", false},
        {"^a", "<^a", false},      {"F1 Up", "F1 UP", true},   {"F1 Up", "F1", false},
        {"*a", "a", false},        {"a & b", "A & B", true},   {"~a & b", "a & ~b", true},
        {"a & b", "b & a", false}, {"a & b Up", "a & b", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SameHotkeyName(row.left, row.right), row.same) << row.left << " / " << row.right;
}

class HotkeyCreationTest : public ::testing::Test {
protected:
    void SetUp() override { ClearHotkeysForTesting(); }
    void TearDown() override { ClearHotkeysForTesting(); }
};

TEST_F(HotkeyCreationTest, RulesOfCreation) {
    const struct {
        const char* name;
        uint16_t hook_action;
        HotkeyError error;
        bool hook_mandatory;
        int consolidated;
        int prefix_vk;
    } cases[] = {
        {"^a", 0, HotkeyError::None, false, ModLCtrl | ModRCtrl, 0},
        {"Enter", 0, HotkeyError::None, true, 0, 0},        // NumpadEnter shares the vk
        {"vk0D", 0, HotkeyError::None, false, 0, 0},        // named by number: registration will do
        {"CapsLock", 0, HotkeyError::None, true, 0, 0},
        {"LWin", 0, HotkeyError::None, true, 0, 0},         // a bare modifier
        {"#LWin", 0, HotkeyError::None, false, ModLWin | ModRWin, 0},
        {"+Shift", 0, HotkeyError::None, true, 0, 0},       // the key's own modifier is dropped
        {"F3 Up", 0, HotkeyError::None, true, 0, 0},
        {"*F4", 0, HotkeyError::None, true, 0, 0},
        {"<^F5", 0, HotkeyError::None, true, ModLCtrl, 0},
        {"LCtrl & F6", 0, HotkeyError::None, true, ModLCtrl, 0xA2},
        {"!Tab", HookActionAltTab, HotkeyError::AltTabModifiers, false, 0, 0},
        {"<!<^Tab", HookActionAltTab, HotkeyError::AltTabModifiers, false, 0, 0},
        {"<!Tab", HookActionAltTab, HotkeyError::None, true, ModLAlt, 0xA4},
        {"NoKey", 0, HotkeyError::InvalidKey, false, 0, 0},
        {"WheelUp & a", 0, HotkeyError::BadPrefix, false, 0, 0},
    };
    VariantSettings settings;
    for (const auto& row : cases) {
        HotkeyFailure failure;
        Hotkey* hotkey = CreateHotkey(nullptr, row.hook_action, row.name, settings, &failure);
        EXPECT_EQ(failure.error, row.error) << row.name;
        if (row.error != HotkeyError::None) {
            EXPECT_EQ(hotkey, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(hotkey, nullptr) << row.name;
        EXPECT_EQ(hotkey->hook_mandatory, row.hook_mandatory) << row.name;
        EXPECT_EQ(hotkey->consolidated_modifiers, row.consolidated) << row.name;
        EXPECT_EQ(hotkey->prefix_vk, row.prefix_vk) << row.name;
    }
    HotkeyFailure failure;
    CreateHotkey(nullptr, HookActionAltTab, "!Tab", settings, &failure);
    EXPECT_EQ(failure.message.text, "The AltTab hotkey \"!Tab\" must specify which key (L or R).");
}

TEST_F(HotkeyCreationTest, VariantsPerCriterionAndTheListText) {
    VariantSettings settings;
    Hotkey* hotkey = CreateHotkey(nullptr, 0, "^a", settings, nullptr);
    ASSERT_NE(hotkey, nullptr);
    bool pass = false, hook = false;
    EXPECT_EQ(LookupHotkeyByKeys("~^A", &pass, &hook), hotkey);
    EXPECT_TRUE(pass);
    CurrentHotkeyCriterion criterion;
    criterion.type = CriterionIfWinActive;
    criterion.title = "Alpha";
    EXPECT_EQ(LookupContextForCriterion(*hotkey, criterion), nullptr);
    VariantSettings alpha;
    alpha.criterion = criterion;
    HotkeyContext* variant = CreateHotkeyContext(*hotkey, nullptr, true, alpha);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->variant_number, 2);
    EXPECT_EQ(LookupContextForCriterion(*hotkey, criterion), variant);
    EXPECT_EQ(hotkey->pass_through_flags, SomeVariantPasses | SomeVariantSuppresses);
    variant->enabled = false;
    ASSERT_NE(CreateHotkey(nullptr, 0, "F3 Up", settings, nullptr), nullptr);
    g_hotkeys[1]->first_variant->enabled = false;
    EXPECT_EQ(ListHotkeysText(),
              "Type\tOff?\tRunning\tName\r\n-------------------------------------------------------------------\r\n"
              "reg(no)\tPART\t\t^a\r\nreg(no)\tOFF\t\tF3 Up");
}

TEST(HotstringOptionsTest, EveryOption) {
    const struct {
        const char* options;
        bool end_required, inside, backspace, case_sensitive, conform, omit, raw, reset;
        int key_delay, priority;
        HotstringSendMode mode;
    } cases[] = {
        {"", true, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"*", false, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"**0", true, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"?B0", true, true, false, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"C", true, false, true, true, false, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"C1", true, false, true, false, false, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"CC0", true, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"orz", true, false, true, false, true, true, true, true, 0, 0, HotstringSendMode::InputThenEvent},
        {"K10P-3", true, false, true, false, true, false, false, false, 10, -3, HotstringSendMode::InputThenEvent},
        {"SE", true, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::Event},
        {"SP", true, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::Play},
        {"si", true, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenPlay},
        {"O0R0Z0?0", true, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
        {"*:?", false, false, true, false, true, false, false, false, 0, 0, HotstringSendMode::InputThenEvent},
    };
    for (const auto& row : cases) {
        HotstringOptions o;
        ParseHotstringOptions(row.options, &o);
        EXPECT_EQ(o.end_char_required, row.end_required) << row.options;
        EXPECT_EQ(o.inside_words, row.inside) << row.options;
        EXPECT_EQ(o.backspace, row.backspace) << row.options;
        EXPECT_EQ(o.case_sensitive, row.case_sensitive) << row.options;
        EXPECT_EQ(o.conform_case, row.conform) << row.options;
        EXPECT_EQ(o.omit_end_char, row.omit) << row.options;
        EXPECT_EQ(o.raw, row.raw) << row.options;
        EXPECT_EQ(o.reset_after_firing, row.reset) << row.options;
        EXPECT_EQ(o.key_delay, row.key_delay) << row.options;
        EXPECT_EQ(o.priority, row.priority) << row.options;
        EXPECT_EQ(o.send_mode, row.mode) << row.options;
    }
}

class HotstringMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLoadSettings();
        ClearHotstringsForTesting();
        CurrentHotkeyCriterion none;
        CreateHotstring(nullptr, "btw", "", "", "by the way", false, none, 1);
        CreateHotstring(nullptr, "tion", "", "?", "x", false, none, 1);
        CreateHotstring(nullptr, "qq", "", "*", "quick", false, none, 1);
        CreateHotstring(nullptr, "Cs", "", "C", "case", false, none, 1);
    }
    void TearDown() override { ClearHotstringsForTesting(); }
    static HotstringMatch Match(const char* typed) {
        HotstringBuffer buffer;
        AppendToBuffer(buffer, typed, static_cast<int>(strlen(typed)));
        return FindHotstringMatch(buffer, nullptr);
    }
};

TEST_F(HotstringMatchTest, Recognition) {
    const struct {
        const char* typed;
        int index;
        char end_char;
        int case_mode;
    } cases[] = {
        {"btw ", 0, ' ', 0},  {"Btw.", 0, '.', 2},  {"BTW\n", 0, '\n', 1}, {"bTW ", 0, ' ', 0},
        {"xbtw ", -1, 0, 0},  {"x btw ", 0, ' ', 0}, {"btw", -1, 0, 0},    {"btwx", -1, 0, 0},
        {"station ", 1, ' ', 0}, {"qq", 2, 0, 0},   {"aqq", -1, 0, 0},     {"cs ", -1, 0, 0},
        {"Cs ", 3, ' ', 0},   {" ", -1, 0, 0},
    };
    for (const auto& row : cases) {
        HotstringMatch match = Match(row.typed);
        EXPECT_EQ(match.index, row.index) << row.typed;
        if (row.index < 0)
            continue;
        EXPECT_EQ(match.end_char, row.end_char) << row.typed;
        EXPECT_EQ(match.case_mode, row.case_mode) << row.typed;
    }
}

TEST_F(HotstringMatchTest, EndCharsComeFromTheDirective) {
    ASSERT_EQ(ProcessDirective("#Hotstring EndChars #`t"), DirectiveApplied);
    EXPECT_EQ(Match("btw#").index, 0);
    EXPECT_EQ(Match("btw\t").index, 0);
    EXPECT_EQ(Match("btw ").index, -1);
    EXPECT_EQ(Match("btw.").index, -1);
}

TEST_F(HotstringMatchTest, BufferKeepsItsNewestCharacters) {
    HotstringBuffer buffer;
    std::string typed(88, 'a');
    AppendToBuffer(buffer, typed.data(), static_cast<int>(typed.size()));
    EXPECT_EQ(buffer.length, 88u);
    AppendToBuffer(buffer, "bc", 2);
    EXPECT_EQ(buffer.length, 88u - 45 + 2);
    EXPECT_EQ(std::string(buffer.text).substr(buffer.length - 2), "bc");
}

TEST_F(HotstringMatchTest, Replacement) {
    const struct {
        int index;
        char end_char;
        int case_mode;
        int backspaces;
        const char* text;
        char sent_end;
    } cases[] = {
        {0, ' ', 0, 3, "by the way", ' '}, {0, '.', 2, 3, "By the way", '.'},
        {0, ' ', 1, 3, "BY THE WAY", ' '}, {2, 0, 0, 1, "quick", 0},
    };
    for (const auto& row : cases) {
        HotstringReplacement r = PrepareReplacement(g_hotstrings[static_cast<size_t>(row.index)], row.end_char,
                                                    row.case_mode);
        EXPECT_EQ(r.backspaces, row.backspaces) << row.index;
        EXPECT_EQ(r.text, row.text) << row.index;
        EXPECT_EQ(r.end_char, row.sent_end) << row.index;
    }
}

}  // namespace
