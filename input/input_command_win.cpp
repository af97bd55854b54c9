// The Input command.
#include "input/send_registration.h"

void RegisterInputCommandRoutines() {}
