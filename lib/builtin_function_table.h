// The table of built-in functions: which names are built in, the routine behind each and how
// many parameters it accepts. LookupFunction consults it when no user function has a name.
#pragma once

#include <cstddef>

#include "loader/function.h"

// A maximum at or above this accepts any number of parameters in practice.
constexpr int UnlimitedParameters = 10000;

struct BuiltInFunction {
    const char* name;
    BuiltInRoutine routine;  // null until its area of the library provides it
    int minimum_parameters;
    int maximum_parameters;
};

// Matches `name` (its first `length` bytes) ignoring case. Names beginning with "LV_", "TV_",
// "IL_", "GetKey", "Obj" or "ComObj" are compared only within their group; any other
// "ComObj" name is the general COM routine with 0 to 3 parameters. Null when the name is
// not built in or is longer than the longest function name.
const BuiltInFunction* LookupBuiltInFunction(const char* name, size_t length);

// Where an area of the library provides a routine: replaces the routine of every row whose
// name matches exactly ignoring case (the general COM row answers to "ComObj"). False when
// no row has that name.
bool SetBuiltInRoutine(const char* name, BuiltInRoutine routine);
