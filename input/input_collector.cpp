// The input collector: key presses to characters, the hotstring buffer and its matching, and
// the Input command's listener.
#include "input/input_collector.h"

#include <cctype>
#include <cstring>

#include "exec/pseudo_threads.h"
#include "input/hotkeys.h"
#include "input/hotstrings.h"
#include "input/key_names.h"

HotstringBuffer g_hotstring_buffer;

namespace {

const InputListener* g_input_listener = nullptr;

constexpr unsigned HotstringMessageId = 0x401;  // WM_USER+1

// A dead key waiting to be typed again after the next key, so that the application still
// gets the composed character.
struct PendingDeadKey {
    Vk vk = 0;
    Sc sc = 0;
    SidedModifiers modifiers = 0;
};
PendingDeadKey g_dead_key;

char Lower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }
bool IsAlphaNumeric(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsUpper(char c) { return isupper(static_cast<unsigned char>(c)) != 0; }
bool IsLower(char c) { return islower(static_cast<unsigned char>(c)) != 0; }

bool CriterionOfHotstringHolds(int index) {
    const Hotstring& hotstring = g_hotstrings[static_cast<size_t>(index)];
    return CriterionHolds(hotstring.criterion_type, hotstring.criterion_title, hotstring.criterion_text,
                          hotstring.expression_index, nullptr);
}

}  // namespace

void SetInputListener(const InputListener* listener) { g_input_listener = listener; }
bool InputInProgress() { return g_input_listener != nullptr; }

void ResetHotstringBuffer() {
    g_hotstring_buffer.length = 0;
    g_hotstring_buffer.text[0] = '\0';
}

bool IsEndChar(char c) { return c && strchr(g_load_settings.hotstring_end_chars, c) != nullptr; }

void AppendToBuffer(HotstringBuffer& buffer, const char* chars, int count) {
    if (buffer.length >= CollectorBufferSize - 2 - 1) {
        constexpr size_t Dropped = 45;
        memmove(buffer.text, buffer.text + Dropped, buffer.length - Dropped + 1);
        buffer.length -= Dropped;
    }
    for (int i = 0; i < count && buffer.length + 1 < CollectorBufferSize; ++i)
        buffer.text[buffer.length++] = chars[i];
    buffer.text[buffer.length] = '\0';
}

int CaseModeOfTyped(const char* typed, size_t length) {
    int letters = 0;
    bool first_upper = false, any_lower = false;
    for (size_t i = 0; i < length; ++i) {
        char c = typed[i];
        if (!IsUpper(c) && !IsLower(c))
            continue;
        if (letters == 0)
            first_upper = IsUpper(c);
        any_lower = any_lower || IsLower(c);
        ++letters;
    }
    if (letters == 0)
        return 0;
    if (letters == 1)
        return first_upper ? 2 : 0;
    if (!first_upper)
        return 0;
    return any_lower ? 2 : 1;
}

HotstringMatch FindHotstringMatch(const HotstringBuffer& buffer, bool (*criterion_holds)(int index)) {
    HotstringMatch match;
    for (size_t index = 0; index < g_hotstrings.size(); ++index) {
        const Hotstring& hotstring = g_hotstrings[index];
        if (hotstring.suspended)
            continue;
        size_t abbreviation_length = hotstring.abbreviation.size();
        size_t end = buffer.length;
        char end_char = 0;
        if (hotstring.options.end_char_required) {
            if (buffer.length <= abbreviation_length || !IsEndChar(buffer.text[buffer.length - 1]))
                continue;
            end_char = buffer.text[buffer.length - 1];
            --end;
        } else if (buffer.length < abbreviation_length) {
            continue;
        }
        const char* typed = buffer.text + end - abbreviation_length;
        const char* abbreviation = hotstring.abbreviation.c_str();
        bool equal = true;
        for (size_t i = 0; i < abbreviation_length && equal; ++i)
            equal = hotstring.options.case_sensitive ? typed[i] == abbreviation[i]
                                                     : Lower(typed[i]) == Lower(abbreviation[i]);
        if (!equal)
            continue;
        if (!hotstring.options.inside_words && typed > buffer.text && IsAlphaNumeric(typed[-1]))
            continue;
        if (criterion_holds && hotstring.criterion_type != CriterionNone && !criterion_holds(static_cast<int>(index)))
            continue;
        match.index = static_cast<int>(index);
        match.end_char = end_char;
        match.case_mode = hotstring.options.conform_case ? CaseModeOfTyped(typed, abbreviation_length) : 0;
        return match;
    }
    return match;
}

