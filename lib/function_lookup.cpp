// The script's function list: finding a function by name, user functions first and then the
// built-in table, whose functions get their Func record on first use.
#include <cstdlib>
#include <cstring>
#include <new>

#include "exec/error_reporting.h"
#include "lib/builtin_function_table.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/variable.h"

// Keeps the script's functions as an array of Func pointers sorted by name without regard to case,
// so that a binary search can find them. LookupFunction searches it first and on a miss asks the
// built-in table; a match there becomes an arena record, inserted where the search ended, so that
// the next lookup finds it in the array. TryInsertFunction takes the position from such a miss, or
// searches for one itself when given a negative number. A position holds only until the next
// insertion shifts the array.
Func* g_current_function = nullptr;
int g_declared_variable_count = 0;

namespace {

constexpr int InitialFunctionCapacity = 100;
// Below this many functions a new one goes straight into the main list: moving a few thousand
// pointers costs less than a second search. Above it, new functions collect in the pending
// list, which is merged in when it holds PendingFunctionCapacity.
constexpr int DirectInsertLimit = 4096;
constexpr int PendingFunctionCapacity = 512;

// `position` is in the main list, and meaningful only while the pending list is empty.
Func* SearchFunctions(const char* name, size_t length, int* position) {
    if (Func* found = FindByName(g_script.functions, g_script.function_count, name, length, position))
        return found;
    int pending_position = 0;
    if (g_script.pending_function_count) {
        if (Func* found = FindByName(g_script.pending_functions, g_script.pending_function_count, name, length,
                                     &pending_position))
            return found;
        *position = -1;
    }
    return nullptr;
}

bool TryGrowMain(int needed) {
    if (needed <= g_script.function_capacity)
        return true;
    int new_capacity = g_script.function_capacity ? g_script.function_capacity : InitialFunctionCapacity;
    while (new_capacity < needed)
        new_capacity *= 2;
    auto* grown = static_cast<Func**>(realloc(g_script.functions, sizeof(Func*) * static_cast<size_t>(new_capacity)));
    if (!grown) {
        ReportLoadError(Message::OutOfMemory);
        return false;
    }
    g_script.functions = grown;
    g_script.function_capacity = new_capacity;
    return true;
}

Func* CreateBuiltInFunction(const char* name, size_t length, const BuiltInFunctionRow& row, int position) {
    char terminated[MaxFunctionNameLength + 1];
    memcpy(terminated, name, length);
    terminated[length] = '\0';
    if (!IsValidName(terminated, g_script.ready_to_execute ? ErrorTime::RunTime : ErrorTime::Load,
                     NameReport::AsFunction))
        return nullptr;
    char* kept_name = g_script.arena.AllocString(terminated, static_cast<ptrdiff_t>(length));
    if (!kept_name)
        return nullptr;
    auto* function = static_cast<Func*>(g_script.arena.Allocate(sizeof(Func)));
    if (!function) {
        ReportLoadError(Message::OutOfMemory);
        return nullptr;
    }
    new (function) Func();  // zeroed, with its object interface
    // The spelling of the first reference is kept, as for variables.
    function->name = kept_name;
    function->routine = row.routine;
    function->parameter_count = row.maximum_parameters;
    function->minimum_parameters = row.minimum_parameters;
    function->is_built_in = 1;
    if (!TryInsertFunction(function, position))
        return nullptr;
    return function;
}

}  // namespace

bool TryInsertFunction(Func* function, int insert_position) {
    size_t length = strlen(function->name);
    if (g_script.pending_function_count == 0 && g_script.function_count < DirectInsertLimit) {
        if (insert_position < 0)
            FindByName(g_script.functions, g_script.function_count, function->name, length, &insert_position);
        if (!TryGrowMain(g_script.function_count + 1))
            return false;
        memmove(g_script.functions + insert_position + 1, g_script.functions + insert_position,
                sizeof(Func*) * static_cast<size_t>(g_script.function_count - insert_position));
        g_script.functions[insert_position] = function;
        ++g_script.function_count;
        return true;
    }
    if (!g_script.pending_functions) {
        g_script.pending_functions = static_cast<Func**>(malloc(sizeof(Func*) * PendingFunctionCapacity));
        if (!g_script.pending_functions) {
            ReportLoadError(Message::OutOfMemory);
            return false;
        }
    }
    int position = 0;
    FindByName(g_script.pending_functions, g_script.pending_function_count, function->name, length, &position);
    memmove(g_script.pending_functions + position + 1, g_script.pending_functions + position,
            sizeof(Func*) * static_cast<size_t>(g_script.pending_function_count - position));
    g_script.pending_functions[position] = function;
    ++g_script.pending_function_count;
    return g_script.pending_function_count < PendingFunctionCapacity || MergePendingFunctions();
}

bool MergePendingFunctions() {
    int pending = g_script.pending_function_count;
    if (pending == 0)
        return true;
    if (!TryGrowMain(g_script.function_count + pending))
        return false;
    // Merged from the back, each pending function placed by a binary search and the run of the
    // main list after it moved in one piece: no function moves twice and no scratch is needed.
    int main_end = g_script.function_count;
    for (int pending_index = pending - 1; pending_index >= 0; --pending_index) {
        Func* candidate = g_script.pending_functions[pending_index];
        int position = 0;
        FindByName(g_script.functions, main_end, candidate->name, strlen(candidate->name), &position);
        int target = position + pending_index + 1;  // where the run after `position` now starts
        memmove(g_script.functions + target, g_script.functions + position,
                sizeof(Func*) * static_cast<size_t>(main_end - position));
        g_script.functions[target - 1] = candidate;
        main_end = position;
    }
    g_script.function_count += pending;
    g_script.pending_function_count = 0;
    return true;
}

Func* LookupFunction(const char* name, size_t length, int* insert_position) {
    if (length == static_cast<size_t>(-1))
        length = strlen(name);
    int position = 0;
    Func* found = SearchFunctions(name, length, &position);
    if (insert_position)
        *insert_position = found ? -1 : position;
    if (found)
        return found;
    const BuiltInFunctionRow* row = LookupBuiltInFunction(name, length);
    if (!row)
        return nullptr;
    Func* function = CreateBuiltInFunction(name, length, *row, position);
    if (function && AsciiEqualIgnoringCase(row->name, "OnMessage"))
        g_script.persistent = true;  // monitoring messages needs the message loop
    return function;
}
