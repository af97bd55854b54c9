// Remapping one key to another: the loader's services for "a::b".
#pragma once

#include "exec/result_code.h"

struct HotkeyDefinition;

// Whether `text` is exactly one key name (the action of a remapping).
bool IsSingleKeyName(const char* text);
// Adds the generated hotkeys and lines that carry out `definition`'s remapping.
[[nodiscard]] ResultCode GenerateRemapHotkeys(const HotkeyDefinition& definition);
