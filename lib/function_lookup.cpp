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

Func* g_current_function = nullptr;
int g_declared_variable_count = 0;

namespace {

constexpr int InitialFunctionCapacity = 100;

Func* SearchFunctions(const char* name, size_t length, int* position) {
    int low = 0, high = g_script.function_count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int result = CompareNames(name, length, g_script.functions[middle]->name);
        if (result == 0)
            return g_script.functions[middle];
        if (result < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    *position = low;
    return nullptr;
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
    if (insert_position < 0) {
        insert_position = 0;
        SearchFunctions(function->name, strlen(function->name), &insert_position);
    }
    if (g_script.function_count == g_script.function_capacity) {
        int new_capacity = g_script.function_capacity ? g_script.function_capacity * 2 : InitialFunctionCapacity;
        auto* grown = static_cast<Func**>(realloc(g_script.functions, sizeof(Func*) * static_cast<size_t>(new_capacity)));
        if (!grown) {
            ReportLoadError(Message::OutOfMemory);
            return false;
        }
        g_script.functions = grown;
        g_script.function_capacity = new_capacity;
    }
    memmove(g_script.functions + insert_position + 1, g_script.functions + insert_position,
            sizeof(Func*) * static_cast<size_t>(g_script.function_count - insert_position));
    g_script.functions[insert_position] = function;
    ++g_script.function_count;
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
