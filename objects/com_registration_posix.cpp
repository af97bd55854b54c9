// Natively there is no COM: nothing is installed.
#include "objects/com_registration.h"

void RegisterComRoutines() {}

IObject* WrapActiveXControl(void*) { return nullptr; }
