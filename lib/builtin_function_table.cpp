// The built-in function table: every built-in name with its parameter counts and the slot
// for its routine, which each area of the library fills in.
#include "lib/builtin_function_table.h"

#include <cstring>

#include "loader/ascii_text.h"

namespace {

// Maps a built-in function's name to a row holding its parameter limits and its routine. The
// routines start out null, and SetBuiltInRoutine writes them into the rows by name.
// LookupBuiltInFunction hands out pointers to those same static rows, so a pointer obtained before
// a routine is set sees it afterwards. Names are compared without regard to ASCII case, and a COM
// name with no row of its own falls back to one shared entry.
constexpr int Unlimited = UnlimitedParameters;

// The two numbers are the fewest and the most parameters: SubStr takes 2 or 3, and Mod, with 2 and
// 2, takes exactly two. The array is not const because the routine slots are filled in at run
// time.
BuiltInFunction g_built_in_functions[] = {
    {"LV_GetNext", nullptr, 0, 2},
    {"LV_GetCount", nullptr, 0, 1},
    {"LV_GetText", nullptr, 2, 3},
    {"LV_Add", nullptr, 0, Unlimited},
    {"LV_Insert", nullptr, 1, Unlimited},
    {"LV_Modify", nullptr, 2, Unlimited},
    {"LV_Delete", nullptr, 0, 1},
    {"LV_InsertCol", nullptr, 1, 3},
    {"LV_ModifyCol", nullptr, 0, 3},
    {"LV_DeleteCol", nullptr, 1, 1},
    {"LV_SetImageList", nullptr, 1, 2},
    {"TV_Add", nullptr, 1, 3},
    {"TV_Modify", nullptr, 1, 3},
    {"TV_Delete", nullptr, 0, 1},
    {"TV_GetParent", nullptr, 1, 1},
    {"TV_GetChild", nullptr, 1, 1},
    {"TV_GetPrev", nullptr, 1, 1},
    {"TV_GetCount", nullptr, 0, 0},
    {"TV_GetSelection", nullptr, 0, 0},
    {"TV_GetNext", nullptr, 0, 2},
    {"TV_Get", nullptr, 2, 2},
    {"TV_GetText", nullptr, 2, 2},
    {"TV_SetImageList", nullptr, 1, 2},
    {"IL_Create", nullptr, 0, 3},
    {"IL_Destroy", nullptr, 1, 1},
    {"IL_Add", nullptr, 2, 4},
    {"SB_SetText", nullptr, 1, 3},
    {"SB_SetParts", nullptr, 0, 255},
    {"SB_SetIcon", nullptr, 1, 3},
    {"StrLen", nullptr, 1, 1},
    {"SubStr", nullptr, 2, 3},
    {"Trim", nullptr, 1, 2},
    {"LTrim", nullptr, 1, 2},
    {"RTrim", nullptr, 1, 2},
    {"InStr", nullptr, 2, 5},
    {"RegExMatch", nullptr, 2, 4},
    {"RegExReplace", nullptr, 2, 6},
    {"GetKeyState", nullptr, 1, 2},
    {"GetKeyName", nullptr, 1, 1},
    {"GetKeyVK", nullptr, 1, 1},
    {"GetKeySC", nullptr, 1, 1},
    {"Asc", nullptr, 1, 1},
    {"Chr", nullptr, 1, 1},
    {"StrGet", nullptr, 1, 3},
    {"StrPut", nullptr, 1, 4},
    {"NumGet", nullptr, 1, 3},
    {"NumPut", nullptr, 2, 4},
    {"IsLabel", nullptr, 1, 1},
    {"Func", nullptr, 1, 1},
    {"IsFunc", nullptr, 1, 1},
    {"IsByRef", nullptr, 1, 1},
    {"DllCall", nullptr, 1, Unlimited},
    {"VarSetCapacity", nullptr, 1, 3},
    {"FileExist", nullptr, 1, 1},
    {"WinExist", nullptr, 0, 4},
    {"WinActive", nullptr, 0, 4},
    {"Round", nullptr, 1, 2},
    {"Floor", nullptr, 1, 1},
    {"Ceil", nullptr, 1, 1},
    {"Mod", nullptr, 2, 2},
    {"Abs", nullptr, 1, 1},
    {"Sin", nullptr, 1, 1},
    {"Cos", nullptr, 1, 1},
    {"Tan", nullptr, 1, 1},
    {"ASin", nullptr, 1, 1},
    {"ACos", nullptr, 1, 1},
    {"ATan", nullptr, 1, 1},
    {"Exp", nullptr, 1, 1},
    {"Sqrt", nullptr, 1, 1},
    {"Log", nullptr, 1, 1},
    {"Ln", nullptr, 1, 1},
    {"OnMessage", nullptr, 1, 3},
    {"RegisterCallback", nullptr, 1, 4},
    {"IsObject", nullptr, 1, Unlimited},
    {"Object", nullptr, 0, Unlimited},
    {"ObjInsert", nullptr, 2, Unlimited + 1},
    {"ObjRemove", nullptr, 1, 3},
    {"ObjMinIndex", nullptr, 1, 1},
    {"ObjMaxIndex", nullptr, 1, 1},
    {"ObjHasKey", nullptr, 2, 2},
    {"ObjGetCapacity", nullptr, 1, 2},
    {"ObjSetCapacity", nullptr, 2, 3},
    {"ObjGetAddress", nullptr, 2, 2},
    {"ObjNewEnum", nullptr, 1, 1},
    {"ObjClone", nullptr, 1, 1},
    {"ObjAddRef", nullptr, 1, 1},
    {"ObjRelease", nullptr, 1, 1},
    {"Array", nullptr, 0, Unlimited},
    {"FileOpen", nullptr, 2, 3},
    {"ComObjCreate", nullptr, 1, 2},
    {"ComObjGet", nullptr, 1, 1},
    {"ComObjConnect", nullptr, 1, 2},
    {"ComObjError", nullptr, 0, 1},
    {"ComObjType", nullptr, 1, 2},
    {"ComObjValue", nullptr, 1, 1},
    {"ComObjFlags", nullptr, 1, 3},
    {"ComObjArray", nullptr, 2, 9},
    {"ComObjQuery", nullptr, 2, 3},
    {"Exception", nullptr, 1, 3},
};

// Every other name beginning with "ComObj": the general COM routine decides by the rest of
// the name when it is called.
BuiltInFunction g_general_com_function = {"ComObj", nullptr, 0, 3};

// The name is given by pointer and length and needs no terminator, so it can be a slice of a
// longer text; the prefix must be terminated.
bool StartsWithIgnoringCase(const char* name, size_t length, const char* prefix) {
    size_t prefix_length = strlen(prefix);
    // This check keeps the loop below from reading past the end of a name shorter than the prefix.
    if (length < prefix_length)
        return false;
    for (size_t i = 0; i < prefix_length; ++i)
        if (AsciiLower(name[i]) != AsciiLower(prefix[i]))
            return false;
    return true;
}

bool EqualsIgnoringCase(const char* name, size_t length, const char* listed) {
    // A prefix as long as the whole name is the name itself, so equal lengths turn the prefix test
    // into full equality.
    return strlen(listed) == length && StartsWithIgnoringCase(name, length, listed);
}

// The prefixes of the groups; a name in a group is compared only with that group's rows.
constexpr const char* GroupPrefixes[] = {"LV_", "TV_", "IL_", "GetKey", "ComObj", "Obj"};

}  // namespace

