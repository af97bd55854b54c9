// Registering the keyboard and mouse subsystem's routines and the services it lends the loader.
#include "input/input_registration.h"

#include "input/key_names.h"
#include "loader/directives.h"

namespace {

// #MenuMaskKey names its key in the current layout, scan-code names included.
int MenuMaskKeyToVk(const char* key_name) { return KeyNameToVk(key_name); }

}  // namespace

void RegisterInputRoutines() { SetMenuMaskKeyConverter(MenuMaskKeyToVk); }
