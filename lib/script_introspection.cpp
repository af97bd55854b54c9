// IsLabel, IsFunc and IsByRef.
#include "lib/script_introspection.h"

#include "exec/eval_token.h"
#include "exec/eval_value.h"
#include "lib/builtin_function_table.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// IsLabel(name): 1 when the script has a label of that name (ignoring case), else 0.
void IsLabelFunction(EvalToken& result, EvalToken* parameters[], int) {
    char number_buffer[NumberBufferSize];
    const char* name = TokenToText(*parameters[0], number_buffer);
    result = IntegerToken(*name && g_script.LookupLabel(name) ? 1 : 0);
}

// IsFunc(name or function object): the function's minimum parameter count plus one, so that
// a function that needs no parameters still reads as true; 0 when there is no such function.
void IsFuncFunction(EvalToken& result, EvalToken* parameters[], int) {
    if (IObject* object = TokenObject(*parameters[0])) {
        // Func(name) hands out the function itself as its object; no other object is one.
        auto* function = dynamic_cast<Func*>(object);
        result = IntegerToken(function ? function->minimum_parameters + 1 : 0);
        return;
    }
    char number_buffer[NumberBufferSize];
    const char* name = TokenToText(*parameters[0], number_buffer);
    Func* function = *name ? LookupFunction(name) : nullptr;
    result = IntegerToken(function ? function->minimum_parameters + 1 : 0);
}

// IsByRef(variable): 1 when the variable is a ByRef parameter bound to a caller's variable;
// an argument that is no variable gives an empty result.
void IsByRefFunction(EvalToken& result, EvalToken* parameters[], int) {
    if (parameters[0]->kind != TkVar) {
        result = StringToken("");
        return;
    }
    result = IntegerToken(parameters[0]->variable->kind == KindAlias ? 1 : 0);
}

constexpr BuiltInFunctionRow IntrospectionFunctionRows[] = {
    {"IsLabel", 1, 1, IsLabelFunction},
    {"IsFunc", 1, 1, IsFuncFunction},
    {"IsByRef", 1, 1, IsByRefFunction},
};

}  // namespace

const BuiltInFunctionTable IntrospectionFunctionTable = IntrospectionFunctionRows;
