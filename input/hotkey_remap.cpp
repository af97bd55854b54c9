// Remapping one key to another ("a::b"): the loader asks whether a hotkey's action is a single
// key name, and has the pair of hotkeys that carry the remapping out generated here: "*a"
// holds the target down (as the sender's temporary down, which modifiers do not release) and
// "*a up" lets it up, both sending blind so that the modifiers held stay in force.
#include "input/hotkey_remap.h"

#include <string>

#include "input/key_names.h"
#include "loader/command_table.h"
#include "loader/hotkey_definitions.h"
#include "loader/script_model.h"
#include "loader/statement_parser.h"

namespace {

bool IsBlankOrBrace(char c) { return c == ' ' || c == '\t' || c == '{' || c == '}'; }

ResultCode AddLine(const std::string& statement) {
    std::string text = statement;
    return ParseStatement(text.data());
}

// One generated hotkey: its label, then the lines that send `keys`, then Return.
ResultCode AddRemapHotkey(const HotkeyDefinition& source, const std::string& name, const std::string& keys) {
    Label* label = g_script.CreateLabel(name.c_str(), DuplicateLabels::Allow);
    if (!label)
        return Fail;
    if (AddLine("SetKeyDelay, -1") != Ok || AddLine("Send, {Blind}" + keys) != Ok ||
        AppendParsedLine(ActionReturn) != Ok)
        return Fail;
    HotkeyDefinition definition = source;
    definition.name = label->name;
    definition.action = "";
    definition.is_remap = false;
    definition.label = label;
    RecordHotkeyDefinition(definition);
    return Ok;
}

}  // namespace

bool IsSingleKeyName(const char* text) {
    if (!text || !*text)
        return false;
    for (const char* p = text; *p; ++p)
        if (IsBlankOrBrace(*p) && text[1])
            return false;
    if (IsBlankOrBrace(text[0]) || text[0] == ',' || text[0] == ';')
        return false;
    // "F1::Return" or "Pause::Pause" name commands, which is what such lines are written for.
    if (FindCommand(text) != ActionNone)
        return false;
    return KeyNameToVk(text) != 0 || KeyNameToScanCode(text) != 0;
}

ResultCode GenerateRemapHotkeys(const HotkeyDefinition& definition) {
    std::string source = definition.name;
    if (!source.empty() && source[0] == '*')
        source.erase(0, 1);
    std::string target = definition.action;
    if (AddRemapHotkey(definition, "*" + source, "{" + target + " DownTemp}") != Ok)
        return Fail;
    return AddRemapHotkey(definition, "*" + source + " up", "{" + target + " Up}");
}
