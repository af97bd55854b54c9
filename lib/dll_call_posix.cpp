// The native host cannot run machine code of Windows DLLs. DllCall and RegisterCallback have
// no routine: a call is refused with "This function is not available." naming the
// function, and the thread ends, rather than answered with a value the script could mistake
// for a real result. Quoted DllCall names stay text.
#include "lib/dll_call.h"

void RegisterNativeCallRoutines() {}
