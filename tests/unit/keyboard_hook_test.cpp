// The hook's per-event decisions on synthetic events: which hotkeys fire, which keys are
// suppressed, prefix keys and their own hotkeys, release hotkeys, the script's own events,
// and the modifier state it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/event_markers.h"
#include "input/hotkeys.h"
#include "input/keyboard_hook.h"
#include "loader/directives.h"

namespace {

std::vector<int> g_posted;

struct Step {
    const char* key;  // a key name from the table below; "+x" press, "-x" release, "!x" generated press
};

Vk VkOf(const std::string& name) {
    if (name == "LCtrl") return VkLControl;
    if (name == "LShift") return VkLShift;
    if (name == "LWin") return VkLWin;
    if (name == "RCtrl") return VkRControl;
    if (name == "Tab") return VkTab;
    if (name == "LAlt") return VkLMenu;
    if (name == "Del") return VkDelete;
    if (name == "Home") return VkHome;
    if (name == "Numpad7") return VkNumpad0 + 7;
    if (name == "Esc") return VkEscape;
    if (name == "RAlt") return VkRMenu;
    if (name == "NumLock") return VkNumlock;
    if (name == "CapsLock") return VkCapital;
    if (name.size() == 1) return static_cast<Vk>(toupper(name[0]));
    return 0;
}

class KeyboardHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLoadSettings();
        ClearHotkeysForTesting();
        g_hotkey_platform = HotkeyPlatform{};
        g_hotkey_platform.rebuild_hook_tables = RebuildHookTables;
        g_hook_services = HookServices{};
        g_hook_services.post_to_main = [](unsigned message, uintptr_t wparam, intptr_t) {
            if (message == 0x400)
                g_posted.push_back(static_cast<int>(wparam & HotkeyIdMask));
        };
        g_posted.clear();
        ClearHookState(HookSource::Keyboard);
    }
    void TearDown() override {
        ClearHotkeysForTesting();
        RebuildHookTables();
        g_hotkey_platform = HotkeyPlatform{};
        g_hook_services = HookServices{};
    }
    static void Define(const std::vector<const char*>& names) {
        VariantSettings settings;
        for (const char* name : names)
            ASSERT_NE(CreateHotkey(nullptr, 0, name, settings, nullptr), nullptr) << name;
        ApplyHotkeyRegistrations();  // nothing registers natively: all go to the hook
    }
    // "+a -a": runs the events, returns the verdicts ("P" passed, "S" suppressed). A token may
    // end in "@tick" (default 1000).
    static std::string Run(const std::string& events) {
        std::string verdicts;
        size_t start = 0;
        while (start < events.size()) {
            size_t end = events.find(' ', start);
            if (end == std::string::npos)
                end = events.size();
            std::string token = events.substr(start, end - start);
            start = end + 1;
            HookEvent event;
            event.key_up = token[0] == '-';
            if (token[0] == '!')
                event.extra_info = MarkerIgnore, event.injected = true;
            size_t at = token.find('@');
            event.vk = VkOf(token.substr(1, at == std::string::npos ? std::string::npos : at - 1));
            event.tick = at == std::string::npos ? 1000 : static_cast<uint32_t>(std::stoul(token.substr(at + 1)));
            verdicts += ProcessKeyboardEvent(event) == HookVerdict::Pass ? 'P' : 'S';
        }
        return verdicts;
    }
    static std::string Posted() {
        std::string text;
        for (int id : g_posted)
            text += std::to_string(id);
        g_posted.clear();
        return text;
    }
};

TEST_F(KeyboardHookTest, Decisions) {
    const struct {
        std::vector<const char*> hotkeys;
        const char* events;
        const char* verdicts;
        const char* posted;
    } cases[] = {
        {{"^a"}, "+LCtrl +a -a -LCtrl", "PSSP", "0"},
        {{"^a"}, "+a -a", "PP", ""},                                    // no Ctrl: not the hotkey
        {{"~^a"}, "+LCtrl +a -a -LCtrl", "PPPP", "0"},
        {{"$a"}, "+a -a !a", "SSP", "0"},                               // the script's own "a" is passed
        {{"*a"}, "+LShift +a -a -LShift", "PSSP", "0"},
        {{"+a"}, "+a -a", "PP", ""},
        {{"a Up"}, "+a -a", "SS", "0"},
        {{"a & b", "a"}, "+a +b -b -a", "SSSS", "0"},                   // the combination, a stays quiet
        {{"a & b", "a"}, "+a -a", "SS", "1"},                           // a alone fires on release
        {{"a & b"}, "+b -b", "PP", ""},                                 // b without the prefix
        {{"~a & b"}, "+a +b -b -a", "PSSP", "0"},                      // the prefix keeps its function
        {{"a & ~b"}, "+a +b -b -a", "SPPS", "0"},                      // the suffix does
        {{"LCtrl & x"}, "+LCtrl +x -x -LCtrl", "PSSP", "0"},
        {{"#a"}, "+LWin +a -a -LWin", "PSSP", "0"},
    };
    for (const auto& row : cases) {
        SetUp();
        Define(row.hotkeys);
        EXPECT_EQ(Run(row.events), row.verdicts) << row.hotkeys[0] << ": " << row.events;
        EXPECT_EQ(Posted(), row.posted) << row.hotkeys[0] << ": " << row.events;
    }
}

