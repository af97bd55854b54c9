// Natively there is no keyboard hook and no desktop: KeyHistory and ListHotkeys are refused
// as commands that need Windows, and the key-history view has no text.
#include "host/diagnostic_views.h"

void SetKeyHistoryBodyBuilder(KeyHistoryBodyBuilder) {}

void RegisterPlatformDiagnosticViewRoutines() {}
