// Calling functions: built-in routines with their result token, and user functions with the
// full calling protocol (variadic calls, saving the locals of a running function, binding
// parameters and defaults, ByRef aliases, variadic parameters, running the body), and the
// Return channel.
#include "exec/function_call.h"

#include <cstring>
#include <new>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/execution_engine.h"
#include "exec/messages.h"
#include "exec/object_seam.h"
#include "exec/stack_guard.h"
#include "exec/thread_state.h"
#include "exec/error_reporting.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/number_format.h"
#include "vars/variable.h"

EvalToken* g_function_result = nullptr;

// A local of an activation set aside while a recursive call runs. A small buffer from the
// load-time arena stays with the variable (the arena never takes memory back, so handing
// out a new one per activation would only pile up abandoned buffers); its text is kept here.
struct FunctionCallState::SavedLocal {
    Variable* variable;
    Variable saved;
    char arena_text[64];
    // Every field is written when a local is saved: making room for one writes nothing.
    SavedLocal() {}  // (a defaulted constructor would zero it first)
};

FunctionCallState::FunctionCallState() = default;
FunctionCallState::~FunctionCallState() = default;

namespace {

// The backups of every running activation set aside, innermost last. Kept between calls, so
// that a recursive function does not allocate a backup per call.
std::vector<FunctionCallState::SavedLocal> g_saved_locals;

// The largest buffer the variable layer takes from the arena.
constexpr uint32_t LargestArenaBuffer = 64;

bool IsStatic(const Variable& variable) { return (variable.scope & ScopeStatic) != 0; }

template <typename Visit>
void ForEachLocal(Func& function, Visit visit) {
    for (int i = 0; i < function.variable_count; ++i)
        visit(*function.variables[i]);
    for (int i = 0; i < function.overflow_variable_count; ++i)
        visit(*function.overflow_variables[i]);
}

// A ByRef parameter bound to a caller's variable becomes an ordinary (empty) local again.
void MakeOrdinary(Variable& variable) {
    if (variable.kind != KindAlias)
        return;
    variable.kind = KindOrdinary;
    variable.length = 0;
    if (variable.memory_kind != MemoryNone)
        variable.contents[0] = '\0';
}

void MakeAlias(Variable& parameter, Variable& target) {
    MakeOrdinary(parameter);
    parameter.AssignEmpty();
    parameter.kind = KindAlias;
    parameter.alias_target = &target;
}

// A value that does not depend on any variable, for a parameter of a recursive call: the
// locals it might name are about to be set aside.
void ConvertToValue(EvalToken& token, FunctionCallState& state) {
    Variable& variable = *token.variable->Target();
    if (variable.attributes & AttributeObject) {
        AddObjectReference(variable.value.object);
        token = EvalToken{};
        token.kind = TkObject;
        token.object = variable.value.object;
        return;
    }
    if (variable.kind == KindOrdinary && (variable.attributes & AttributeTextOutOfDate)) {
        token = variable.attributes & AttributeIntegerValid ? IntegerToken(variable.value.integer)
                                                            : FloatToken(variable.value.number);
        return;
    }
    size_t length = variable.GetText(nullptr);
    std::unique_ptr<char[]> text(new (std::nothrow) char[length + 1]);
    if (!text) {
        token = StringToken("");
        return;
    }
    variable.GetText(text.get());
    token = OperandToken(text.get());
    state.parameter_texts.push_back(std::move(text));
}

// How much of a small arena buffer holds the local's text: a number whose text is out of date
// has none worth keeping (it is written again before it is read), an alias's own buffer is
// kept whole.
size_t ArenaTextBytes(const Variable& variable) {
    size_t bytes = variable.capacity < LargestArenaBuffer ? variable.capacity : LargestArenaBuffer;
    if (variable.kind == KindAlias)
        return bytes;
    if (variable.attributes & AttributeTextOutOfDate)
        return 1;
    return variable.length + 1 < bytes ? variable.length + 1 : bytes;
}

void CopyArenaText(char* to, const char* from, size_t bytes) {
    if (bytes == 1)
        *to = *from;
    else
        memcpy(to, from, bytes);
}

bool TryBackupLocals(Func& function, FunctionCallState& state) {
    int count = 0;
    ForEachLocal(function, [&](Variable& variable) { count += !IsStatic(variable); });
    size_t base = g_saved_locals.size();
    try {
        g_saved_locals.resize(base + static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    state.has_backup = true;
    state.backup_base = base;
    state.backup_count = count;
    size_t index = base;
    ForEachLocal(function, [&](Variable& variable) {
        if (IsStatic(variable))
            return;
        FunctionCallState::SavedLocal& saved = g_saved_locals[index++];
        saved.variable = &variable;
        saved.saved = variable;
        if (variable.memory_kind == MemoryArena) {
            CopyArenaText(saved.arena_text, variable.contents, ArenaTextBytes(variable));
            variable.contents[0] = '\0';
        } else {
            // The heap buffer (and an object held) now belong to the backup.
            variable.contents = g_empty_string;
            variable.capacity = 0;
            variable.memory_kind = MemoryNone;
        }
        variable.kind = KindOrdinary;
        variable.length = 0;
        variable.value.integer = 0;
        variable.attributes = AttributeNeverAssigned;
    });
    return true;
}

void RestoreLocals(FunctionCallState& state) {
    for (int i = 0; i < state.backup_count; ++i) {
        FunctionCallState::SavedLocal& saved = g_saved_locals[state.backup_base + static_cast<size_t>(i)];
        Variable& variable = *saved.variable;
        // The finished activation's locals were emptied; only a small arena buffer is left.
        char* arena_buffer = variable.memory_kind == MemoryArena ? variable.contents : nullptr;
        uint32_t arena_capacity = variable.capacity;
        variable = saved.saved;
        if (variable.memory_kind == MemoryArena) {
            CopyArenaText(variable.contents, saved.arena_text, ArenaTextBytes(variable));
        } else if (variable.memory_kind == MemoryNone && arena_buffer) {
            variable.contents = arena_buffer;
            variable.capacity = arena_capacity;
            variable.memory_kind = MemoryArena;
            variable.contents[0] = '\0';
        }
    }
    g_saved_locals.resize(state.backup_base);
    state.has_backup = false;
    state.backup_count = 0;
}

bool AssignDefault(Variable& variable, const FuncParameter& parameter, ResultCode& code) {
    ResultCode assigned;
    switch (parameter.default_kind) {
    case DefaultString: assigned = variable.Assign(parameter.default_value.text); break;
    case DefaultInteger: assigned = variable.Assign(parameter.default_value.integer); break;
    case DefaultFloat: assigned = variable.Assign(parameter.default_value.number); break;
    default: code = Ok; return false;  // a required parameter that was not supplied
    }
    if (assigned != Ok) {
        code = Fail;
        return false;
    }
    return true;
}

// The array of a variadic call, when it is one: anything else passed with "*" is dropped.
IObject* SpreadArray(const EvalToken& token) {
    IObject* object = TokenObject(token);
    if (!object || !g_object_services.is_plain_object || !g_object_services.is_plain_object(object))
        return nullptr;
    return object;
}

bool CallBuiltIn(Func& function, EvalToken& result, ResultCode& code, EvalToken* parameters[], int count, CallKind kind) {
    result.kind = TkInteger;
    result.function_name = function.name;
    result.heap_block = nullptr;
    if (!function.routine) {
        code = ReportError(g_script.current_line, Message::FunctionNotAvailable, Severity::Error,
                           IsOperatorFunction(&function) ? nullptr : function.name);
        return false;
    }
    std::vector<EvalToken> items;
    std::vector<EvalToken*> spread;
    if (kind == CallKind::Variadic && count > 0) {
        IObject* array = SpreadArray(*parameters[--count]);
        if (array) {
            if (!g_object_services.append_array_params ||
                !g_object_services.append_array_params(array, count, function.minimum_parameters, items))
                return false;  // code stays Ok: the expression yields the empty string
            spread.assign(parameters, parameters + count);
            for (EvalToken& item : items)
                spread.push_back(&item);
            parameters = spread.data();
            count = static_cast<int>(spread.size());
        }
    }
    // Only a dynamic or variadic call can get here with a count the function does not take.
    if (count < function.minimum_parameters)
        return false;
    if (count > function.parameter_count)
        count = function.parameter_count;
    function.routine(result, parameters, count);
    if (ExceptionIsPending()) {
        if (result.kind == TkObject)
            ReleaseObjectReference(result.object);
        else if ((result.kind == TkString || result.kind == TkOperand) && result.heap_block)
            free(result.heap_block);
        result = StringToken("");
        code = Fail;
        return false;
    }
    return true;
}

bool BindParameters(Func& function, EvalToken* parameters[], int count, IObject* rest, const EvalToken* native_rest,
                    ResultCode& code) {
    int formal_count = function.parameter_count;
    // Formal parameters not supplied: the caller's array first, then the defaults.
    for (int j = count; j < formal_count; ++j) {
        const FuncParameter& parameter = function.parameters[j];
        Variable& variable = *parameter.variable;
        MakeOrdinary(variable);
        EvalToken item;
        if (rest && g_object_services.get_array_item && g_object_services.get_array_item(rest, j - count + 1, item)) {
            if (AssignValue(variable, item) != Ok) {
                code = Fail;
                return false;
            }
        } else if (!AssignDefault(variable, parameter, code)) {
            return false;
        }
    }
    for (int j = 0; j < count && j < formal_count; ++j) {
        const FuncParameter& parameter = function.parameters[j];
        Variable& variable = *parameter.variable;
        EvalToken& token = *parameters[j];
        if (parameter.is_by_ref && token.kind == TkVar) {
            Variable* target = token.variable->Target();
            if (target != &variable)  // a variable passed to itself stays as it is
                MakeAlias(variable, *target);
            continue;
        }
        MakeOrdinary(variable);
        if (AssignValue(variable, token) != Ok) {
            code = Fail;
            return false;
        }
    }
    if (function.is_variadic && function.parameters) {
        // The last parameter collects what the formal ones did not take, then the rest of the
        // caller's array.
        Variable& collector = *function.parameters[formal_count].variable;
        if (native_rest) {
            MakeOrdinary(collector);
            if (AssignValue(collector, *native_rest) != Ok) {
                code = Fail;
                return false;
            }
            return true;
        }
        int extra = count > formal_count ? count - formal_count : 0;
        int used = count < formal_count ? formal_count - count : 0;
        IObject* array = g_object_services.make_variadic_array
                             ? g_object_services.make_variadic_array(parameters + formal_count, extra, rest, used)
                             : nullptr;
        if (array) {
            if (collector.Assign(array) != Ok) {
                code = Fail;
                return false;
            }
        } else {
            collector.AssignEmpty();
        }
    }
    return true;
}

}  // namespace

bool CallFunction(Func& function, EvalToken& result, ResultCode& code, EvalToken* parameters[], int count, CallKind kind,
                  FunctionCallState& state) {
    code = Ok;
    if (function.is_built_in)
        return CallBuiltIn(function, result, code, parameters, count, kind);

    SetTextToken(result, TkString, "");
    if (NativeStackIsLow()) {
        code = ReportError(g_script.current_line, Message::RecursionTooDeep, Severity::RunTimeError, function.name);
        return false;
    }
    IObject* rest = nullptr;
    if (kind == CallKind::Variadic && count > 0)
        rest = SpreadArray(*parameters[--count]);
    const EvalToken* native_rest = nullptr;
    if (kind == CallKind::NativeCallback && function.is_variadic && count > 0)
        native_rest = parameters[--count];
    // The array stays alive through the call even if the body replaces what held it.
    if (rest)
        AddObjectReference(rest);
    struct RestRelease {
        IObject* object;
        ~RestRelease() {
            if (object)
                ReleaseObjectReference(object);
        }
    } rest_release{rest};

    if (function.running_instances > 0) {
        // Recursion, or another pseudo-thread inside the function: the running activation's
        // locals are set aside, after the values passed from them are taken. A variable
        // passed ByRef is resolved to the one it stands for first: once set aside, a ByRef
        // parameter of the running activation is no longer bound to its caller's variable.
        for (int j = 0; j < count && j < function.parameter_count; ++j) {
            if (parameters[j]->kind != TkVar)
                continue;
            if (function.parameters[j].is_by_ref)
                parameters[j]->variable = parameters[j]->variable->Target();
            else
                ConvertToValue(*parameters[j], state);
        }
        if (!TryBackupLocals(function, state)) {
            code = ReportError(g_script.current_line, Message::OutOfMemory, Severity::RunTimeError, function.name);
            return false;
        }
    }
    state.function = &function;
    if (!BindParameters(function, parameters, count, rest, native_rest, code))
        return false;

    EvalToken* saved_result = g_function_result;
    Func* saved_function = g_current_function;
    g_function_result = &result;
    g_current_function = &function;
    ++function.running_instances;
    ResultCode body = RunLines(function.body, ExecMode::UntilBlockEnd);
    --function.running_instances;
    g_current_function = saved_function;
    g_function_result = saved_result;
    code = body;  // the invoke protocol tells a Return from running off the end
    return body != Fail && body != ThreadExit && body != Fatal;
}

void FinishFunctionCall(FunctionCallState& state) {
    Func* function = state.function;
    if (!function)
        return;
    bool restoring = state.has_backup;
    ForEachLocal(*function, [&](Variable& variable) {
        if (IsStatic(variable))
            return;
        MakeOrdinary(variable);
        // Before a restore every heap buffer goes: the saved activation brings its own.
        variable.AssignEmpty(restoring ? FreeBuffer::Always : FreeBuffer::IfLarge, MarkNeverAssigned::Yes);
    });
    if (restoring)
        RestoreLocals(state);
    state.parameter_texts.clear();
    state.function = nullptr;
}

bool TryReturnCachedNumber(Line& line, EvalToken& result) {
    bool still_empty = (result.kind == TkString || result.kind == TkOperand) && result.text && !*result.text;
    if (!still_empty || line.arg_count != 1 || g_integer_format_changed || g_float_format_changed)
        return false;
    Variable* single = SingleReferenceOf(line.args[0]);
    if (!single || single->kind != KindOrdinary)
        return false;
    uint8_t attributes = single->attributes;
    if (!(attributes & AttributeTextOutOfDate) || (attributes & AttributeObject))
        return false;
    if (attributes & AttributeIntegerValid)
        SetIntegerToken(result, single->value.integer);
    else
        SetFloatToken(result, single->value.number);
    return true;
}

void DeliverReturnValue(Line& line, EvalToken& result, const char* expanded) {
    bool still_empty = (result.kind == TkString || result.kind == TkOperand) && result.text && !*result.text;
    if (!still_empty || line.arg_count == 0)
        return;
    if (Variable* single = SingleReferenceOf(line.args[0])) {
        Variable& variable = *single->Target();
        if (variable.kind == KindOrdinary) {
            if (variable.attributes & AttributeObject) {
                AddObjectReference(variable.value.object);
                result = EvalToken{};
                result.kind = TkObject;
                result.object = variable.value.object;
                return;
            }
            // A number stays a number. Reading the variable has usually written its text by now;
            // an integer whose text prints back the same (no blanks, no leading 0 or +) is still
            // handed out as the integer, as copying a variable does.
            const char* text = variable.contents;
            bool text_is_exact = variable.length && text[0] != ' ' && text[0] != '\t' && text[0] != '0' &&
                                 text[0] != '+' && text[variable.length - 1] != ' ' && text[variable.length - 1] != '\t';
            if ((variable.attributes & AttributeIntegerValid) &&
                ((variable.attributes & AttributeTextOutOfDate) || text_is_exact)) {
                result = IntegerToken(variable.value.integer);
                return;
            }
            if ((variable.attributes & AttributeDoubleValid) && (variable.attributes & AttributeTextOutOfDate)) {
                result = FloatToken(variable.value.number);
                return;
            }
        }
    }
    result = OperandToken(expanded ? expanded : "");
}
