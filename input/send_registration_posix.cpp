// The routines of sending that exist natively: the thread settings. Sending itself, the mouse
// and the Input command need Windows.
#include "input/send_registration.h"

void RegisterSendRoutines() {
    RegisterSendSettingRoutines();
}
