// Functions as script objects: the Func members (calling, IsOptional, IsByRef, Name and the
// parameter counts) and the call of a function from the invoke protocol.
#include "objects/func_object.h"

#include <cstring>

#include "exec/eval_value.h"
#include "exec/function_call.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "objects/object_base.h"

ResultCode InvokeFunc(Func& function, EvalToken* parameters[], int count, EvalToken& result) {
    if (count < function.minimum_parameters)
        return Fail;
    // A number result overlays the scratch pointer on 32-bit builds: keep it for the copy.
    char* scratch = result.scratch_buffer;
    FunctionCallState state;
    ResultCode code = Ok;
    bool called = CallFunction(function, result, code, parameters, count, CallKind::Plain, state);
    if (function.is_built_in) {
        // A built-in routine's text is in our scratch buffer or a heap block handed to us.
        if (!called) {
            ReleaseResult(result, scratch);
            return code == Ok ? Fail : code;
        }
        return Ok;
    }
    if (called && (result.kind == TkString || result.kind == TkOperand)) {
        // The text may live in the function's locals, which are cleared next.
        const char* text = result.text ? result.text : "";
        size_t length = strlen(text);
        EvalToken copy = EmptyResult(scratch);
        SetResultText(copy, text, length);
        result = copy;
    } else if (!called) {
        if (result.kind == TkObject)
            result.object->Release();
        result = EmptyResult(scratch);
    }
    FinishFunctionCall(state);
    if (!called)
        return code == Ok ? Fail : code;
    return code == Returned ? Returned : Ok;
}

namespace {

bool NameIs(const EvalToken& token, const char* name) {
    char number_buffer[NumberBufferSize];
    return AsciiEqualIgnoringCase(TokenToText(token, number_buffer), name);
}

bool HasOptionalParameter(const Func& function) {
    return function.minimum_parameters < function.parameter_count || function.is_variadic;
}

// Whether parameter n (1-based) is outside what the function declares; a variadic function
// takes any n.
bool IsOutOfRange(const Func& function, int64_t n) {
    return n < 1 || (n > function.parameter_count && !function.is_variadic);
}

}  // namespace

ResultCode Func::Invoke(EvalToken& result, EvalToken&, int flags, EvalToken* arguments[], int count) {
    int mode = InvokeMode(flags);
    if (mode == InvokeCall) {
        if (flags & InvokeAsMethod)
            return InvokeFunc(*this, arguments, count, result);
        if (count < 1)
            return CondFalse;
        const EvalToken& method = *arguments[0];
        bool has_n = count >= 2;
        int64_t n = has_n ? TokenToInteger(*arguments[1]) : 0;
        if (NameIs(method, "IsOptional") && count <= 2) {
            if (!has_n)
                SetResultInteger(result, HasOptionalParameter(*this) ? 1 : 0);
            else if (!IsOutOfRange(*this, n))
                SetResultInteger(result, n > minimum_parameters ? 1 : 0);
            return Ok;
        }
        if (NameIs(method, "IsByRef") && count <= 2 && !is_built_in) {
            if (!has_n) {
                bool any = false;
                for (int i = 0; i < parameter_count; ++i)
                    any = any || parameters[i].is_by_ref;
                SetResultInteger(result, any ? 1 : 0);
            } else if (!IsOutOfRange(*this, n)) {
                bool by_ref = n <= parameter_count && parameters[n - 1].is_by_ref;
                SetResultInteger(result, by_ref ? 1 : 0);
            }
            return Ok;
        }
        char number_buffer[NumberBufferSize];
        if (*TokenToText(method, number_buffer))
            return CondFalse;
        return InvokeFunc(*this, arguments + 1, count - 1, result);
    }
    if (mode != InvokeGet || count != 1)
        return CondFalse;
    const EvalToken& property = *arguments[0];
    if (NameIs(property, "Name"))
        SetResultText(result, name);
    else if (NameIs(property, "MinParams"))
        SetResultInteger(result, minimum_parameters);
    else if (NameIs(property, "MaxParams"))
        SetResultInteger(result, parameter_count);
    else if (NameIs(property, "IsBuiltIn"))
        SetResultInteger(result, is_built_in);
    else if (NameIs(property, "IsVariadic"))
        SetResultInteger(result, is_variadic);
    else
        return CondFalse;
    return Ok;
}
