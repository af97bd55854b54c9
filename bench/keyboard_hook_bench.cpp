// Time the keyboard hook spends deciding one event, over 100,000 synthetic events: typing with
// hotstrings to recognise, modifier hotkeys that fire, a custom combination, keys that pass.
// Prints the median, the 99th percentile and the maximum in microseconds. Not a test.
//   build/bench/bin/keyboard_hook_bench            (native, optimised, no sanitizers)
//   wine64 build/x86_64/bin/keyboard_hook_bench.exe (under Wine)
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "input/hotkeys.h"
#include "input/hotstrings.h"
#include "input/keyboard_hook.h"
#include "loader/directives.h"

namespace {

constexpr int EventCount = 100000;

int TranslateLetter(Vk vk, Sc, const uint8_t* key_state, char* chars) {
    if (vk >= 'A' && vk <= 'Z') {
        bool shift = key_state[VkShift] & 0x80;
        chars[0] = static_cast<char>(shift ? vk : vk + ('a' - 'A'));
        return 1;
    }
    if (vk == VkSpace) {
        chars[0] = ' ';
        return 1;
    }
    return 0;
}

void DefineHotkeysAndHotstrings() {
    VariantSettings settings;
    char name[32];
    for (char c = 'a'; c <= 'z'; ++c) {
        snprintf(name, sizeof name, "^%c", c);
        CreateHotkey(nullptr, 0, strdup(name), settings, nullptr);
    }
    for (int f = 1; f <= 12; ++f) {
        snprintf(name, sizeof name, "!F%d", f);
        CreateHotkey(nullptr, 0, strdup(name), settings, nullptr);
    }
    for (const char* other : {"a & b", "$x", "~y", "F5 Up", "*F6", "<^>!q", "#e", "+Enter"})
        CreateHotkey(nullptr, 0, other, settings, nullptr);
    ApplyHotkeyRegistrations();
    RebuildHookTables();
    CurrentHotkeyCriterion none;
    static const char* const Abbreviations[] = {"btw", "afaik", "imo", "brb", "ty", "np", "omw", "idk", "smh", "tbh",
                                                "fyi", "asap", "eta", "tba", "wip", "lgtm", "nvm", "irl", "jk", "gg"};
    for (const char* abbreviation : Abbreviations)
        CreateHotstring(nullptr, abbreviation, "", "", "replacement text", false, none, 1);
    CreateHotstring(nullptr, "tion", "", "*?", "x", false, none, 1);
}

}  // namespace

int main() {
    ResetLoadSettings();
    g_hook_services.post_to_main = [](unsigned, uintptr_t, intptr_t) {};
    g_hook_services.send_key = [](Vk, Sc, bool, uintptr_t) {};
    g_hook_services.translate_key = TranslateLetter;
    g_hook_services.foreground_window = [] { return static_cast<void*>(nullptr); };
    DefineHotkeysAndHotstrings();
    g_installed_hooks = 1;

    // A fixed pseudo-random stream: words of letters and spaces, now and then Ctrl or Alt held
    // over a key (a hotkey), the a & b combination, an abbreviation followed by a space.
    std::vector<HookEvent> events;
    events.reserve(EventCount);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    auto key = [&](Vk vk, bool up) {
        HookEvent event;
        event.vk = vk;
        event.key_up = up;
        event.tick = static_cast<uint32_t>(events.size());
        events.push_back(event);
    };
    while (events.size() + 8 <= EventCount) {
        unsigned choice = next() % 100;
        if (choice < 5) {
            key(VkLControl, false), key(static_cast<Vk>('A' + next() % 26), false);
            key(static_cast<Vk>(events.back().vk), true), key(VkLControl, true);
        } else if (choice < 7) {
            key('A', false), key('B', false), key('B', true), key('A', true);
        } else if (choice < 12) {
            for (char c : std::string("BTW "))
                key(c == ' ' ? VkSpace : static_cast<Vk>(c), false), key(c == ' ' ? VkSpace : static_cast<Vk>(c), true);
        } else if (choice < 25) {
            key(VkSpace, false), key(VkSpace, true);
        } else {
            Vk letter = static_cast<Vk>('C' + next() % 24);
            key(letter, false), key(letter, true);
        }
    }

    for (bool up = false; events.size() < EventCount; up = !up)
        key('Z', up);

    std::vector<double> microseconds;
    microseconds.reserve(events.size());
    int suppressed = 0;
    for (const HookEvent& event : events) {
        auto start = std::chrono::steady_clock::now();
        HookVerdict verdict = ProcessKeyboardEvent(event);
        auto end = std::chrono::steady_clock::now();
        microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        suppressed += verdict == HookVerdict::Suppress;
    }
    std::sort(microseconds.begin(), microseconds.end());
    auto percentile = [&](double p) { return microseconds[static_cast<size_t>(p * (microseconds.size() - 1))]; };
    printf("events %zu, suppressed %d, hotkeys %d, hotstrings %zu\n", microseconds.size(), suppressed, HotkeyCount(),
           g_hotstrings.size());
    printf("per event: median %.3f us, 99th percentile %.3f us, max %.3f us\n", percentile(0.5), percentile(0.99),
           microseconds.back());
    return 0;
}
