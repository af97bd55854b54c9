// The list of hotkey and hotstring definitions read at load, the Alt-Tab action words, and
// the hotkey-name test with its shape-only default.
#include "loader/hotkey_definitions.h"

#include <string>

#include "loader/ascii_text.h"
#include "loader/parser_text.h"

using namespace parser_text;

namespace {

std::vector<HotkeyDefinition> g_definitions;
HotkeyLoaderServices g_services;

// A key is one character (a symbol or letter key) or a name such as F1, Numpad0, vk1B or Joy2.
bool HasKeyShape(const std::string& key) {
    if (key.size() == 1)
        return !IsBlank(key[0]);
    if (key.empty())
        return false;
    for (char c : key)
        if (!IsWordChar(c))
            return false;
    return true;
}

std::string Trimmed(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    size_t end = text.size();
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// Removes a final " Up" (blanks, then Up in any case) that makes a hotkey fire on release.
std::string WithoutUp(const std::string& key) {
    size_t blank = key.find_first_of(" \t");
    if (blank == std::string::npos || blank == 0)
        return key;
    std::string rest = Trimmed(key.substr(blank));
    return AsciiEqualIgnoringCase(rest.c_str(), "Up") ? key.substr(0, blank) : key;
}

bool HasHotkeyShape(const char* name) {
    std::string text = name;
    size_t ampersand = text.find(" & ");
    if (ampersand != std::string::npos) {
        std::string prefix = text.substr(0, ampersand);
        size_t start = prefix[0] == '~' ? 1 : 0;
        std::string suffix = Trimmed(text.substr(ampersand + 3));
        if (!suffix.empty() && suffix[0] == '~')
            suffix.erase(0, 1);
        return HasKeyShape(Trimmed(prefix.substr(start))) && HasKeyShape(WithoutUp(suffix));
    }
    // Modifier symbols come first; the last character is always the key itself, so "^" alone
    // or "+" alone name those keys.
    size_t key_start = 0;
    while (key_start + 1 < text.size() && IsOneOf(text[key_start], "^!+#<>*~$")) {
        if (AsciiEqualIgnoringCase(text.c_str() + key_start + 1, " Up"))
            break;  // "+ Up" is the release of the "+" key
        ++key_start;
    }
    return HasKeyShape(WithoutUp(text.substr(key_start)));
}

}  // namespace

const std::vector<HotkeyDefinition>& HotkeyDefinitions() { return g_definitions; }

void RecordHotkeyDefinition(const HotkeyDefinition& definition) { g_definitions.push_back(definition); }

void ClearHotkeyDefinitions() { g_definitions.clear(); }

int AltTabActionCode(const char* word) {
    struct Action {
        const char* word;
        int code;
    };
    static const Action Actions[] = {{"AltTab", 16382},        {"ShiftAltTab", 16381},      {"AltTabMenu", 16380},
                                     {"AltTabAndMenu", 16379}, {"AltTabMenuDismiss", 16378}};
    for (const Action& action : Actions)
        if (AsciiEqualIgnoringCase(word, action.word))
            return action.code;
    return 0;
}

void SetHotkeyLoaderServices(const HotkeyLoaderServices& services) { g_services = services; }

bool IsValidHotkeyName(const char* name) {
    if (!*name)
        return false;
    return g_services.is_valid_hotkey ? g_services.is_valid_hotkey(name) : HasHotkeyShape(name);
}

bool IsRemapTarget(const char* text) {
    return g_services.is_key_name && g_services.expand_remap && g_services.is_key_name(text);
}

ResultCode ExpandRemap(const HotkeyDefinition& definition) { return g_services.expand_remap(definition); }
