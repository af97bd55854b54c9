// Where expressions meet the object model: the nine operator functions that object syntax
// compiles into, and the few object services the evaluator and the variables need (the one
// reference count, and the arrays of variadic calls). The object model installs the routines and services when it
// starts; until then object syntax compiles fully, its operator calls are refused at run
// time like any built-in without a routine, and no value is ever an object.
#pragma once

#include <cstdint>
#include <vector>

#include "exec/eval_token.h"
#include "loader/function.h"

// --- The operator functions ---

// A built-in Func whose name slot carries a mode number instead of a name; static, like
// every function it lives until exit.
struct ExprOpFunc : Func {
    ExprOpFunc(int mode, int minimum_parameter_count);
};

// Each is a built-in Func taking 1 to 1000 parameters whose name slot carries a mode number
// instead of a name (a routine reads it from the result token's `function_name`).
// OpMemberGet, OpMemberSet and OpMethodCall: get, set or call a member of the target (the
// first parameter) with the keys or method name and arguments that follow; a set has the
// new value last.
extern ExprOpFunc OpMemberGet;    // mode 0
extern ExprOpFunc OpMemberSet;    // mode 1
extern ExprOpFunc OpMethodCall;   // mode 2
// Reads the member named by the target and keys that lie on the evaluation stack just
// before its own parameters, leaving them there for the OpMemberSet of a compound
// assignment: with no parameter there are two of them, with one (an integer) that many.
extern ExprOpFunc OpMemberFetch;  // mode 0
// Creates an object from a class (the first parameter) with the constructor arguments.
extern ExprOpFunc OpNew;          // mode 0
// a.b++ and friends: one routine, four instances whose mode is the token kind.
enum MemberIncrementIndex { PreIncrementIndex, PreDecrementIndex, PostIncrementIndex, PostDecrementIndex };
extern ExprOpFunc OpMemberIncrement[4];

// The mode number an operator function carries in its name slot.
inline int OperatorMode(const Func& function) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(function.name));
}
// The increment instance for TkPreIncrement, TkPreDecrement, TkPostIncrement or
// TkPostDecrement.
Func* MemberIncrementFunction(TokenKind kind);
bool IsOperatorFunction(const Func* function);

struct OperatorRoutines {
    BuiltInRoutine member_access = nullptr;     // OpMemberGet, OpMemberSet, OpMethodCall
    BuiltInRoutine member_fetch = nullptr;      // OpMemberFetch
    BuiltInRoutine new_object = nullptr;        // OpNew
    BuiltInRoutine member_increment = nullptr;  // the four OpMemberIncrement instances
};
void SetOperatorRoutines(const OperatorRoutines& routines);

// --- Object services ---

struct ObjectServices {
    void (*add_ref)(IObject* object) = nullptr;
    void (*release)(IObject* object) = nullptr;
    // Whether the object is a general-purpose Object, the only kind a variadic call spreads.
    bool (*is_plain_object)(IObject* object) = nullptr;
    // For a variadic call of a built-in function: appends one token per item of `array`
    // (integer keys exactly 1 to n, in key order; text as TkOperand) to `items`. False when
    // `current_count` plus the number of items is below `minimum`, or the keys are not 1 to
    // n. The tokens may point into the array, which the caller keeps alive during the call.
    bool (*append_array_params)(IObject* array, int current_count, int minimum, std::vector<EvalToken>& items) = nullptr;
    // For binding a user function's parameters from a variadic call: item `index` (an
    // integer key) of `array` as a token that points into the array. False when absent.
    bool (*get_array_item)(IObject* array, int64_t index, EvalToken& item) = nullptr;
    // The array a variadic function's last parameter receives: `leading` as items 1 to n,
    // followed by the items of `rest` (may be null) from its field `rest_offset` on,
    // renumbered to follow them. Returns a new Object with one reference, or null when
    // memory runs out.
    IObject* (*make_variadic_array)(EvalToken* const leading[], int leading_count, IObject* rest, int rest_offset) = nullptr;
};
void SetObjectServices(const ObjectServices& services);
extern ObjectServices g_object_services;

inline void AddObjectReference(IObject* object) {
    if (g_object_services.add_ref)
        g_object_services.add_ref(object);
}
inline void ReleaseObjectReference(IObject* object) {
    if (g_object_services.release)
        g_object_services.release(object);
}
