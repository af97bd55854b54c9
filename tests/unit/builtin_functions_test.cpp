// The built-in function table and function lookup: names and parameter counts, the groups,
// the general COM row, the rows of the per-file tables, and user functions taking precedence
// over built-in ones.
#include <gtest/gtest.h>

#include <new>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

#include "host/host_registration.h"
#include "lib/builtin_function_table.h"
#include "loader/function.h"
#include "loader/script_model.h"

namespace {

// The installed tables are shared by the whole process, and one test swaps in the engine's smaller
// set, so a test that relies on the full set calls this first.
void InstallWholeTable() { InstallBuiltInFunctionTables(AllBuiltInFunctionTables()); }

TEST(BuiltInFunctionTable, NamesAndParameterCounts) {
    InstallWholeTable();
    // The two names differ where the case differs, since the row keeps its own spelling, and where
    // a ComObj name has no row of its own: "ComObjActive" is answered by the general row "ComObj"
    // with 0 to 3 parameters.
    const struct {
        const char* name;
        const char* table_name;  // null: not a built-in function
        int minimum;
        int maximum;
    } cases[] = {
        {"StrLen", "StrLen", 1, 1},
        {"STRLEN", "StrLen", 1, 1},
        {"lv_add", "LV_Add", 0, 10000},
        {"LV_Modify", "LV_Modify", 2, 10000},
        {"TV_Get", "TV_Get", 2, 2},
        {"TV_GetSelection", "TV_GetSelection", 0, 0},
        {"IL_Add", "IL_Add", 2, 4},
        {"SB_SetParts", "SB_SetParts", 0, 255},
        {"InStr", "InStr", 2, 5},
        {"RegExReplace", "RegExReplace", 2, 6},
        {"getkeysc", "GetKeySC", 1, 1},
        {"NumPut", "NumPut", 2, 4},
        {"DllCall", "DllCall", 1, 10000},
        {"WinActive", "WinActive", 0, 4},
        {"Object", "Object", 0, 10000},
        {"ObjInsert", "ObjInsert", 2, 10001},
        {"ObjGetAddress", "ObjGetAddress", 2, 2},
        {"Array", "Array", 0, 10000},
        {"FileOpen", "FileOpen", 2, 3},
        {"ComObjArray", "ComObjArray", 2, 9},
        {"ComObjQuery", "ComObjQuery", 2, 3},
        {"ComObjActive", "ComObj", 0, 3},
        {"comobjmissing", "ComObj", 0, 3},
        {"ComObj", "ComObj", 0, 3},
        {"Exception", "Exception", 1, 3},
        {"OnMessage", "OnMessage", 1, 3},
        {"StrLenX", nullptr, 0, 0},
        {"LV_Nothing", nullptr, 0, 0},
        {"GetKeyFoo", nullptr, 0, 0},
        {"ObjFoo", nullptr, 0, 0},
        {"SB_", nullptr, 0, 0},
        {"", nullptr, 0, 0},
    };
    for (const auto& row : cases) {
        const BuiltInFunctionRow* found = LookupBuiltInFunction(row.name, strlen(row.name));
        // These names must find nothing: a known name with a letter too many, a known prefix with
        // an unknown or empty rest, and the empty name. The loop moves on here because the checks
        // below read through the pointer.
        if (!row.table_name) {
            EXPECT_EQ(found, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_STREQ(found->name, row.table_name);
        EXPECT_EQ(found->minimum_parameters, row.minimum) << row.name;
        EXPECT_EQ(found->maximum_parameters, row.maximum) << row.name;
    }
}

// Lookup finds the first row of a name, so a second row of it anywhere would be dead; and a
// minimum above the maximum would refuse every call.
TEST(BuiltInFunctionTable, EveryNameStandsInOneRowWithOrderedCounts) {
    // One map serves all the tables, so a name repeated in two different tables is caught as well
    // as one repeated within a table.
    std::map<std::string, int> rows_of_name;
    for (BuiltInFunctionTable table : AllBuiltInFunctionTables()) {
        for (const BuiltInFunctionRow& row : table) {
            std::string name = row.name;
            // Lookup ignores case, so names that differ by case alone count as the same. The cast
            // matters because tolower is undefined for a negative char.
            for (char& c : name)
                c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            // A missing key starts at 0, so the first row of a name gives 1 and a second row would
            // give 2 and fail.
            EXPECT_EQ(++rows_of_name[name], 1) << row.name << " stands in more than one row";
            EXPECT_GE(row.minimum_parameters, 0) << row.name;
            EXPECT_LE(row.minimum_parameters, row.maximum_parameters) << row.name;
            EXPECT_LE(strlen(row.name), MaxFunctionNameLength) << row.name;
        }
    }
    EXPECT_EQ(rows_of_name.count("comobj"), 1u);  // the general COM row
}

// The routine column: names told apart by their routine share it, and natively a function that
// needs Windows keeps its row without a routine, to be refused when called.
TEST(BuiltInFunctionTable, RoutinesOfTheRows) {
    InstallWholeTable();
    // A null result can mean a missing row or a row without a routine; the check on the row keeps
    // the two apart. It is an EXPECT because an ASSERT returns without a value, which a lambda
    // with a result cannot do.
    auto routine = [](const char* name) {
        const BuiltInFunctionRow* row = LookupBuiltInFunction(name, strlen(name));
        EXPECT_NE(row, nullptr) << name;
        return row ? row->routine : nullptr;
    };
    const struct {
        const char* name;
        const char* shares_routine_with;
    } shared[] = {
        {"LTrim", "Trim"}, {"RTrim", "Trim"}, {"Ceil", "Floor"},     {"Ln", "Sqrt"},
        {"ACos", "Sin"},   {"StrPut", "StrGet"}, {"ObjRelease", "ObjAddRef"}, {"GetKeySC", "GetKeyName"},
        {"GetKeyVK", "GetKeyName"}, {"ObjClone", "ObjInsert"},
    };
    for (const auto& row : shared) {
        // Checked before the comparison, since two rows that both lack a routine would also
        // compare equal.
        EXPECT_NE(routine(row.name), nullptr) << row.name;
        EXPECT_EQ(routine(row.name), routine(row.shares_routine_with)) << row.name;
    }
    // Ceil shares its routine with Floor, while Round has a different one.
    EXPECT_NE(routine("Ceil"), routine("Round"));
    // GetKeyState natively still reads joystick controls (as for joysticks that are not there).
    for (const char* name :
         {"StrLen", "RegExMatch", "NumGet", "FileOpen", "IsFunc", "Object", "Exception", "OnMessage", "GetKeyState"})
        EXPECT_NE(routine(name), nullptr) << name;
    // The lambda still demands a row for each of these names, so the function is known but cannot
    // run. "ComObjAnything" gets there through the general COM row.
    for (const char* name : {"DllCall", "RegisterCallback", "ComObjCreate", "ComObjAnything",
                             "WinExist", "LV_Add", "TV_GetText", "SB_SetIcon", "IL_Create"})
        EXPECT_EQ(routine(name), nullptr) << name;
}

TEST(BuiltInFunctionTable, TheEngineAloneKnowsOnlyItsOwnFunctions) {
    // Installing replaces the earlier set instead of adding to it, or LV_Add would still be found
    // below.
    InstallBuiltInFunctionTables(EngineFunctionTables());
    EXPECT_NE(LookupBuiltInFunction("StrLen", 6), nullptr);
    EXPECT_NE(LookupBuiltInFunction("ComObjMissing", 13), nullptr);
    EXPECT_EQ(LookupBuiltInFunction("LV_Add", 6), nullptr);
    EXPECT_EQ(LookupBuiltInFunction("OnMessage", 9), nullptr);
    // Puts the full set back, as later tests share it.
    InstallWholeTable();
    EXPECT_NE(LookupBuiltInFunction("LV_Add", 6), nullptr);
}

// Builds a Func in the script's arena with placement new, so nothing here deletes it. The name
// pointer is stored as it is, so the text must live as long as the function; the loops below pass
// arena copies for that reason.
Func* NewUserFunction(const char* name) {
    auto* function = static_cast<Func*>(g_script.arena.Allocate(sizeof(Func)));
    new (function) Func();
    function->name = name;
    return function;
}

TEST(LookupFunction, CreatesABuiltInFuncOnFirstUse) {
    InstallWholeTable();
    Func* first = LookupFunction("subSTR");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "subSTR");  // the spelling of the first reference
    EXPECT_EQ(first->is_built_in, 1);
    EXPECT_EQ(first->minimum_parameters, 2);
    // The Func takes the row's maximum as its parameter count: SubStr accepts 2 or 3.
    EXPECT_EQ(first->parameter_count, 3);
    int count = g_script.function_count;
    // Another spelling must return the same object, and the unchanged count shows that no second
    // Func was added.
    EXPECT_EQ(LookupFunction("SubStr"), first);
    EXPECT_EQ(g_script.function_count, count);
}

TEST(LookupFunction, AUserFunctionTakesPrecedence) {
    Func* user = NewUserFunction("Abs");
    // With -1 the caller names no position and the insertion finds the sorted place itself.
    ASSERT_TRUE(TryInsertFunction(user, -1));
    EXPECT_EQ(LookupFunction("ABS"), user);
    EXPECT_EQ(user->is_built_in, 0);
}

TEST(LookupFunction, UnknownAndOverlongNamesAreNotFunctions) {
    // A negative start value, so a result of 0 or more proves that the failed search wrote the
    // place it had reached.
    int position = -5;
    EXPECT_EQ(LookupFunction("NoSuchFunction", 14, &position), nullptr);
    EXPECT_GE(position, 0);
    // 6 + 250 = 256 characters. The ComObj prefix would otherwise lead to the general COM row, so
    // it is the length alone that makes lookup refuse the name.
    std::string too_long = "ComObj" + std::string(250, 'x');
    EXPECT_EQ(LookupFunction(too_long.c_str()), nullptr);
}

TEST(LookupFunction, ResolvingOnMessageMakesTheScriptPersistent) {
    InstallWholeTable();
    bool saved = g_script.persistent;
    // Cleared first so that the lookup itself must set it; no call of the function is needed.
    g_script.persistent = false;
    ASSERT_NE(LookupFunction("onmessage"), nullptr);
    EXPECT_TRUE(g_script.persistent);
    g_script.persistent = saved;
}

TEST(LookupFunction, TheListStaysSortedAsItGrows) {
    for (int i = 0; i < 250; ++i) {
        // 37 and 250 share no factor, so i * 37 % 250 gives each number from 0 to 249 once, out of
        // order: 0, 37, 74, 111, 148, 185, 222, 9.
        std::string name = "UserFunction" + std::to_string((i * 37) % 250);
        ASSERT_TRUE(TryInsertFunction(NewUserFunction(g_script.arena.AllocString(name.c_str())), -1));
    }
    EXPECT_GE(g_script.function_capacity, g_script.function_count);
    // Strictly less, ignoring case, also rules out two entries of the same name. The walk covers
    // the whole list, including functions left by earlier tests.
    for (int i = 1; i < g_script.function_count; ++i)
        EXPECT_LT(strcasecmp(g_script.functions[i - 1]->name, g_script.functions[i]->name), 0) << i;
    for (int i = 0; i < 250; i += 7) {
        std::string name = "userfunction" + std::to_string(i);
        Func* found = LookupFunction(name.c_str());
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->is_built_in, 0);
    }
}

// Past a few thousand functions new ones wait in a pending list: every one is found while it
// waits, and after the merge the whole list is in order.
TEST(LookupFunction, ManyFunctionsAreFoundBeforeAndAfterTheirMerge) {
    // 7919 shares no factor with 9000, so the numbers from 0 to 8999 each come up once in
    // scattered order.
    constexpr int Count = 9000;
    for (int i = 0; i < Count; ++i) {
        std::string name = "ManyFunction" + std::to_string((i * 7919) % Count);
        ASSERT_TRUE(TryInsertFunction(NewUserFunction(g_script.arena.AllocString(name.c_str())), -1));
    }
    // Samples every 13th name in capitals, then asks for number 9000, one past the last, so that a
    // lookup which finds too much fails too.
    auto all_found = [] {
        for (int i = 0; i < Count; i += 13) {
            std::string name = "MANYFUNCTION" + std::to_string(i);
            if (!LookupFunction(name.c_str()))
                return false;
        }
        return LookupFunction("ManyFunction9000") == nullptr;
    };
    // Must run before the merge, as this is the state in which functions may still be waiting.
    EXPECT_TRUE(all_found());
    ASSERT_TRUE(MergePendingFunctions());
    EXPECT_EQ(g_script.pending_function_count, 0);
    for (int i = 1; i < g_script.function_count; ++i)
        ASSERT_LT(strcasecmp(g_script.functions[i - 1]->name, g_script.functions[i]->name), 0) << i;
    // Repeated because the merge moves entries: the names found before must still be found, and
    // the absent one must stay absent.
    EXPECT_TRUE(all_found());
}

}  // namespace
