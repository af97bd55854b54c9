// Hotstring records and options, and performing a recognised hotstring on the main thread.
#include "input/hotstrings.h"

#include <cctype>
#include <cstdlib>

#include "exec/execution_engine.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "input/hotkeys.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"

std::vector<Hotstring> g_hotstrings;

namespace {

HotstringSender g_hotstring_sender = nullptr;
char g_end_char[2] = "";  // A_EndChar of the latest label hotstring

// The number after an option letter; `*text` moves past it.
long ReadNumber(const char*& text) {
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    text = end;
    return value;
}

}  // namespace

void ParseHotstringOptions(const char* options, HotstringOptions* into) {
    HotstringOptions& o = *into;
    for (const char* p = options; *p && *p != ':';) {
        char c = AsciiUpper(*p++);
        bool zero = *p == '0';
        switch (c) {
        case '*': o.end_char_required = zero; break;
        case '?': o.inside_words = !zero; break;
        case 'B': o.backspace = !zero; break;
        case 'C':
            if (*p == '0') {
                o.case_sensitive = false;
                o.conform_case = true;
            } else if (*p == '1') {
                o.case_sensitive = false;
                o.conform_case = false;
            } else {
                o.case_sensitive = true;
                o.conform_case = false;
            }
            break;
        case 'O': o.omit_end_char = !zero; break;
        case 'R': o.raw = !zero; break;
        case 'Z': o.reset_after_firing = !zero; break;
        case 'K': o.key_delay = static_cast<int>(ReadNumber(p)); continue;
        case 'P': o.priority = static_cast<int32_t>(ReadNumber(p)); continue;
        case 'S':
            switch (AsciiUpper(*p)) {
            case 'I': o.send_mode = HotstringSendMode::InputThenPlay; ++p; break;
            case 'P': o.send_mode = HotstringSendMode::Play; ++p; break;
            case 'E': o.send_mode = HotstringSendMode::Event; ++p; break;
            default: break;
            }
            continue;
        default: continue;
        }
        if (*p == '0' || (c == 'C' && *p == '1'))
            ++p;
    }
}

void CreateHotstring(Label* label, const char* abbreviation, const char* default_options, const char* options,
                     const char* replacement, bool from_continuation_section, const CurrentHotkeyCriterion& criterion,
                     int max_threads) {
    Hotstring hotstring;
    hotstring.label = label;
    hotstring.name = label ? label->name : "";
    hotstring.abbreviation = abbreviation;
    hotstring.replacement = replacement ? replacement : "";
    hotstring.criterion_type = criterion.type;
    hotstring.criterion_title = criterion.title ? criterion.title : "";
    hotstring.criterion_text = criterion.text ? criterion.text : "";
    hotstring.expression_index = criterion.if_expression_index;
    ParseHotstringOptions(default_options ? default_options : "", &hotstring.options);
    ParseHotstringOptions(options ? options : "", &hotstring.options);
    if (from_continuation_section)
        hotstring.options.raw = true;
    if (hotstring.replacement.empty())
        hotstring.options.conform_case = false;  // a label has no text to conform
    hotstring.max_threads = static_cast<uint8_t>(max_threads < 1 ? 1 : max_threads > 255 ? 255 : max_threads);
    g_hotstrings.push_back(std::move(hotstring));
    g_script.hotstring_count = static_cast<int>(g_hotstrings.size());
}

void SuspendHotstrings(bool suspend) {
    for (Hotstring& hotstring : g_hotstrings)
        hotstring.suspended = suspend && !IsExemptFromSuspend(hotstring.label);
}

void SetHotstringSender(HotstringSender sender) { g_hotstring_sender = sender; }

HotstringReplacement PrepareReplacement(const Hotstring& hotstring, char end_char, int case_mode) {
    HotstringReplacement result;
    const HotstringOptions& o = hotstring.options;
    if (o.backspace) {
        result.backspaces = static_cast<int>(hotstring.abbreviation.size());
        // Without an ending character the hook swallowed the abbreviation's last character.
        if (!o.end_char_required)
            --result.backspaces;
    }
    result.text = hotstring.replacement;
    if (case_mode == 1) {
        for (char& c : result.text)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    } else if (case_mode == 2 && !result.text.empty()) {
        result.text[0] = static_cast<char>(toupper(static_cast<unsigned char>(result.text[0])));
    }
    if (!o.omit_end_char && o.end_char_required)
        result.end_char = end_char;
    result.raw = o.raw;
    result.mode = o.send_mode;
    result.key_delay = o.key_delay;
    return result;
}

void PerformHotstring(uintptr_t index, intptr_t lparam) {
    if (index >= g_hotstrings.size())
        return;
    Hotstring& hotstring = g_hotstrings[index];
    char end_char = static_cast<char>(lparam & 0xFF);
    int case_mode = static_cast<int>((lparam >> 16) & 0xFF);
    void* found_window = nullptr;
    if (!CriterionHolds(hotstring.criterion_type, hotstring.criterion_title, hotstring.criterion_text,
                        hotstring.expression_index, &found_window))
        return;

    if (!hotstring.replacement.empty()) {
        HotstringReplacement replacement = PrepareReplacement(hotstring, end_char, case_mode);
        if (g_hotstring_sender && (replacement.backspaces > 0 || !replacement.text.empty() || replacement.end_char))
            g_hotstring_sender(replacement);
        return;
    }
    if (!hotstring.label || !hotstring.label->target_line)
        return;
    LaunchRequest request;
    request.first_line = hotstring.label->target_line;
    request.priority = hotstring.options.priority;
    request.variant_running_threads = hotstring.running_threads;
    request.variant_max_threads = hotstring.max_threads;
    if (CheckLaunchGates(request) != LaunchVerdict::Launch)
        return;
    InterruptedThread saved;
    if (!BeginEventThread(saved, StackMove::Push, request.priority, Uninterruptibility::Apply, request.first_line))
        return;
    g_end_char[0] = hotstring.options.end_char_required ? end_char : '\0';
    g_end_char[1] = '\0';
    RecordHotkeyLaunch(hotstring.name);
    if (found_window)
        g_thread->last_found_window = found_window;
    ++hotstring.running_threads;
    (void)RunLabel(*hotstring.label);
    --hotstring.running_threads;
    EndEventThread(saved);
}

std::string HotstringEndCharText() { return g_end_char; }

void ClearHotstringsForTesting() {
    g_hotstrings.clear();
    g_script.hotstring_count = 0;
}
