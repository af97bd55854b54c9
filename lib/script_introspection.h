// Built-in functions that ask about the script itself: its labels, functions and parameters.
#pragma once

// Installs IsLabel, IsFunc and IsByRef in the built-in function table.
void RegisterIntrospectionFunctions();
