// The Func record shared by user and built-in functions, its parameter records, the
// script's name-sorted function list and the function whose variables are in scope.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/object_base.h"

struct Line;
struct Variable;
struct EvalToken;  // an operand or result of the expression evaluator (exec/)

// The longest function name, and the most parameters a function may declare.
constexpr size_t MaxFunctionNameLength = 253;
constexpr int MaxFunctionParameters = 255;

// A built-in function's implementation: it stores its result in `result` and reads the
// `parameter_count` parameters actually passed. The evaluator has already checked the count
// against the function's minimum and maximum.
using BuiltInRoutine = void (*)(EvalToken& result, EvalToken* parameters[], int parameter_count);

enum ParameterDefault : uint16_t {
    DefaultNone = 0,
    DefaultString = 1,
    DefaultInteger = 2,
    DefaultFloat = 3,
};

struct FuncParameter {
    Variable* variable;     // the parameter's local variable
    uint16_t is_by_ref;
    uint16_t default_kind;  // ParameterDefault
    union {
        const char* text;
        int64_t integer;
        double number;
    } default_value;
};

// A function's default scope for variables it does not declare.
enum DefaultScope : uint8_t {
    ScopeUndecided = 0,
    AssumeGlobal = 1,
    AssumeLocal = 2,
    AssumeStatic = 3,
};

// Allocated from LoadArena and never freed; built with placement new (the object interface
// needs its table of operations). A function is a script object too, so that a method is
// simply a field holding a Func: calling it calls the function, and a few properties
// (Name, MinParams, ...) describe it. Functions live until exit, so references are not counted.
struct Func : IObject {
    ResultCode Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                      int parameter_count) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    const char* name;  // for a method: the dotted class path, a period and the method name
    union {
        Line* body;              // user function: the first line of its body
        BuiltInRoutine routine;  // built-in function; null while its routine does not exist
    };
    FuncParameter* parameters;  // null when there are none
    int parameter_count;        // without a variadic last one; a built-in's maximum
    int minimum_parameters;     // parameters without a default, a method's hidden this included

    // Local variables (parameters and statics included), in the list scheme of the global
    // variables: sorted by name ignoring case, with an overflow array for very large counts.
    Variable** variables;
    Variable** overflow_variables;
    int variable_count;
    int variable_capacity;
    int overflow_variable_count;

    int running_instances;  // calls under way; recursion saves locals when it is non-zero
    uint8_t default_scope;  // DefaultScope
    uint8_t is_built_in;
    uint8_t is_variadic;    // the last parameter was written with a trailing "*"
};

// The function whose local variables are in scope: while loading, the function being
// defined; while running, the function the current thread is executing (the thread layer
// keeps it in step). Null outside every function.
extern Func* g_current_function;

// The exception list of the function being defined is g_script.declared_variables (null
// outside a definition): the variables declared with the scope opposite to the default.
// This is how many it holds.
extern int g_declared_variable_count;
constexpr int MaxDeclaredVariables = 2000;

// Finds a function by name ignoring case: a user function, or else a built-in one, whose Func
// is then created and inserted so the next lookup finds it directly. Null when neither
// exists (a name too long or invalid is never a function); *insert_position (when given)
// then says where a function of that name belongs. Resolving OnMessage makes the script
// persistent.
Func* LookupFunction(const char* name, size_t length = static_cast<size_t>(-1), int* insert_position = nullptr);
// Inserts `function` into the script's function list at `insert_position` (from
// LookupFunction, or -1 to have it found), growing the list (100 entries at first, doubled
// when full). False after reporting "Out of memory.".
[[nodiscard]] bool TryInsertFunction(Func* function, int insert_position);
// Moves the functions waiting in the pending list into the main one, so that a walk over
// g_script.functions sees every function in order. Lookups need no merge.
[[nodiscard]] bool MergePendingFunctions();
