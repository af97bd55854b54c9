// WinExist's and WinActive's rows of the built-in function table. Natively there are no windows
// to find: the rows stay without routines and the functions answer that they are not available.
#include "windows/window_functions.h"

namespace {

constexpr BuiltInFunctionRow WindowFunctionRows[] = {
    {"WinExist", 0, 4, WINDOWS_ROUTINE(WinExistFunction)},
    {"WinActive", 0, 4, WINDOWS_ROUTINE(WinActiveFunction)},
};

}  // namespace

const BuiltInFunctionTable WindowFunctionTable = WindowFunctionRows;
