// Natively there is no keyboard hook and no desktop, so the key-history view has no text.
#include "host/diagnostic_views.h"

void RegisterPlatformDiagnosticViewRoutines() {}
