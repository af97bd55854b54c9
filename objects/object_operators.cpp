// The routines behind object syntax: member access (get, set, method call), the fetch of a
// compound assignment, member increment and decrement, and new.
#include "objects/object_operators.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exec/eval_value.h"
#include "exec/object_seam.h"
#include "loader/ascii_text.h"
#include "objects/object.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"

namespace {

// Turns the evaluator's object syntax into Invoke calls on objects. The access and increment
// routines receive their mode or operator kind in the function_name slot of the result token, so
// ModeOf reads it before ClearResult makes the token an empty string. Get, set, call, compound
// fetch and increment go through AccessMember, which invokes the target object or, for other
// values, g_meta_object. NewRoutine builds an Object, links it to its class and runs __Init, then
// __New on it. RegisterOperatorRoutines hands the routines to the evaluator.
int ModeOf(const EvalToken& result) { return static_cast<int>(reinterpret_cast<uintptr_t>(result.function_name)); }

// The result token of a routine arrives with the function's name in it; it becomes the
// empty string, keeping its scratch buffer.
void ClearResult(EvalToken& result) {
    // A routine that returns early after this call yields an empty string with no heap block to
    // free.
    result.kind = TkString;
    result.text = const_cast<char*>("");
    result.heap_block = nullptr;
}

void WarnIfUnset(const EvalToken& token) {
    if (token.kind != TkVar)
        return;
    Variable& variable = *token.variable->Target();
    // Zero length alone is not enough, since a variable may have been assigned an empty string;
    // the attribute has to be set as well.
    if (variable.kind == KindOrdinary && variable.length == 0 && (variable.attributes & AttributeNeverAssigned))
        WarnUnsetVariable(variable);
}

// Adds no reference, so the object must be kept alive by other means while the token is in use.
EvalToken ObjectToken(IObject* object) {
    EvalToken token{};
    token.kind = TkObject;
    token.object = object;
    return token;
}

// Hands what `from` holds over to `to`, which may have a scratch buffer of its own.
void MoveResult(EvalToken& from, EvalToken& to) {
    if ((from.kind == TkString || from.kind == TkOperand)) {
        // The heap block changes owner here, so callers must not release `from` afterwards or they
        // would free the text `to` now holds.
        if (from.heap_block) {
            to.kind = TkString;
            to.text = from.text;
            to.heap_block = from.heap_block;
        } else {
            // Without a heap block the text may lie in the scratch buffer of `from`, a local array
            // of the calling routine, so the bare pointer is not passed on.
            SetResultText(to, from.text ? from.text : "");
        }
        return;
    }
    // Copying the whole token overwrites the scratch pointer of `to`; it is put back unless the
    // token now holds a number.
    char* scratch = to.scratch_buffer;
    to = from;
    to.heap_block = nullptr;
    if (to.kind != TkInteger && to.kind != TkFloat)
        to.scratch_buffer = scratch;
}

// Resolves the token as a member key first, so a key that resolves to a number never matches, and
// x.Base counts as x.base.
bool IsTextBase(const EvalToken& token) {
    FieldKey key;
    std::string text;
    ResolveKey(token, key, text);
    return key.kind == KeyKind::Text && AsciiEqualIgnoringCase(key.text, "base");
}

}  // namespace

ResultCode AccessMember(EvalToken& result, int mode, EvalToken* parameters[], int count) {
    EvalToken& target = *parameters[0];
    if (IObject* object = TokenObject(target)) {
        // Script code run by the member may empty the variable the target came from.
        bool from_variable = target.kind == TkVar;
        // This reference keeps the object alive until Invoke has returned, even if the variable
        // gave up the last other one.
        if (from_variable)
            object->AddRef();
        ResultCode code = object->Invoke(result, target, mode, parameters + 1, count - 1);
        if (from_variable)
            object->Release();
        return code;
    }
    // A plain value has no members of its own, so the shared base gets the first chance. CondFalse
    // means it did not handle the access, and only then is x.base considered.
    ResultCode code =
        g_meta_object.Invoke(result, target, mode | InvokeViaBase | InvokeMeta, parameters + 1, count - 1);
    if (code != CondFalse)
        return code;
    int remaining = count - 1;
    // The value of a set counts as a parameter: x.base.y := v leaves base, y and v, which is 3.
    // Plain x.base := v leaves 2 and is not accepted here.
    bool names_base = ((mode == InvokeGet && remaining >= 1) || (mode == InvokeSet && remaining >= 3)) &&
                      IsTextBase(*parameters[1]);
    if (!names_base) {
        WarnIfUnset(target);
        return code;
    }
    // The shared base of all non-object values, reached as x.base.
    if (remaining > 1) {
        // Skips the target and the word base and repeats the access on the shared base itself:
        // x.base.y has remaining 2, so one key, y, is passed on.
        EvalToken meta = ObjectToken(&g_meta_object);
        return g_meta_object.Invoke(result, meta, mode, parameters + 2, remaining - 1);
    }
    SetResultObject(result, &g_meta_object);
    return Ok;
}

