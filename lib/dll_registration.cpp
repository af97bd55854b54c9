// Installing the memory and native-call functions in the built-in function table.
#include "lib/builtin_function_table.h"
#include "lib/dll_call.h"
#include "lib/memory_functions.h"

void RegisterMemoryAndDllRoutines() {
    SetBuiltInRoutine("NumGet", NumGetFunction);
    SetBuiltInRoutine("NumPut", NumPutFunction);
    SetBuiltInRoutine("VarSetCapacity", VarSetCapacityFunction);
    SetBuiltInRoutine("StrGet", StrGetPutFunction);
    SetBuiltInRoutine("StrPut", StrGetPutFunction);
    RegisterNativeCallRoutines();
}