TEST_F(KeyboardHookTest, ModifierStateAndMasking) {
    std::vector<int> sent;
    static std::vector<int>* sent_keys = &sent;
    g_hook_services.send_key = [](Vk vk, Sc, bool up, uintptr_t marker) {
        if (marker == MarkerCountModifiers)
            sent_keys->push_back(up ? -vk : vk);
    };
    Define({"#a"});
    Run("+LWin +a");
    EXPECT_EQ(g_modifiers_logical, ModLWin);
    EXPECT_EQ(g_modifiers_physical, ModLWin);
    EXPECT_EQ(g_physical_key_state[VkLWin], 0x80);
    EXPECT_EQ(g_physical_key_state[VkLShift], 0);
    Run("-a -LWin");
    // The lone-looking Win release is masked with the mask key (Control) so no menu opens.
    EXPECT_EQ(sent, (std::vector<int>{VkControl, -VkControl}));
    EXPECT_EQ(g_modifiers_logical, 0);
    EXPECT_EQ(g_physical_key_state[VkLWin], 0);
}

// The hook's own keystrokes come back to it after the event, as the system delivers them.
std::vector<HookEvent> g_sent_events;
std::string g_sent;

TEST_F(KeyboardHookTest, AltTabCombination) {
    g_hook_services.send_key = [](Vk vk, Sc, bool up, uintptr_t marker) {
        HookEvent event;
        event.vk = vk;
        event.key_up = up;
        event.injected = true;
        event.extra_info = marker;
        g_sent_events.push_back(event);
        g_sent += (up ? "-" : "+") + std::to_string(vk) + " ";
    };
    VariantSettings settings;
    ASSERT_NE(CreateHotkey(nullptr, HookActionAltTab, "RCtrl & Tab", settings, nullptr), nullptr);
    ApplyHotkeyRegistrations();
    std::string verdicts;
    for (const char* step : {"+RCtrl", "+Tab", "-Tab", "+Tab", "-Tab", "-RCtrl"}) {
        verdicts += Run(step);
        std::vector<HookEvent> echoed;
        echoed.swap(g_sent_events);
        for (const HookEvent& event : echoed)
            EXPECT_EQ(ProcessKeyboardEvent(event), HookVerdict::Pass);
    }
    EXPECT_EQ(verdicts, "PSSSSP");
    // Alt goes down once, RCtrl is taken up so the switcher sees Alt alone, Tab twice, and
    // releasing RCtrl releases the Alt it put down.
    EXPECT_EQ(g_sent, "+164 -163 +9 -9 +9 -9 -164 ");
    EXPECT_EQ(g_modifiers_logical, 0);
    EXPECT_EQ(Posted(), "");
}

// With NumLock on and Shift held, the system itself releases Shift before a keypad key (which
// then arrives as its navigation meaning) and presses Shift again after it. The user's Shift
// stays physically down throughout; only a real release, later, lets it up.
TEST_F(KeyboardHookTest, SystemShiftAroundTheKeypad) {
    static bool num_lock;
    g_hook_services.num_lock_on = [] { return num_lock; };
    const struct {
        bool num_lock;
        const char* events;
        bool shift_down;  // physically, after the events
    } cases[] = {
        {true, "+LShift@900 -LShift@1000 +Home@1001", true},
        {true, "+LShift@900 -LShift@1000 +Home@1001 -Home@1100 +LShift@1101", true},
        {true, "+LShift@900 -LShift@1000 +Home@1001 -Home@1100 +LShift@1101 -LShift@2000", false},
        // The fake press comes after the user let Shift go: it must not hold Shift down.
        {true, "+LShift@900 -LShift@1000 +Home@1001 -LShift@1050 -Home@1100 +LShift@1101", false},
        {true, "+Numpad7@900 -Numpad7@950 +LShift@1000", true},   // digits: no fake Shift
        {true, "+LShift@900 -LShift@1000 +Home@1100", false},     // too late to be the system's
        {false, "+LShift@900 -LShift@1000 +Home@1001", false},    // NumLock off: a real release
    };
    for (const auto& row : cases) {
        SetUp();
        g_hook_services.num_lock_on = [] { return num_lock; };
        num_lock = row.num_lock;
        Define({"$a"});
        Run(row.events);
        EXPECT_EQ((g_modifiers_physical & ModLShift) != 0, row.shift_down) << row.events;
        EXPECT_EQ(g_physical_key_state[VkLShift] != 0, row.shift_down) << row.events;
    }
}

