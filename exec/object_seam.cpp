// The operator functions of object syntax and the object services the evaluator uses, both
// filled in by the object model when it starts.
#include "exec/object_seam.h"

namespace {

// Object syntax may pass a target, many keys and a value, and an array literal any number of
// items; the routines take what they are given.
constexpr int OperatorMaximumParameters = 1000;

}  // namespace

ExprOpFunc::ExprOpFunc(int mode, int minimum_parameter_count) : Func() {
    name = reinterpret_cast<const char*>(static_cast<uintptr_t>(mode));
    routine = nullptr;
    parameter_count = OperatorMaximumParameters;
    minimum_parameters = minimum_parameter_count;
    is_built_in = 1;
}

ExprOpFunc OpMemberGet(0, 1);
ExprOpFunc OpMemberSet(1, 1);
ExprOpFunc OpMethodCall(2, 1);
// Without a parameter the fetch reads the two tokens (target and key) just before it.
ExprOpFunc OpMemberFetch(0, 0);
ExprOpFunc OpNew(0, 1);
ExprOpFunc OpMemberIncrement[4] = {
    {TkPreIncrement, 1},
    {TkPreDecrement, 1},
    {TkPostIncrement, 1},
    {TkPostDecrement, 1},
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
    for (ExprOpFunc& instance : OpMemberIncrement)
        instance.routine = routines.member_increment;
}

void SetObjectServices(const ObjectServices& services) { g_object_services = services; }
