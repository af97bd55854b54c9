// Hotstrings: the records, their option strings, creating them from the loader's definitions,
// and what the main thread does when the collector recognises one (the replacement through
// the key sender, or the label as a new thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loader/directives.h"

struct Label;

constexpr size_t MaxHotstringAbbreviationLength = 40;

// Send modes a hotstring may name (option S).
enum class HotstringSendMode : uint8_t { Event = 0, InputThenEvent = 1, Play = 2, InputThenPlay = 3 };

// The options, as the option string sets them over their defaults.
struct HotstringOptions {
    int32_t priority = 0;
    int key_delay = 0;
    HotstringSendMode send_mode = HotstringSendMode::InputThenEvent;
    bool case_sensitive = false;
    bool conform_case = true;
    bool backspace = true;
    bool omit_end_char = false;
    bool raw = false;
    bool end_char_required = true;
    bool inside_words = false;
    bool reset_after_firing = false;
};

// Reads `options` character by character up to the first ':' over `into`.
void ParseHotstringOptions(const char* options, HotstringOptions* into);

struct Hotstring {
    Label* label = nullptr;
    const char* name = "";  // the label's name (A_ThisHotkey)
    std::string abbreviation;
    std::string replacement;  // empty: the label form
    HotkeyCriterionType criterion_type = CriterionNone;
    const char* criterion_title = "";
    const char* criterion_text = "";
    int expression_index = -1;
    HotstringOptions options;
    uint8_t running_threads = 0;
    uint8_t max_threads = 1;
    bool suspended = false;
};

// Appended to only while loading; the hook thread reads it.
extern std::vector<Hotstring> g_hotstrings;

// Creates a hotstring (the loader has checked the abbreviation's length). Defaults are the
// #Hotstring options in force at the definition, then its own options.
void CreateHotstring(Label* label, const char* abbreviation, const char* default_options, const char* options,
                     const char* replacement, bool from_continuation_section, const CurrentHotkeyCriterion& criterion,
                     int max_threads);

// The collector's message (WM_USER+1): wParam the index, lParam case mode << 16 | end char.
void PerformHotstring(uintptr_t index, intptr_t lparam);

// Marks the hotstrings that Suspend switches off, and clears the marks.
void SuspendHotstrings(bool suspend);

// What replacing needs from the key sender: erase `backspaces` characters, then type `text`
// (as itself when `raw`) in `mode` with `key_delay`.
struct HotstringReplacement {
    int backspaces = 0;
    std::string text;         // the replacement after case conformity
    char end_char = 0;        // typed after it, 0 for none
    bool raw = false;
    HotstringSendMode mode = HotstringSendMode::InputThenEvent;
    int key_delay = 0;
};
using HotstringSender = void (*)(const HotstringReplacement& replacement);
void SetHotstringSender(HotstringSender sender);
// Builds the replacement for a match (pure).
HotstringReplacement PrepareReplacement(const Hotstring& hotstring, char end_char, int case_mode);

// A_EndChar.
std::string HotstringEndCharText();

void ClearHotstringsForTesting();