namespace {

void MemberAccessRoutine(EvalToken& result, EvalToken* parameters[], int count) {
    int mode = ModeOf(result);
    ClearResult(result);
    AccessMember(result, mode, parameters, count);
}

// The target and keys of a compound assignment lie on the stack just before the fetch's own
// parameters, left there for the member set that follows.
void MemberFetchRoutine(EvalToken& result, EvalToken* parameters[], int count) {
    // A single parameter gives the number of tokens to step back over; otherwise it is a target
    // and one key. For x.y.z += 1 the count is 3, so the get reads parameters[-3] to
    // parameters[-1].
    int target_and_keys = count == 1 ? static_cast<int>(TokenToInteger(*parameters[0])) : 2;
    ClearResult(result);
    if (target_and_keys < 1)
        return;
    AccessMember(result, InvokeGet, parameters - target_and_keys, target_and_keys);
}

void MemberIncrementRoutine(EvalToken& result, EvalToken* parameters[], int count) {
    auto kind = static_cast<TokenKind>(ModeOf(result));
    ClearResult(result);
    char scratch[ResultScratchSize];
    // The old value gets a token and buffer of its own, so `result` stays an empty string if the
    // member turns out not to be a number.
    EvalToken old_value = EmptyResult(scratch);
    AccessMember(old_value, InvokeGet, parameters, count);
    NumberType type = NotNumber;
    switch (old_value.kind) {
    case TkInteger: type = IntegerNumber; break;
    case TkFloat: type = FloatNumber; break;
    case TkOperand:
    case TkVar: type = TokenNumberType(old_value); break;
    default: break;
    }
    if (type == NotNumber) {
        ReleaseResult(old_value);
        return;
    }
    bool increment = kind == TkPreIncrement || kind == TkPostIncrement;
    EvalToken old_number, new_number;
    if (type == IntegerNumber) {
        // The addition is done unsigned, so the largest 64-bit integer wraps to the smallest
        // instead of overflowing a signed type, which would be undefined.
        int64_t old_integer = TokenToInteger(old_value);
        old_number = IntegerToken(old_integer);
        new_number = IntegerToken(
            static_cast<int64_t>(static_cast<uint64_t>(old_integer) + (increment ? 1 : static_cast<uint64_t>(-1))));
    } else {
        double old_float = TokenToFloat(old_value);
        old_number = FloatToken(old_float);
        new_number = FloatToken(old_float + (increment ? 1.0 : -1.0));
    }
    // Released only now, because the number was still being read from it above.
    ReleaseResult(old_value);

    // The set needs the new value after the keys. The list is copied because the caller's array
    // has no slot known to be free at its end; new_number must outlive the call.
    std::vector<EvalToken*> set_parameters(parameters, parameters + count);
    set_parameters.push_back(&new_number);
    char set_scratch[ResultScratchSize];
    EvalToken set_result = EmptyResult(set_scratch);
    AccessMember(set_result, InvokeSet, set_parameters.data(), count + 1);
    // The prefix forms return what the set produced, which a setter may have changed; the postfix
    // forms drop that and return the old number.
    if (kind == TkPreIncrement || kind == TkPreDecrement) {
        MoveResult(set_result, result);
        return;
    }
    ReleaseResult(set_result);
    result.kind = old_number.kind;
    result.int_value = old_number.int_value;
}

void NewRoutine(EvalToken& result, EvalToken* parameters[], int count) {
    ClearResult(result);
    IObject* class_object = TokenObject(*parameters[0]);
    if (!class_object) {
        WarnIfUnset(*parameters[0]);
        return;
    }
    Object* instance = Object::Create();
    if (!instance)
        return;
    // The first reference belongs to the instance's base field, the second to held_class, which
    // gives it back on each return below.
    instance->base = class_object;
    class_object->AddRef();
    // The class may be released by the constructor (its variable reassigned).
    class_object->AddRef();
    struct Held {
        IObject* object;
        ~Held() { object->Release(); }
    } held_class{class_object};

    EvalToken this_token = ObjectToken(instance);
    EvalToken* class_token = parameters[0];
    EvalToken init_name = StringToken("__Init");
    // The method name borrows the class's slot, so the arguments behind it need no copying. For
    // new C(1, 2) the list C, 1, 2 becomes __New, 1, 2. __Init gets the name alone, hence its
    // count of 1.
    parameters[0] = &init_name;
    char scratch[ResultScratchSize];
    EvalToken step_result = EmptyResult(scratch);
    ResultCode code = class_object->Invoke(step_result, this_token, InvokeCall | InvokeViaBase, parameters, 1);
    // The scratch buffer is passed along because the same token receives the result of __New.
    ReleaseResult(step_result, scratch);
    if (code == Fail) {
        parameters[0] = class_token;
        instance->Release();
        return;
    }
    EvalToken new_name = StringToken("__New");
    parameters[0] = &new_name;
    code = class_object->Invoke(step_result, this_token, InvokeCall | InvokeViaBase, parameters, count);
    // The caller's array is put back as it was before any return that follows.
    parameters[0] = class_token;
    if (code == Returned) {
        // What __New returned replaces the object (which may be among what it returned).
        MoveResult(step_result, result);
        instance->Release();
        return;
    }
    ReleaseResult(step_result);
    SetResultObject(result, instance);
}

}  // namespace

void RegisterOperatorRoutines() {
    OperatorRoutines routines;
    routines.member_access = MemberAccessRoutine;
    routines.member_fetch = MemberFetchRoutine;
    routines.new_object = NewRoutine;
    routines.member_increment = MemberIncrementRoutine;
    SetOperatorRoutines(routines);
}