// Esc while the switcher the hook's Alt-Tab opened is up: Esc reaches the switcher and the
// logical Alt comes up with it, the user's Esc itself is suppressed.
TEST_F(KeyboardHookTest, EscapeInTheAltTabSwitcher) {
    static bool switcher;
    static std::string sent;
    const struct {
        bool switcher;
        const char* events;
        const char* verdicts;
        const char* sent;
    } cases[] = {
        {true, "+LAlt +Tab -Tab +Esc", "PPPS", "+27 -164 "},
        {true, "+RAlt +Tab -Tab +Esc", "PPPS", "+27 -165 "},
        {false, "+LAlt +Tab -Tab +Esc", "PPPP", ""},   // no switcher of the hook's: an ordinary Esc
        {true, "+LAlt +Tab -Tab -LAlt +Esc", "PPPPP", ""},  // Alt's release closed the menu
        {true, "+Esc", "P", ""},
    };
    for (const auto& row : cases) {
        SetUp();
        g_hook_services.alt_tab_switcher_shown = [] { return switcher; };
        g_hook_services.send_key = [](Vk vk, Sc, bool up, uintptr_t marker) {
            if (marker == MarkerCountModifiers)
                sent += (up ? "-" : "+") + std::to_string(vk) + " ";
        };
        switcher = row.switcher;
        sent.clear();
        Define({"$a"});
        EXPECT_EQ(Run(row.events), row.verdicts) << row.events;
        EXPECT_EQ(sent, row.sent) << row.events;
    }
}

// Keys whose own function the hook must give back: a prefix none of whose combinations can
// fire now, NumLock whose suppressed press the system has already toggled, a lock key prefix
// that fires its own hotkey on release; and an Alt-Tab action on a bare key while the
// switcher holds Alt. Sent keys: "+" press, "-" release, "*" marked as physical.
TEST_F(KeyboardHookTest, KeysTheHookGivesBack) {
    static std::string sent;
    const struct {
        std::vector<const char*> hotkeys;
        uint16_t action;       // of the last hotkey: an Alt-Tab action instead of a label
        bool criterion_fails;  // the hotkeys' variants are for a window that is not active
        bool lock_key_forced;  // SetCapsLockState AlwaysOn and the like
        const char* events;
        const char* verdicts;
        const char* sent;
    } cases[] = {
        {{"a & b"}, 0, true, false, "+a -a", "PP", ""},
        {{"a & b"}, 0, true, false, "+a +b -b -a", "PPPP", ""},
        {{"a & b"}, 0, false, false, "+a -a", "SS", ""},
        {{"$NumLock"}, 0, false, false, "+NumLock", "S", "-144 +144 -144 +144 "},
        {{"CapsLock & a", "CapsLock"}, 0, false, false, "+CapsLock -CapsLock", "PS", "*20 +20 -20 "},
        {{"CapsLock & a"}, 0, false, false, "+CapsLock +a -a -CapsLock", "PSSS", "*20 +20 -20 "},
        // Held in its state, the lock key is blocked: nothing to toggle back.
        {{"CapsLock & a"}, 0, false, true, "+CapsLock +a -a -CapsLock", "SSSS", ""},
        {{"Esc"}, HookActionAltTabMenuDismiss, false, false, "+LAlt +Tab -Tab +Esc", "PPPS", "-164 "},
        {{"Esc"}, HookActionAltTabMenuDismiss, false, false, "+Esc", "P", ""},
    };
    for (const auto& row : cases) {
        SetUp();
        g_hook_services.send_key = [](Vk vk, Sc, bool up, uintptr_t marker) {
            sent += (marker == MarkerAsPhysical ? "*" : up ? "-" : "+") + std::to_string(vk) + " ";
        };
        sent.clear();
        static bool forced;
        forced = row.lock_key_forced;
        g_hook_services.toggle_forced = [](Vk) { return forced; };
        VariantSettings settings;
        for (size_t i = 0; i < row.hotkeys.size(); ++i) {
            uint16_t action = i + 1 == row.hotkeys.size() ? row.action : 0;
            Hotkey* hotkey = CreateHotkey(nullptr, action, row.hotkeys[i], settings, nullptr);
            ASSERT_NE(hotkey, nullptr) << row.hotkeys[i];
            if (row.criterion_fails)
                hotkey->first_variant->criterion_type = CriterionIfWinActive;
        }
        ApplyHotkeyRegistrations();
        EXPECT_EQ(Run(row.events), row.verdicts) << row.hotkeys[0] << ": " << row.events;
        EXPECT_EQ(sent, row.sent) << row.hotkeys[0] << ": " << row.events;
    }
}

