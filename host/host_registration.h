// What the host contributes to the language's tables: the built-in functions of the host, the
// input, window and GUI code, and the commands of threads, timers and the lifecycle. Called
// once, before the script is loaded, by every program that runs scripts.
#pragma once

#include <span>

#include "lib/builtin_function_table.h"

void RegisterHostRoutines();

// Every table of built-in functions, the engine's and the host's; RegisterHostRoutines installs
// them as the function table.
std::span<const BuiltInFunctionTable> AllBuiltInFunctionTables();
