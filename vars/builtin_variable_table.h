// The names of the built-in variables and the getter slot of each: which names are computed
// on every read, and which two stand for the clipboard.
#pragma once

#include <cstddef>

#include "vars/variable.h"

struct BuiltInVariableLookup {
    VariableKind kind;              // KindOrdinary, KindClipboard, KindClipboardAll or KindBuiltIn
    BuiltInVariableGetter getter;   // KindBuiltIn only; null until the routine exists
};

// Classifies a name (its first `length` bytes) ignoring case. A name that is not built in,
// or is longer than MaxVariableNameLength, is ordinary.
BuiltInVariableLookup LookupBuiltInVariable(const char* name, size_t length);

// Installs the getter of the built-in variable `name` (written as in the table, ignoring
// case; the loop-variable and IP-address families each by their full names). False when
// the name is not a built-in variable.
bool SetBuiltInVariableGetter(const char* name, BuiltInVariableGetter getter);
