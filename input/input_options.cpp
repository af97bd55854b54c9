// Reading the Input command's options, end keys and match list, and collecting into an Input.
#include "input/input_options.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "input/key_names.h"
#include "loader/ascii_text.h"

namespace {

bool IsAlphabetic(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // The Windows code page's letters as well as ASCII.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

// A decimal number, or hex after "0x", from the start of `text`; `used` gets its length.
double ReadNumber(std::string_view text, size_t* used) {
    std::string copy(text.substr(0, 64));
    const char* start = copy.c_str();
    char* end = nullptr;
    double value;
    if (copy.size() > 1 && copy[0] == '0' && (copy[1] == 'x' || copy[1] == 'X'))
        value = static_cast<double>(strtoll(start, &end, 16));
    else
        value = strtod(start, &end);
    *used = static_cast<size_t>(end - start);
    return value;
}

}  // namespace

InputOptions ParseInputOptions(std::string_view options) {
    InputOptions result;
    for (size_t i = 0; i < options.size(); ++i) {
        switch (AsciiUpper(options[i])) {
        case '*': result.match_anywhere = true; break;
        case 'B': result.backspace_edits = false; break;
        case 'C': result.case_sensitive = true; break;
        case 'I': result.ignore_generated = true; break;
        case 'M': result.collect_modified = true; break;
        case 'V': result.visible = true; break;
        case 'L': {
            size_t used = 0;
            double length = ReadNumber(options.substr(i + 1), &used);
            i += used;
            if (length >= 1)
                result.max_length = length > InputMaxLength ? InputMaxLength : static_cast<size_t>(length);
            break;
        }
        case 'T': {
            size_t used = 0;
            double seconds = ReadNumber(options.substr(i + 1), &used);
            i += used;
            result.timeout_seconds = seconds > 0 && seconds < 4e6 ? seconds : 0;
            break;
        }
        default: break;
        }
    }
    return result;
}

EndKeys ParseEndKeys(std::string_view keys, void* layout) {
    EndKeys result;
    for (size_t i = 0; i < keys.size(); ++i) {
        char c = keys[i];
        if (c == '{') {
            // {}} names the closing brace.
            size_t search = i + 1 < keys.size() && keys[i + 1] == '}' ? i + 2 : i + 1;
            size_t close = keys.find('}', search);
            if (close != std::string_view::npos) {
                std::string name(keys.substr(i + 1, close - i - 1));
                i = close;
                Vk vk = KeyNameToVk(name.c_str(), nullptr, ScanCodeNames::Exclude, NumberForm::Allowed, layout);
                if (vk) {
                    result.by_vk[vk] |= EndKeyFlag;
                } else if (Sc sc = KeyNameToScanCode(name.c_str())) {
                    result.by_sc[sc & 0x1FF] = 1;
                }
                continue;
            }
        }
        if (c == '}')
            continue;  // a lone closing brace
        SidedModifiers modifiers = 0;
        char single[2] = {c, 0};
        Vk vk = KeyNameToVk(single, &modifiers, ScanCodeNames::Exclude, NumberForm::Allowed, layout);
        if (!vk)
            continue;
        result.by_vk[vk] |= EndKeyFlag;
        // A letter ends the Input in either case; a symbol only in the shift state it is typed in.
        if (!IsAlphabetic(c))
            result.by_vk[vk] |= (modifiers & (ModLShift | ModRShift)) ? EndKeyNeedsShift : EndKeyNeedsNoShift;
    }
    return result;
}

std::vector<std::string> ParseMatchList(std::string_view list) {
    std::vector<std::string> phrases;
    std::string phrase;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == ',') {
            if (i + 1 < list.size() && list[i + 1] == ',') {
                phrase += ',';
                ++i;
                continue;
            }
            if (!phrase.empty())
                phrases.push_back(phrase);
            phrase.clear();
            continue;
        }
        phrase += list[i];
    }
    if (!phrase.empty())
        phrases.push_back(phrase);
    return phrases;
}

bool InputKeyDown(InputSession& session, Vk vk, Sc sc, SidedModifiers modifiers) {
    if (session.status.load() != InputStatus::InProgress)
        return false;
    bool suppress = !session.options.visible;
    bool shift_down = modifiers & (ModLShift | ModRShift);
    uint8_t flags = session.end_keys.by_vk[vk];
    bool by_sc = false;
    bool is_end = false;
    if (flags & EndKeyFlag) {
        uint8_t shift_rule = flags & (EndKeyNeedsShift | EndKeyNeedsNoShift);
        is_end = shift_rule == (EndKeyNeedsShift | EndKeyNeedsNoShift) || shift_rule == 0 ||
                 (shift_rule == EndKeyNeedsShift && shift_down) || (shift_rule == EndKeyNeedsNoShift && !shift_down);
        session.ending_needed_shift = shift_rule == EndKeyNeedsShift;
    } else if (session.end_keys.by_sc[sc & 0x1FF]) {
        is_end = by_sc = true;
        session.ending_needed_shift = false;
    }
    if (is_end) {
        session.ending_vk = vk;
        session.ending_sc = sc;
        session.ending_by_sc = by_sc;
        session.status.store(InputStatus::EndKey);
        return suppress;
    }
    if (vk == VkBack) {
        if (!modifiers && session.options.backspace_edits && session.length)
            session.text[--session.length] = '\0';
        return suppress;
    }
    return false;
}

bool MatchesList(const InputSession& session) {
    const char* text = session.text;
    for (const std::string& phrase : session.match_list) {
        if (session.options.match_anywhere) {
            size_t n = phrase.size();
            for (size_t start = 0; start + n <= session.length; ++start) {
                bool equal = true;
                for (size_t i = 0; i < n && equal; ++i)
                    equal = session.options.case_sensitive ? text[start + i] == phrase[i]
                                                           : AsciiLower(text[start + i]) == AsciiLower(phrase[i]);
                if (equal)
                    return true;
            }
        } else if (session.options.case_sensitive ? phrase == text
                                                  : AsciiCompareIgnoringCase(phrase.c_str(), text) == 0) {
            return true;
        }
    }
    return false;
}

bool InputCharacters(InputSession& session, const char* chars, int count) {
    if (session.status.load() != InputStatus::InProgress)
        return false;
    for (int i = 0; i < count && session.length < session.options.max_length; ++i)
        session.text[session.length++] = chars[i];
    session.text[session.length] = '\0';
    if (MatchesList(session))
        session.status.store(InputStatus::Match);
    else if (session.length >= session.options.max_length)
        session.status.store(InputStatus::Max);
    return !session.options.visible;
}
