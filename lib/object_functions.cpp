// Object(), Array(), IsObject(), Func() and the Obj functions.
#include "lib/object_functions.h"

#include <cstring>
#include <string>

#include "exec/eval_value.h"
#include "exec/exceptions.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "lib/builtin_function_table.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "loader/function.h"
#include "objects/object.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"

namespace {

// The result token of a routine arrives as TkInteger carrying the function's name; routines
// that may produce nothing start from the empty string.
const char* TakeName(EvalToken& result) {
    const char* name = result.function_name;
    result.kind = TkString;
    result.text = const_cast<char*>("");
    return name;
}

// The lowest addresses never hold an object; a number below this is not taken for one.
constexpr int64_t LowestObjectAddress = 1024;
constexpr int64_t LowestCountedAddress = 4096;

void ObjectFunction(EvalToken& result, EvalToken* parameters[], int count) {
    TakeName(result);
    if (count == 1) {
        if (IObject* object = TokenObject(*parameters[0])) {
            object->AddRef();
            SetResultObject(result, object);
            return;
        }
        int64_t address = TokenToInteger(*parameters[0]);
        if (address < LowestObjectAddress)
            return;
        auto* object = reinterpret_cast<IObject*>(static_cast<uintptr_t>(address));
        object->AddRef();
        SetResultObject(result, object);
        return;
    }
    if (count % 2)
        return;
    Object* object = Object::Create();
    if (!object)
        return;
    EvalToken this_token{};
    this_token.kind = TkObject;
    this_token.object = object;
    for (int i = 0; i < count; i += 2) {
        char scratch[ResultScratchSize];
        EvalToken pair_result = EmptyResult(scratch);
        object->Invoke(pair_result, this_token, InvokeSet, parameters + i, 2);
        ReleaseResult(pair_result);
    }
    SetResultObject(result, object);
}

void ArrayFunction(EvalToken& result, EvalToken* parameters[], int count) {
    TakeName(result);
    Object* object = Object::Create();
    if (!object)
        return;
    if (!object->InsertRun(0, 1, parameters, count)) {
        object->Release();
        return;
    }
    SetResultObject(result, object);
}

void IsObjectFunction(EvalToken& result, EvalToken* parameters[], int count) {
    bool all = true;
    for (int i = 0; i < count && all; ++i) {
        const EvalToken& token = *parameters[i];
        if (TokenObject(token))
            continue;
        all = false;
        if (token.kind == TkVar) {
            Variable& variable = *token.variable->Target();
            if (variable.kind == KindOrdinary && variable.length == 0 && (variable.attributes & AttributeNeverAssigned))
                WarnUnsetVariable(variable);
        }
    }
    SetResultInteger(result, all ? 1 : 0);
}

// ObjInsert, ObjRemove, ...: the method named by the rest of the function's name, on the
// object's own fields (no meta-functions, no base).
void ObjMethodFunction(EvalToken& result, EvalToken* parameters[], int count) {
    const char* name = TakeName(result);
    Object* object = TokenPlainObject(*parameters[0]);
    if (!object)
        return;
    CallBuiltInMethod(*object, name + 3, parameters + 1, count - 1, result);
}

void ObjAddRefOrRelease(EvalToken& result, EvalToken* parameters[], int) {
    const char* name = TakeName(result);
    int64_t address = TokenToInteger(*parameters[0]);
    if (address < LowestCountedAddress)
        return;
    auto* object = reinterpret_cast<IObject*>(static_cast<uintptr_t>(address));
    // ObjAddRef and ObjRelease differ at their fourth character.
    SetResultInteger(result, name[3] == 'A' || name[3] == 'a' ? object->AddRef() : object->Release());
}

// Func(name): the function of that name as an object, or the empty string.
void FuncFunction(EvalToken& result, EvalToken* parameters[], int) {
    TakeName(result);
    char number_buffer[NumberBufferSize];
    if (Func* function = LookupFunction(TokenToText(*parameters[0], number_buffer)))
        SetResultObject(result, function);
}

// Exception(Message [, What, Extra]): the object Throw takes, made as a run-time error's is.
// What defaults to the running function's name, else the running label's.
void ExceptionFunction(EvalToken& result, EvalToken* parameters[], int count) {
    TakeName(result);
    char message_buffer[NumberBufferSize], what_buffer[NumberBufferSize], extra_buffer[NumberBufferSize];
    std::string message = TokenToText(*parameters[0], message_buffer);
    std::string what;
    if (count > 1)
        what = TokenToText(*parameters[1], what_buffer);
    else if (g_current_function)
        what = g_current_function->name;
    else if (g_thread->current_label)
        what = g_thread->current_label->name;
    std::string extra = count > 2 ? TokenToText(*parameters[2], extra_buffer) : "";
    if (IObject* exception = MakeExceptionObject(message.c_str(), what.c_str(), extra.c_str(), g_script.current_line))
        SetResultObject(result, exception);
    else
        platform::ShowMessageBox(MessageText(Message::OutOfMemory), g_script.file_name,
                                 platform::MessageBoxOk | platform::MessageBoxSetForeground);
}

constexpr int Unlimited = UnlimitedParameters;

constexpr BuiltInFunctionRow ObjectFunctionRows[] = {
    {"IsObject", 1, Unlimited, IsObjectFunction},
    {"Object", 0, Unlimited, ObjectFunction},
    // ObjInsert's first parameter is the object itself, so it takes one more than the method.
    {"ObjInsert", 2, Unlimited + 1, ObjMethodFunction},
    {"ObjRemove", 1, 3, ObjMethodFunction},
    {"ObjMinIndex", 1, 1, ObjMethodFunction},
    {"ObjMaxIndex", 1, 1, ObjMethodFunction},
    {"ObjHasKey", 2, 2, ObjMethodFunction},
    {"ObjGetCapacity", 1, 2, ObjMethodFunction},
    {"ObjSetCapacity", 2, 3, ObjMethodFunction},
    {"ObjGetAddress", 2, 2, ObjMethodFunction},
    {"ObjNewEnum", 1, 1, ObjMethodFunction},
    {"ObjClone", 1, 1, ObjMethodFunction},
    {"ObjAddRef", 1, 1, ObjAddRefOrRelease},
    {"ObjRelease", 1, 1, ObjAddRefOrRelease},
    {"Array", 0, Unlimited, ArrayFunction},
    {"Func", 1, 1, FuncFunction},
    {"Exception", 1, 3, ExceptionFunction},
};

}  // namespace

const BuiltInFunctionTable ObjectFunctionTable = ObjectFunctionRows;
