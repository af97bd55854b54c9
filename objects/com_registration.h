// Installing COM interop: the ComObj functions and OLE for the program's life. Natively there
// is no COM, and the ComObj functions stay "not available".
#pragma once

void RegisterComRoutines();
