// The rows of the ListView, TreeView, status bar and image list functions in the built-in
// function table. Natively there are no script windows: the rows stay without routines and the
// functions answer that they are not available.
#include "ui/list_functions.h"

namespace {

constexpr int Unlimited = UnlimitedParameters;

constexpr BuiltInFunctionRow ListFunctionRows[] = {
    {"LV_GetNext", 0, 2, WINDOWS_ROUTINE(LvGetNextFunction)},
    {"LV_GetCount", 0, 1, WINDOWS_ROUTINE(LvGetCountFunction)},
    {"LV_GetText", 2, 3, WINDOWS_ROUTINE(LvGetTextFunction)},
    {"LV_Add", 0, Unlimited, WINDOWS_ROUTINE(LvAddFunction)},
    {"LV_Insert", 1, Unlimited, WINDOWS_ROUTINE(LvInsertFunction)},
    {"LV_Modify", 2, Unlimited, WINDOWS_ROUTINE(LvModifyFunction)},
    {"LV_Delete", 0, 1, WINDOWS_ROUTINE(LvDeleteFunction)},
    {"LV_InsertCol", 1, 3, WINDOWS_ROUTINE(LvInsertColFunction)},
    {"LV_ModifyCol", 0, 3, WINDOWS_ROUTINE(LvModifyColFunction)},
    {"LV_DeleteCol", 1, 1, WINDOWS_ROUTINE(LvDeleteColFunction)},
    {"LV_SetImageList", 1, 2, WINDOWS_ROUTINE(LvSetImageListFunction)},
    {"TV_Add", 1, 3, WINDOWS_ROUTINE(TvAddFunction)},
    {"TV_Modify", 1, 3, WINDOWS_ROUTINE(TvModifyFunction)},
    {"TV_Delete", 0, 1, WINDOWS_ROUTINE(TvDeleteFunction)},
    {"TV_GetParent", 1, 1, WINDOWS_ROUTINE(TvGetRelativeFunction)},
    {"TV_GetChild", 1, 1, WINDOWS_ROUTINE(TvGetRelativeFunction)},
    {"TV_GetPrev", 1, 1, WINDOWS_ROUTINE(TvGetRelativeFunction)},
    {"TV_GetCount", 0, 0, WINDOWS_ROUTINE(TvGetCountFunction)},
    {"TV_GetSelection", 0, 0, WINDOWS_ROUTINE(TvGetSelectionFunction)},
    {"TV_GetNext", 0, 2, WINDOWS_ROUTINE(TvGetNextFunction)},
    {"TV_Get", 2, 2, WINDOWS_ROUTINE(TvGetFunction)},
    {"TV_GetText", 2, 2, WINDOWS_ROUTINE(TvGetTextFunction)},
    {"TV_SetImageList", 1, 2, WINDOWS_ROUTINE(TvSetImageListFunction)},
    {"IL_Create", 0, 3, WINDOWS_ROUTINE(IlCreateFunction)},
    {"IL_Destroy", 1, 1, WINDOWS_ROUTINE(IlDestroyFunction)},
    {"IL_Add", 2, 4, WINDOWS_ROUTINE(IlAddFunction)},
    {"SB_SetText", 1, 3, WINDOWS_ROUTINE(SbSetTextFunction)},
    {"SB_SetParts", 0, 255, WINDOWS_ROUTINE(SbSetPartsFunction)},
    {"SB_SetIcon", 1, 3, WINDOWS_ROUTINE(SbSetIconFunction)},
};

}  // namespace

const BuiltInFunctionTable ListFunctionTable = ListFunctionRows;
