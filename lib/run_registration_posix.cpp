// Natively there is no registry, profile API, process snapshot or WinINet: nothing is
// installed, and the native host refuses these commands with a message that says why.
#include "lib/run_routines.h"

void RegisterRunRoutines() {}
