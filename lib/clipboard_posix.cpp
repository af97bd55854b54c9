// Natively there is no system clipboard: Clipboard reads empty, assignments to it are dropped
// and the host refuses ClipWait.
#include "lib/clipboard.h"

void RegisterClipboardRoutines() {}
