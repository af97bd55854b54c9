// The sorted variable lists of the script and of each function, and finding and creating
// variables in them under the scope rules of the current function.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/builtin_variable_table.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"
#include "exec/messages.h"

namespace {

// Capacities: a list starts small and jumps by steps, so the common script with a few dozen
// variables pays for little, while one with a hundred thousand does not copy its array at
// every thousandth insertion.
constexpr int InitialGlobalCapacity = 1000;
// A function's list starts at a few entries and then takes the steps of the others, from 100:
// most functions have a handful of locals, and a script of many functions paid 800 bytes for
// each one's empty slots, a sixth of its loading time in page faults.
constexpr int InitialLocalCapacity = 8;
constexpr int SecondLocalCapacity = 100;
// Past this many variables, inserting into the main array would move tens of thousands of
// pointers per new variable. New ones then collect in a small sorted overflow array that is
// merged into the main one when full, so the big move happens once per OverflowCapacity.
constexpr int OverflowThreshold = 9999;
constexpr int OverflowCapacity = 2000;

int NextCapacity(int capacity, int initial) {
    if (capacity == 0)
        return initial;
    if (capacity < SecondLocalCapacity)
        return SecondLocalCapacity;
    if (capacity < 1000)
        return 1000;
    if (capacity < 9999)
        return 9999;
    if (capacity < 100000)
        return 100000;
    if (capacity < 1000000)
        return 1000000;
    return capacity + 1000000;
}

// A view of one list's fields, which live in the Script or in a Func.
struct VariableList {
    Variable**& items;
    int& count;
    int& capacity;
    Variable**& overflow;
    int& overflow_count;
    int initial_capacity;
};

VariableList GlobalList() {
    return {g_script.variables, g_script.variable_count, g_script.variable_capacity, g_script.overflow_variables,
            g_script.overflow_variable_count, InitialGlobalCapacity};
}

VariableList LocalList(Func& function) {
    return {function.variables, function.variable_count, function.variable_capacity, function.overflow_variables,
            function.overflow_variable_count, InitialLocalCapacity};
}

// Binary search. Returns the variable, or null with *position set to where the name belongs.
// Searches the main array, then the overflow array. The position returned is one in the
// array a new variable goes into: the overflow array once it exists.
Variable* SearchList(const VariableList& list, const char* name, size_t length, int* position) {
    int main_position = 0;
    if (Variable* found = FindByName(list.items, list.count, name, length, &main_position))
        return found;
    if (!list.overflow) {
        *position = main_position;
        return nullptr;
    }
    return FindByName(list.overflow, list.overflow_count, name, length, position);
}

bool TryGrowMain(const VariableList& list) {
    ReleaseVariableMemoryAtExit();
    int new_capacity = NextCapacity(list.capacity, list.initial_capacity);
    auto* grown = static_cast<Variable**>(realloc(list.items, sizeof(Variable*) * static_cast<size_t>(new_capacity)));
    if (!grown)
        return false;
    list.items = grown;
    list.capacity = new_capacity;
    return true;
}

// Merges the full overflow array into the main one, back to front so nothing is overwritten
// before it has moved. The caller made sure the main array has the room.
void MergeOverflow(const VariableList& list) {
    int from_main = list.count - 1;
    int from_overflow = list.overflow_count - 1;
    int to = list.count + list.overflow_count - 1;
    while (from_overflow >= 0) {
        if (from_main >= 0 && AsciiCompareIgnoringCase(list.items[from_main]->name, list.overflow[from_overflow]->name) > 0)
            list.items[to--] = list.items[from_main--];
        else
            list.items[to--] = list.overflow[from_overflow--];
    }
    list.count += list.overflow_count;
    list.overflow_count = 0;
}

void InsertAt(Variable** items, int& count, int position, Variable* variable) {
    memmove(items + position + 1, items + position, sizeof(Variable*) * static_cast<size_t>(count - position));
    items[position] = variable;
    ++count;
}

bool TryInsert(const VariableList& list, int position, Variable* variable) {
    if (list.overflow) {
        // Keep room to merge a full overflow array at any time.
        if (list.capacity - list.count < OverflowCapacity && !TryGrowMain(list))
            return false;
        InsertAt(list.overflow, list.overflow_count, position, variable);
        if (list.overflow_count == OverflowCapacity)
            MergeOverflow(list);
        return true;
    }
    if (list.count == list.capacity) {
        bool starts_overflow = list.capacity == OverflowThreshold;
        if (starts_overflow) {
            list.overflow = static_cast<Variable**>(malloc(sizeof(Variable*) * OverflowCapacity));
            if (!list.overflow)
                return false;
        }
        if (!TryGrowMain(list)) {
            free(list.overflow);
            list.overflow = nullptr;
            return false;
        }
        if (starts_overflow) {
            // The position was found in the main array; from now on new names go to the
            // overflow array, which is still empty.
            list.overflow[0] = variable;
            list.overflow_count = 1;
            return true;
        }
    }
    InsertAt(list.items, list.count, position, variable);
    return true;
}

bool IsRunTime() { return g_script.ready_to_execute; }

bool NamesEqual(const char* name, size_t length, const char* other) { return CompareNames(name, length, other) == 0; }

// The exception list of the function being defined, and an assume-global function's
// parameters, both answer a default-mode lookup before the lists are searched.
Variable* FindException(Func& function, const char* name, size_t length) {
    if (g_script.declared_variables) {
        for (int i = 0; i < g_declared_variable_count; ++i)
            if (NamesEqual(name, length, g_script.declared_variables[i]->name))
                return g_script.declared_variables[i];
    }
    if (function.default_scope == AssumeGlobal && function.parameters) {
        int parameter_total = function.parameter_count + (function.is_variadic ? 1 : 0);
        for (int i = 0; i < parameter_total; ++i)
            if (NamesEqual(name, length, function.parameters[i].variable->name))
                return function.parameters[i].variable;
    }
    return nullptr;
}

bool IsNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#' || c == '@' || c >= 0x80;
}

}  // namespace

