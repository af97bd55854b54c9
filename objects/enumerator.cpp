// The enumerator protocol (EnumBase), the field enumerator of Object, and the For loop's
// calls of _NewEnum and Next.
#include "objects/enumerator.h"

#include "exec/eval_value.h"
#include "exec/loops.h"
#include "loader/ascii_text.h"
#include "vars/variable.h"

// Answers both enum.Next(k, v) and a plain get with the variables as parameters: once "Next" is
// dropped from a call, the two forms share the same code. A set, or a call of another name, gives
// CondFalse, so the caller sees it as unhandled. Parameters after the second are ignored.
ResultCode EnumBase::Invoke(EvalToken& result, EvalToken&, int flags, EvalToken* parameters[], int parameter_count) {
    int mode = InvokeMode(flags);
    if (mode == InvokeSet)
        return CondFalse;
    if (mode == InvokeCall) {
        char number_buffer[NumberBufferSize];
        if (parameter_count < 1 || !AsciiEqualIgnoringCase(TokenToText(*parameters[0], number_buffer), "Next"))
            return CondFalse;
        ++parameters;
        --parameter_count;
    }
    Variable* outputs[2] = {nullptr, nullptr};
    for (int i = 0; i < 2 && i < parameter_count; ++i) {
        // An output that is not a variable ends the request before Next runs, so the enumeration
        // does not advance and the result keeps its empty string.
        if (parameters[i]->kind != TkVar)
            return Ok;
        outputs[i] = parameters[i]->variable;
    }
    SetResultInteger(result, Next(outputs[0], outputs[1]));
    return Ok;
}

int Enumerator::Next(Variable* key, Variable* value) {
    // Positions count in the order of keys.
    object.SortTextKeys();
    if (++position >= object.field_count)
        return 0;
    if (key) {
        const Field& field = object.fields[position];
        if (position < object.integer_key_end) {
            (void)key->Assign(static_cast<int64_t>(field.integer_key));
        } else if (position < object.object_key_end) {
            field.object_key->AddRef();
            (void)key->Assign(field.object_key);
        } else {
            (void)key->Assign(field.text_key);
        }
    }
    // Assigning the key may have released an object whose __Delete changed this one.
    object.SortTextKeys();
    if (value && position < object.field_count)
        (void)AssignValue(*value, Object::ValueToken(object.fields[position]));
    return 1;
}

namespace {

// The reference held by a returned object passes to the caller. Null with `result` still Ok means
// the call did not fail but gave no object; only Fail, ThreadExit and Fatal are passed on.
IObject* NewEnum(IObject* object, ResultCode& result) {
    result = Ok;
    char scratch[ResultScratchSize];
    EvalToken value = EmptyResult(scratch);
    EvalToken target{};
    target.kind = TkObject;
    target.object = object;
    EvalToken name = StringToken("_NewEnum");
    EvalToken* parameters[] = {&name};
    ResultCode code = object->Invoke(value, target, InvokeCall, parameters, 1);
    if (code == Fail || code == ThreadExit || code == Fatal)
        result = code;
    if (value.kind == TkObject)
        return value.object;
    ReleaseResult(value);
    return nullptr;
}

bool Next(IObject* enumerator, Variable* key, Variable* value, ResultCode& result) {
    result = Ok;
    char scratch[ResultScratchSize];
    EvalToken returned = EmptyResult(scratch);
    EvalToken target{};
    target.kind = TkObject;
    target.object = enumerator;
    EvalToken name = StringToken("Next");
    EvalToken key_token = VariableToken(key);
    EvalToken value_token = VariableToken(value);
    EvalToken* parameters[] = {&name, &key_token, &value_token};
    // The name always counts, so the count is 1, 2 or 3. A value without a key gives 1 and is not
    // passed.
    int count = !key ? 1 : value ? 3 : 2;
    ResultCode code = enumerator->Invoke(returned, target, InvokeCall, parameters, count);
    if (code == Fail || code == ThreadExit || code == Fatal)
        result = code;
    // A returned text counts as the script wrote it: "0" is false.
    bool more = returned.kind == TkString ? TokenIsTrue(OperandToken(returned.text)) : TokenIsTrue(returned);
    // Released only after the truth test, because the text may lie in the block freed here.
    ReleaseResult(returned);
    return more;
}

}  // namespace

void RegisterEnumerationRoutines() {
    EnumerationRoutines routines;
    routines.new_enum = NewEnum;
    routines.next = Next;
    SetEnumerationRoutines(routines);
}
