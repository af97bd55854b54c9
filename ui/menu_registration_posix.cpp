// Natively the script has no menus: the host refuses the Menu command as needing Windows.
#include "ui/menus.h"

void RegisterMenuRoutines() {}
