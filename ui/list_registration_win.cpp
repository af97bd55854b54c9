// Filling the built-in function table's rows of the list, tree, status bar and image list
// functions.
#include "lib/builtin_function_table.h"
#include "ui/list_functions.h"

void RegisterListFunctions() {
    static const struct {
        const char* name;
        BuiltInRoutine routine;
    } Functions[] = {
        {"LV_Add", LvAddFunction},
        {"LV_Insert", LvInsertFunction},
        {"LV_Modify", LvModifyFunction},
        {"LV_Delete", LvDeleteFunction},
        {"LV_GetCount", LvGetCountFunction},
        {"LV_GetNext", LvGetNextFunction},
        {"LV_GetText", LvGetTextFunction},
        {"LV_SetImageList", LvSetImageListFunction},
        {"LV_InsertCol", LvInsertColFunction},
        {"LV_ModifyCol", LvModifyColFunction},
        {"LV_DeleteCol", LvDeleteColFunction},
        {"TV_Add", TvAddFunction},
        {"TV_Modify", TvModifyFunction},
        {"TV_Delete", TvDeleteFunction},
        {"TV_GetSelection", TvGetSelectionFunction},
        {"TV_GetCount", TvGetCountFunction},
        {"TV_GetParent", TvGetRelativeFunction},
        {"TV_GetChild", TvGetRelativeFunction},
        {"TV_GetPrev", TvGetRelativeFunction},
        {"TV_GetNext", TvGetNextFunction},
        {"TV_GetText", TvGetTextFunction},
        {"TV_Get", TvGetFunction},
        {"TV_SetImageList", TvSetImageListFunction},
        {"SB_SetText", SbSetTextFunction},
        {"SB_SetParts", SbSetPartsFunction},
        {"SB_SetIcon", SbSetIconFunction},
        {"IL_Create", IlCreateFunction},
        {"IL_Destroy", IlDestroyFunction},
        {"IL_Add", IlAddFunction},
    };
    for (const auto& row : Functions)
        SetBuiltInRoutine(row.name, row.routine);
}