// --- Teardown ---

namespace {

void ReleaseList(const VariableList& list) {
    for (Variable** items : {list.items, list.overflow}) {
        int count = items == list.items ? list.count : list.overflow_count;
        for (int i = 0; i < count; ++i) {
            if (items[i]->memory_kind == MemoryHeap) {
                free(items[i]->contents);
                items[i]->contents = g_empty_string;
                items[i]->memory_kind = MemoryNone;
                items[i]->capacity = 0;
                items[i]->length = 0;
            }
        }
    }
    free(list.items);
    free(list.overflow);
    list.items = list.overflow = nullptr;
    list.count = list.capacity = list.overflow_count = 0;
}

// Runs from atexit, which the C run-time calls before destroying the Script: the variable
// records still exist then, and once their buffers are freed nothing is left unreachable.
void ReleaseVariableMemory() {
    // Should the merge fail for memory, the pending functions' lists are released on their own.
    if (!MergePendingFunctions()) {
        for (int i = 0; i < g_script.pending_function_count; ++i)
            if (!g_script.pending_functions[i]->is_built_in)
                ReleaseList(LocalList(*g_script.pending_functions[i]));
    }
    for (int i = 0; i < g_script.function_count; ++i)
        if (!g_script.functions[i]->is_built_in)
            ReleaseList(LocalList(*g_script.functions[i]));
    ReleaseList(GlobalList());
}

}  // namespace

void ReleaseVariableMemoryAtExit() {
    static bool registered = false;
    if (!registered)
        registered = atexit(ReleaseVariableMemory) == 0;
}

// --- Name validity ---

bool IsValidName(const char* name, ErrorTime time, NameReport report) {
    bool valid = *name != '\0';
    for (const char* p = name; *p && valid; ++p)
        valid = IsNameByte(static_cast<unsigned char>(*p));
    if (valid || report == NameReport::Silent)
        return valid;
    FormattedMessage message = FormatMessageText(Message::IllegalCharacterInName,
                                                 report == NameReport::AsFunction ? "function" : "variable", name);
    if (time == ErrorTime::RunTime)
        ReportVariableError(message);
    else
        ReportLoadError(message);
    return false;
}

// --- Lookup ---

