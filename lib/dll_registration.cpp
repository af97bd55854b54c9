// The memory and native-call functions' rows of the built-in function table, and where the
// load-time resolver of DllCall's quoted names is installed.
#include "lib/builtin_function_table.h"
#include "lib/dll_call.h"
#include "lib/memory_functions.h"

namespace {

constexpr BuiltInFunctionRow MemoryFunctionRows[] = {
    {"StrGet", 1, 3, StrGetPutFunction},
    {"StrPut", 1, 4, StrGetPutFunction},
    {"NumGet", 1, 3, NumGetFunction},
    {"NumPut", 2, 4, NumPutFunction},
    {"DllCall", 1, UnlimitedParameters, WINDOWS_ROUTINE(DllCallFunction)},
    {"VarSetCapacity", 1, 3, VarSetCapacityFunction},
    {"RegisterCallback", 1, 4, WINDOWS_ROUTINE(RegisterCallbackFunction)},
};

}  // namespace

const BuiltInFunctionTable MemoryFunctionTable = MemoryFunctionRows;

void RegisterMemoryAndDllRoutines() { RegisterNativeCallRoutines(); }
