// The hotkey and hotstring definitions met while loading, kept with their text, options and
// the settings in force where they stand, for the hotkey and hotstring subsystems to create
// after loading; and the key-name services those subsystems install for the line parser.
#pragma once

#include <cstdint>
#include <vector>

#include "exec/result_code.h"
#include "loader/directives.h"

struct Label;

enum class DefinitionKind { Hotkey, Hotstring };

struct HotkeyDefinition {
    DefinitionKind kind;
    // The hotkey text (the label's name), or the hotstring's abbreviation with its escape
    // sequences resolved.
    const char* name;
    const char* options;  // a hotstring's options, between its first two colons; "" for a hotkey
    // What follows "::": a hotkey's same-line action (already added as lines), its remapping
    // target or Alt-Tab word; a hotstring's replacement (empty for the label form).
    const char* action;
    int hook_action;      // the Alt-Tab action code of the action word, 0 for none
    bool is_remap;        // the action is a single key name
    // Whether a hotstring's replacement came from a continuation section (it is then raw).
    // The reader does not pass that on yet, so this is always false.
    bool replacement_from_section;
    Label* label;         // the label created for the definition
    uint32_t line_number;
    // The directives' settings where the definition stands: the #IfWin or #If criterion,
    // #UseHook, #MaxThreadsPerHotkey, #MaxThreadsBuffer and the #Hotstring default options.
    CurrentHotkeyCriterion criterion;
    bool use_hook;
    int max_threads;
    bool max_threads_buffer;
    const char* hotstring_default_options;
};

// The definitions in the order they were read.
const std::vector<HotkeyDefinition>& HotkeyDefinitions();
// Appends a definition (its texts already in LoadArena).
void RecordHotkeyDefinition(const HotkeyDefinition& definition);
void ClearHotkeyDefinitions();

// The Alt-Tab action code of a hotkey's action word (AltTab 16382, ShiftAltTab 16381,
// AltTabMenu 16380, AltTabAndMenu 16379, AltTabMenuDismiss 16378; any case), else 0.
int AltTabActionCode(const char* word);

// --- Key names ---

// Key names depend on the keyboard layout and belong to the keyboard subsystem, whose routines
// come with the host interface. Until then IsValidHotkeyName checks only the shape of a hotkey (modifier
// symbols, "&" combinations, " Up", and keys that are a single character or a word of letters,
// digits and underscores), and no action counts as a key name, so nothing is a remapping.
struct HotkeyLoaderServices {
    // Whether `name` is a hotkey valid in the current layout.
    bool (*is_valid_hotkey)(const char* name) = nullptr;
    // Whether `text` is exactly one key name: the action of a remapping.
    bool (*is_key_name)(const char* text) = nullptr;
    // Adds the lines that carry out the remapping `definition` (through ParseStatement with
    // forced actions). Fail after reporting.
    ResultCode (*expand_remap)(const HotkeyDefinition& definition) = nullptr;
};
void SetHotkeyLoaderServices(const HotkeyLoaderServices& services);

bool IsValidHotkeyName(const char* name);
// A remapping needs both the key-name test and the expansion installed.
bool IsRemapTarget(const char* text);
[[nodiscard]] ResultCode ExpandRemap(const HotkeyDefinition& definition);