HookVerdict CollectKeyEvent(Vk vk, Sc sc, bool key_up, SidedModifiers modifiers, bool generated) {
    if (key_up)
        return HookVerdict::Pass;
    // Hotstrings never collect generated events either.
    if (generated && g_input_listener && g_input_listener->ignore_generated)
        return HookVerdict::Pass;
    if (g_input_listener && g_input_listener->key_down && g_input_listener->key_down(vk, sc, modifiers))
        return HookVerdict::Suppress;
    bool collect_hotstrings = !generated && !g_hotstrings.empty() && !(g_input_listener && g_input_listener->invisible);
    if (!collect_hotstrings && !g_input_listener)
        return HookVerdict::Pass;

    switch (vk) {
    case VkPrior: case VkNext: case VkEnd: case VkHome:
    case VkLeft: case VkUp: case VkRight: case VkDown:
        ResetHotstringBuffer();
        return HookVerdict::Pass;
    case VkLWin: case VkRWin: case VkLShift: case VkRShift:
    case VkLControl: case VkRControl: case VkLMenu: case VkRMenu:
        return HookVerdict::Pass;
    case VkBack:
        if (!modifiers && collect_hotstrings && g_hotstring_buffer.length)
            g_hotstring_buffer.text[--g_hotstring_buffer.length] = '\0';
        return HookVerdict::Pass;
    default: break;
    }
    bool plain = !modifiers || modifiers == ModLShift || modifiers == ModRShift ||
                 ((modifiers & (ModLCtrl | ModRCtrl)) && (modifiers & (ModLAlt | ModRAlt)));
    if (!plain || !g_hook_services.translate_key)
        return HookVerdict::Pass;

    uint8_t key_state[256];
    memcpy(key_state, g_physical_key_state, sizeof key_state);
    SetKeyStateArrayFromModifiers(modifiers, key_state);
    char chars[2];
    int count = g_hook_services.translate_key(vk, sc, key_state, chars);
    if (count < 0) {
        g_dead_key = PendingDeadKey{vk, sc, modifiers};
        return HookVerdict::Pass;
    }
    if (g_dead_key.vk) {
        // Typing the dead key again puts it back into the system's own state for the window.
        uint8_t dead_state[256];
        memcpy(dead_state, g_physical_key_state, sizeof dead_state);
        SetKeyStateArrayFromModifiers(g_dead_key.modifiers, dead_state);
        char ignored[2];
        g_hook_services.translate_key(g_dead_key.vk, g_dead_key.sc, dead_state, ignored);
        g_dead_key = PendingDeadKey{};
    }
    if (count == 0)
        return HookVerdict::Pass;
    if (!(modifiers & (ModLCtrl | ModRCtrl)))
        for (int i = 0; i < count; ++i)
            if (chars[i] == '\r')
                chars[i] = '\n';

    if (g_input_listener && g_input_listener->characters && g_input_listener->characters(chars, count))
        return HookVerdict::Suppress;
    if (!collect_hotstrings)
        return HookVerdict::Pass;

    void* window = g_hook_services.foreground_window ? g_hook_services.foreground_window() : nullptr;
    if (window != g_hotstring_buffer.window) {
        ResetHotstringBuffer();
        g_hotstring_buffer.window = window;
    }
    AppendToBuffer(g_hotstring_buffer, chars, count);

    HotstringMatch match = FindHotstringMatch(g_hotstring_buffer, CriterionOfHotstringHolds);
    if (match.index < 0)
        return HookVerdict::Pass;
    const Hotstring& hotstring = g_hotstrings[static_cast<size_t>(match.index)];
    const HotstringOptions& options = hotstring.options;
    bool suppress = options.backspace || options.omit_end_char;
    if (g_hook_services.post_to_main)
        g_hook_services.post_to_main(HotstringMessageId, static_cast<uintptr_t>(match.index),
                                     (static_cast<intptr_t>(match.case_mode) << 16) |
                                         static_cast<unsigned char>(match.end_char));
    size_t abbreviation_length = hotstring.abbreviation.size() + (options.end_char_required ? 1 : 0);
    if (options.reset_after_firing) {
        ResetHotstringBuffer();
    } else if (!hotstring.replacement.empty()) {
        ResetHotstringBuffer();
        if (options.end_char_required) {
            g_hotstring_buffer.text[0] = match.end_char;
            g_hotstring_buffer.text[1] = '\0';
            g_hotstring_buffer.length = 1;
        }
    } else if (options.backspace && g_hotstring_buffer.length >= abbreviation_length) {
        g_hotstring_buffer.length -= abbreviation_length;
        g_hotstring_buffer.text[g_hotstring_buffer.length] = '\0';
    }
    return suppress ? HookVerdict::Suppress : HookVerdict::Pass;
}