Variable* LookupVariable(const char* name, size_t length, int* insert_position, ScopeMode mode, bool* is_local) {
    int position_scratch = 0;
    if (!insert_position)
        insert_position = &position_scratch;
    bool local_scratch = false;
    if (!is_local)
        is_local = &local_scratch;
    *insert_position = -1;
    *is_local = false;
    if (length == 0 || length > MaxVariableNameLength)
        return nullptr;

    Func* function = g_current_function;
    bool search_locals = false;
    switch (mode) {
    case ScopeMode::Global: break;
    case ScopeMode::Local:
    case ScopeMode::Dynamic: search_locals = function != nullptr; break;
    case ScopeMode::Default: search_locals = function && function->default_scope != AssumeGlobal; break;
    }

    if (mode == ScopeMode::Default && function) {
        if (Variable* exception = FindException(*function, name, length)) {
            *is_local = !exception->IsGlobal();
            return exception;
        }
    }

    if (!search_locals)
        return SearchList(GlobalList(), name, length, insert_position);

    if (Variable* found = SearchList(LocalList(*function), name, length, insert_position)) {
        *is_local = true;
        return found;
    }
    *is_local = true;
    // While loading, an unknown name in default mode is to become a local, so the search ends
    // here; while running, a function sees the globals behind its locals.
    bool try_globals = mode == ScopeMode::Dynamic || (mode == ScopeMode::Default && IsRunTime());
    if (!try_globals)
        return nullptr;
    int global_position = 0;
    if (Variable* found = SearchList(GlobalList(), name, length, &global_position)) {
        *is_local = false;
        *insert_position = global_position;
        return found;
    }
    if (mode == ScopeMode::Dynamic && function->default_scope == AssumeGlobal) {
        *is_local = false;
        *insert_position = global_position;
    }
    return nullptr;
}

// --- Creation ---

Variable* CreateVariable(const char* name, size_t length, int insert_position, uint8_t scope) {
    if (length == 0)
        return nullptr;
    bool run_time = IsRunTime();
    if (length > MaxVariableNameLength) {
        if (run_time)
            ReportVariableError(Message::VariableNameTooLong);
        else
            ReportLoadError(Message::VariableNameTooLong);
        return nullptr;
    }
    char terminated[MaxVariableNameLength + 1];
    memcpy(terminated, name, length);
    terminated[length] = '\0';
    if (!IsValidName(terminated, run_time ? ErrorTime::RunTime : ErrorTime::Load, NameReport::AsVariable))
        return nullptr;

    Func* function = g_current_function;
    if (!function)
        scope = ScopeGlobal;
    BuiltInVariableLookup built_in = LookupBuiltInVariable(terminated, length);
    if (scope != ScopeGlobal &&
        (built_in.kind != KindOrdinary || AsciiEqualIgnoringCase(terminated, "ErrorLevel"))) {
        if (scope & ScopeParameter) {
            ReportLoadError(Message::IllegalParameterName);
            return nullptr;
        }
        int global_position = 0;
        if (Variable* global = SearchList(GlobalList(), terminated, length, &global_position))
            return global;
        insert_position = global_position;
        scope = ScopeGlobal;
    }
    // "Local" declared in an assume-static function, and parameters, stay non-static.
    if (scope != ScopeGlobal && function->default_scope == AssumeStatic && !(scope & (ScopeParameter | ScopeDeclared)))
        scope |= ScopeStatic;

    VariableList list = scope != ScopeGlobal ? LocalList(*function) : GlobalList();
    if (insert_position < 0) {
        int position = 0;
        if (Variable* existing = SearchList(list, terminated, length, &position))
            return existing;
        insert_position = position;
    }

    char* kept_name = g_script.arena.AllocString(terminated, static_cast<ptrdiff_t>(length));
    auto* variable = static_cast<Variable*>(g_script.arena.Allocate(sizeof(Variable)));
    if (!kept_name || !variable) {
        if (kept_name)  // AllocString reported its own failure
            ReportVariableError(Message::OutOfMemory, run_time ? Severity::RunTimeError : Severity::Error);
        return nullptr;
    }
    memset(static_cast<void*>(variable), 0, sizeof(Variable));
    variable->contents = g_empty_string;
    variable->memory_kind = MemoryNone;
    variable->scope = scope;
    variable->kind = built_in.kind;
    variable->name = kept_name;
    if (built_in.kind == KindOrdinary)
        variable->attributes = AttributeNeverAssigned;
    else if (built_in.kind == KindBuiltIn)
        variable->getter = built_in.getter;

    if (!TryInsert(list, insert_position, variable)) {
        ReportVariableError(Message::OutOfMemory, run_time ? Severity::RunTimeError : Severity::Error);
        return nullptr;
    }
    return variable;
}

Variable* LookupOrCreateVariable(ScopeMode mode, const char* name, size_t length, bool* already_existed) {
    if (length == static_cast<size_t>(-1))
        length = strlen(name);
    int position = 0;
    bool is_local = false;
    Variable* variable = LookupVariable(name, length, &position, mode, &is_local);
    if (already_existed)
        *already_existed = variable != nullptr;
    if (variable)
        return variable;
    return CreateVariable(name, length, position, is_local ? ScopeLocal : ScopeGlobal);
}