// SendPlay's playback would be lost behind a Start menu: the user's Win presses wait.
TEST_F(KeyboardHookTest, WinPressesHeldOffDuringSendPlay) {
    Define({"$a"});
    g_send_play_running = true;
    std::string during = Run("+LWin +LShift");
    g_send_play_running = false;
    EXPECT_EQ(during, "SP");
    EXPECT_EQ(Run("-LWin +LWin"), "PP");
}

// The LControl the system adds while the script sends AltGr is the script's: it neither
// completes the user's Control hotkeys nor counts as physically down.
TEST_F(KeyboardHookTest, SystemControlOfTheScriptsAltGr) {
    Define({"^a"});
    g_sending_right_alt_marker = MarkerIgnore;
    std::string during = Run("+LCtrl");
    g_sending_right_alt_marker = 0;
    EXPECT_EQ(during + Run("+a -a"), "PPP");
    EXPECT_EQ(Posted(), "");
    EXPECT_EQ(g_modifiers_physical, 0);
    EXPECT_EQ(Run("-LCtrl +LCtrl +a -a"), "PPSS");
    EXPECT_EQ(Posted(), "0");
}

// A hook installed while the user holds Control (the Hotkey command run from a ^ hotkey)
// starts from the modifiers the system has down; a reset after Ctrl+Alt+Del from none.
TEST_F(KeyboardHookTest, ClearedStateTakesTheHeldModifiers) {
    g_hook_services.async_key_down = [](Vk vk) { return vk == VkLControl; };
    Define({"^a"});
    ClearHookState(HookSource::Keyboard, ClearedModifiers::AsPolled);
    EXPECT_EQ(g_modifiers_logical, ModLCtrl);
    EXPECT_EQ(g_modifiers_physical, 0);
    EXPECT_EQ(Run("+a -a"), "SS");
    EXPECT_EQ(Posted(), "0");
    ClearHookState(HookSource::Keyboard, ClearedModifiers::AllUp);
    EXPECT_EQ(g_modifiers_logical, 0);
}

// A mouse-only script sees no Alt release to mask: an Alt+click hotkey masks Alt at once, so
// the release that follows opens no menu bar.
TEST_F(KeyboardHookTest, MouseHotkeyMasksAltAtOnce) {
    static std::string sent;
    sent.clear();
    g_hook_services.send_key = [](Vk vk, Sc, bool up, uintptr_t) { sent += (up ? "-" : "+") + std::to_string(vk) + " "; };
    g_hook_services.async_key_down = [](Vk vk) { return vk == VkLMenu; };
    Define({"!LButton"});
    int installed = g_installed_hooks;
    g_installed_hooks = 2;
    HookEvent click;
    click.vk = VkLButton;
    click.tick = 1000;
    HookVerdict verdict = ProcessMouseEvent(click);
    g_installed_hooks = installed;
    EXPECT_EQ(verdict, HookVerdict::Suppress);
    EXPECT_EQ(Posted(), "0");
    EXPECT_EQ(sent, "+17 -17 ");
}

TEST_F(KeyboardHookTest, CtrlAltDelAndWinLForgetTheKeysDown) {
    Define({"$a"});
    Run("+LCtrl +LAlt");
    EXPECT_EQ(g_modifiers_logical, ModLCtrl | ModLAlt);
    EXPECT_EQ(Run("+Del"), "P");
    EXPECT_EQ(g_modifiers_logical, 0);
    EXPECT_EQ(g_modifiers_physical, 0);
    Run("+LWin");
    EXPECT_EQ(Run("+l"), "P");
    EXPECT_EQ(g_modifiers_logical, 0);
    Run("+LShift +l");
    EXPECT_EQ(g_modifiers_logical, ModLShift);  // not Win alone: an ordinary key
}

TEST_F(KeyboardHookTest, DisabledHotkeyPassesItsKey) {
    Define({"$a"});
    g_hotkeys[0]->first_variant->enabled = false;
    RebuildHookTables();
    EXPECT_EQ(Run("+a -a"), "PP");
    EXPECT_EQ(Posted(), "");
}

TEST_F(KeyboardHookTest, KeyHistoryRecordsTypes) {
    SetKeyHistorySize(5);
    Define({"$a"});
    Run("+a -a !a");
    std::string text = KeyHistoryText();
    EXPECT_NE(text.find("\r\n41  01E\th\td\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n41  01E\ti\td\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n41  01E\ts\tu\t"), std::string::npos) << text;
    // The second newest entry the script did not generate: the press of a.
    EXPECT_EQ(PriorKeyName(), "A");
    SetKeyHistorySize(0);
    EXPECT_EQ(PriorKeyName(), "");
    SetKeyHistorySize(40);
}

}  // namespace
