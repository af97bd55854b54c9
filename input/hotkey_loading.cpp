// Creating the hotkeys and hotstrings the loader recorded, and the key-name services the
// loader's line parser uses to tell a hotkey line from a label.
#include "input/hotkeys.h"

#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "input/hotstrings.h"
#include "loader/hotkey_definitions.h"
#include "loader/script_model.h"

namespace {

ResultCode CreateLoadedHotkey(const HotkeyDefinition& definition) {
    VariantSettings settings;
    settings.criterion = definition.criterion;
    settings.max_threads = definition.max_threads;
    settings.buffer = definition.max_threads_buffer;
    settings.use_hook = definition.use_hook;
    uint16_t hook_action = static_cast<uint16_t>(definition.hook_action);

    bool pass_through = false, hook_mandatory = false;
    Hotkey* hotkey = LookupHotkeyByKeys(definition.name, &pass_through, &hook_mandatory);
    if (!hotkey) {
        HotkeyFailure failure;
        if (!CreateHotkey(definition.label, hook_action, definition.name, settings, &failure))
            return ReportLoadError(failure.message, definition.name);
        return Ok;
    }
    if (hook_action) {
        hotkey->hook_action = hook_action;
        return Ok;
    }
    if (LookupContextForCriterion(*hotkey, definition.criterion))
        return ReportLoadError(Message::DuplicateHotkey, definition.name);
    if (!CreateHotkeyContext(*hotkey, definition.label, pass_through, settings))
        return ReportLoadError(Message::OutOfMemory, definition.name);
    if (hook_mandatory || definition.use_hook)
        hotkey->hook_mandatory = true;
    return Ok;
}

}  // namespace

ResultCode CreateLoadedHotkeys() {
    for (const HotkeyDefinition& definition : HotkeyDefinitions()) {
        g_script.current_line = nullptr;
        g_script.current_line_number = definition.line_number;
        if (definition.kind == DefinitionKind::Hotstring) {
            CreateHotstring(definition.label, definition.name, definition.hotstring_default_options,
                            definition.options, definition.action, definition.replacement_from_section,
                            definition.criterion, definition.max_threads);
            continue;
        }
        if (definition.is_remap)
            continue;  // carried out by the lines the loader added
        if (CreateLoadedHotkey(definition) != Ok)
            return Fail;
    }
    // The Hotkey command starts from no criterion, whatever #IfWin the script ended with.
    g_hotkey_criterion = CurrentHotkeyCriterion{};
    return Ok;
}

void DiscardHotkeysThatCannotFire() {
    ClearHotkeysForTesting();
    ClearHotstringsForTesting();
}
