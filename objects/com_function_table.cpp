// The ComObj functions' rows of the built-in function table. Natively there is no COM: the rows
// stay without routines and the functions answer that they are not available.
#include "objects/com_functions.h"

namespace {

constexpr BuiltInFunctionRow ComFunctionRows[] = {
    {"ComObjCreate", 1, 2, WINDOWS_ROUTINE(ComObjCreateFunction)},
    {"ComObjGet", 1, 1, WINDOWS_ROUTINE(ComObjGetFunction)},
    {"ComObjConnect", 1, 2, WINDOWS_ROUTINE(ComObjConnectFunction)},
    {"ComObjError", 0, 1, WINDOWS_ROUTINE(ComObjErrorFunction)},
    {"ComObjType", 1, 2, WINDOWS_ROUTINE(ComObjTypeFunction)},
    {"ComObjValue", 1, 1, WINDOWS_ROUTINE(ComObjValueFunction)},
    {"ComObjFlags", 1, 3, WINDOWS_ROUTINE(ComObjFlagsFunction)},
    {"ComObjArray", 2, 9, WINDOWS_ROUTINE(ComObjArrayFunction)},
    {"ComObjQuery", 2, 3, WINDOWS_ROUTINE(ComObjQueryFunction)},
    {"ComObj", 0, 3, WINDOWS_ROUTINE(GeneralComFunction)},
};

}  // namespace

const BuiltInFunctionTable ComFunctionTable = ComFunctionRows;