const BuiltInFunction* LookupBuiltInFunction(const char* name, size_t length) {
    // Empty and overlong names are turned away before any comparison, so even an overlong name
    // beginning with "ComObj" gets null and not the general entry.
    if (length == 0 || length > MaxFunctionNameLength)
        return nullptr;
    const char* group = nullptr;
    // None of the prefixes begins another, so at most one can match and their order does not
    // affect the result.
    for (const char* prefix : GroupPrefixes) {
        if (StartsWithIgnoringCase(name, length, prefix)) {
            group = prefix;
            break;
        }
    }
    for (BuiltInFunction& row : g_built_in_functions) {
        // Skipping rows outside the group cannot hide a match, since a row equal to the name
        // shares its prefix. For "ObjClone" the row "StrLen" is passed over, while "Object" is
        // still compared because it too begins with "Obj". A name in no group is compared with
        // every row.
        if (group && !StartsWithIgnoringCase(row.name, strlen(row.name), group))
            continue;
        if (EqualsIgnoringCase(name, length, row.name))
            return &row;
    }
    // Reached only after the scan, so "ComObjCreate" keeps its own limits of 1 to 2 parameters,
    // while a name without a row, such as "ComObjFoo", gets the general entry with 0 to 3. An
    // unlisted name in another group, such as "LV_Foo", ends in null.
    if (group && strcmp(group, "ComObj") == 0)
        return &g_general_com_function;
    return nullptr;
}

// Unlike the lookup, this has no fallback: only the bare name "ComObj" reaches the general entry,
// and "ComObjFoo" returns false. The name must be terminated, as its length is measured here.
bool SetBuiltInRoutine(const char* name, BuiltInRoutine routine) {
    size_t length = strlen(name);
    if (EqualsIgnoringCase(name, length, g_general_com_function.name)) {
        g_general_com_function.routine = routine;
        return true;
    }
    bool found = false;
    // The scan goes on after a match, so the routine reaches every row bearing the name; a false
    // result means that no row has it and nothing was changed.
    for (BuiltInFunction& row : g_built_in_functions) {
        if (EqualsIgnoringCase(name, length, row.name)) {
            row.routine = routine;
            found = true;
        }
    }
    return found;
}
