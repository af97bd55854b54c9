// The table of built-in functions: which names are built in, the routine behind each and how
// many parameters it accepts. Each file that provides built-in functions owns a table of its
// rows; the function table is the list of those tables. LookupFunction consults it when no
// user function has a name.
#pragma once

#include <cstddef>
#include <span>

#include "loader/function.h"

// A maximum at or above this accepts any number of parameters in practice.
constexpr int UnlimitedParameters = 10000;

struct BuiltInFunctionRow {
    const char* name;
    int minimum_parameters;
    int maximum_parameters;
    BuiltInRoutine routine;  // null where the function does not exist in this configuration
};

using BuiltInFunctionTable = std::span<const BuiltInFunctionRow>;

// The routine of a function that exists only on Windows. Natively its row stays, without a
// routine, so a script naming it still loads and a call is refused as not available, in the
// same way in every configuration; and the native tests see every row.
#ifdef _WIN32
#define WINDOWS_ROUTINE(routine) (routine)
#else
#define WINDOWS_ROUTINE(routine) nullptr
#endif

// The engine's own tables: the function table until the host installs its list.
std::span<const BuiltInFunctionTable> EngineFunctionTables();

// Makes `tables` the function table (they must outlive it) and indexes its names. A name must
// stand in one row only.
void InstallBuiltInFunctionTables(std::span<const BuiltInFunctionTable> tables);

// Matches `name` (its first `length` bytes) ignoring case. Any name beginning with "ComObj"
// that no row holds is the general COM row ("ComObj", 0 to 3 parameters), whose routine
// decides by the rest of the name. Null when the name is not built in or is longer than the
// longest function name.
const BuiltInFunctionRow* LookupBuiltInFunction(const char* name, size_t length);
