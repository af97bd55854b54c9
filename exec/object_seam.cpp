// The operator functions of object syntax and the object services the evaluator uses, both
// filled in by the object model when it starts.
#include "exec/object_seam.h"

namespace {

// Object syntax may pass a target, many keys and a value, and an array literal any number of
// items; the routines take what they are given.
constexpr int OperatorMaximumParameters = 1000;

Func MakeOperatorFunction(int mode) {
    Func function{};
    function.name = reinterpret_cast<const char*>(static_cast<uintptr_t>(mode));
    function.routine = nullptr;
    function.parameter_count = OperatorMaximumParameters;
    function.minimum_parameters = 1;
    function.is_built_in = 1;
    return function;
}

}  // namespace

Func OpMemberGet = MakeOperatorFunction(0);
Func OpMemberSet = MakeOperatorFunction(1);
Func OpMethodCall = MakeOperatorFunction(2);
Func OpMemberFetch = MakeOperatorFunction(0);
Func OpNew = MakeOperatorFunction(0);
Func OpMemberIncrement[4] = {
    MakeOperatorFunction(TkPreIncrement),
    MakeOperatorFunction(TkPreDecrement),
    MakeOperatorFunction(TkPostIncrement),
    MakeOperatorFunction(TkPostDecrement),
};

ObjectServices g_object_services;

Func* MemberIncrementFunction(TokenKind kind) {
    switch (kind) {
    case TkPreIncrement: return &OpMemberIncrement[PreIncrementIndex];
    case TkPreDecrement: return &OpMemberIncrement[PreDecrementIndex];
    case TkPostIncrement: return &OpMemberIncrement[PostIncrementIndex];
    case TkPostDecrement: return &OpMemberIncrement[PostDecrementIndex];
    default: return nullptr;
    }
}

bool IsOperatorFunction(const Func* function) {
    if (function == &OpMemberGet || function == &OpMemberSet || function == &OpMethodCall ||
        function == &OpMemberFetch || function == &OpNew)
        return true;
    for (const Func& instance : OpMemberIncrement)
        if (function == &instance)
            return true;
    return false;
}

void SetOperatorRoutines(const OperatorRoutines& routines) {
    OpMemberGet.routine = OpMemberSet.routine = OpMethodCall.routine = routines.member_access;
    OpMemberFetch.routine = routines.member_fetch;
    OpNew.routine = routines.new_object;
    for (Func& instance : OpMemberIncrement)
        instance.routine = routines.member_increment;
}

void SetObjectServices(const ObjectServices& services) { g_object_services = services; }
