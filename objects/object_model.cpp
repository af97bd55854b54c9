// What the object model installs when it starts: reference counting for variables and the
// evaluator, the arrays of variadic calls, the exception object, and the other parts'
// registrations.
#include "objects/object_model.h"

#include "exec/eval_value.h"
#include "exec/exceptions.h"
#include "exec/object_seam.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "objects/class_objects.h"
#include "objects/enumerator.h"
#include "objects/object.h"
#include "objects/object_operators.h"
#include "vars/variable.h"

namespace {

// The method calls are wrapped as free functions so that they can be registered as plain function
// pointers.
void AddRef(IObject* object) { object->AddRef(); }
void Release(IObject* object) { object->Release(); }

// The array must be an Object, since the cast is not checked; the same goes for GetArrayItem and
// for `rest` in MakeVariadicArray.
bool AppendItems(IObject* array, int current_count, int minimum, std::vector<EvalToken>& items) {
    return AppendArrayParams(static_cast<Object&>(*array), current_count, minimum, items);
}

bool GetArrayItem(IObject* array, int64_t index, EvalToken& item) {
    auto& object = static_cast<Object&>(*array);
    FieldKey key;
    // Only the number is set, which relies on a new FieldKey being an integer key.
    key.integer = static_cast<int32_t>(index);
    int position;
    Field* field = object.LocateField(key, &position);
    // A gap in the array is reported as false, and `item` keeps what it had.
    if (!field)
        return false;
    item = Object::ValueToken(*field);
    return true;
}

IObject* MakeVariadicArray(EvalToken* const leading[], int leading_count, IObject* rest, int rest_offset) {
    Object* array;
    if (rest) {
        // The caller's items that the formal parameters did not take, renumbered from 1.
        auto& source = static_cast<Object&>(*rest);
        // The offset is capped at the number of fields, so a call whose formal parameters took
        // everything gets an empty array.
        array = source.CloneFrom(rest_offset < source.field_count ? rest_offset : source.field_count);
        if (!array)
            return nullptr;
        // With items 1 to 5 and an offset of 2, the clone holds keys 3, 4, 5, which become 1, 2,
        // 3. Fields with other kinds of key are not renumbered.
        for (int i = 0; i < array->integer_key_end; ++i)
            array->fields[i].integer_key -= rest_offset;
    } else {
        array = Object::Create();
        if (!array)
            return nullptr;
    }
    // The leading values go in front from key 1, ahead of the items already there, so the
    // renumbering above must come first.
    if (!array->InsertRun(0, 1, leading, leading_count)) {
        array->Release();
        return nullptr;
    }
    return array;
}

// Overwrites the field if the name exists and otherwise inserts it at the place LocateField gave.
// False means that either step failed.
bool StoreValue(Object& object, const char* name, const EvalToken& value) {
    FieldKey key;
    key.kind = KeyKind::Text;
    key.text = name;
    int position;
    Field* field = object.LocateField(key, &position);
    if (!field)
        field = object.InsertField(position, key);
    return field && object.SetFieldValue(*field, value);
}

IObject* MakeExceptionObject(const char* what, const char* file, int64_t line_number, const char* message,
                             const char* extra) {
    Object* exception = Object::Create();
    if (!exception)
        return nullptr;
    // Stops at the first value that cannot be stored. An empty `extra` is left out altogether, so
    // the object then has no "Extra" field.
    bool stored = StoreValue(*exception, "Message", StringToken(message)) &&
                  StoreValue(*exception, "What", StringToken(what)) &&
                  StoreValue(*exception, "File", StringToken(file)) &&
                  StoreValue(*exception, "Line", IntegerToken(line_number)) &&
                  (!*extra || StoreValue(*exception, "Extra", StringToken(extra)));
    if (!stored) {
        // A half-filled exception is never handed out: the caller gets a complete object, which it
        // then owns, or null.
        exception->Release();
        return nullptr;
    }
    return exception;
}

// Variables of other kinds and those without an object are left alone. Emptying the variable is
// what gives up its reference.
void ReleaseObjectIn(Variable* variable) {
    if (variable->kind == KindOrdinary && (variable->attributes & AttributeObject))
        variable->AssignEmpty(FreeBuffer::Never);
}

}  // namespace

// Covers the script's variables first and then those of each function. Both keep theirs in two
// arrays, the main one and an overflow one, and leaving out either would leave objects referenced.
void ReleaseObjectsOfVariables() {
    for (int i = 0; i < g_script.variable_count; ++i)
        ReleaseObjectIn(g_script.variables[i]);
    for (int i = 0; i < g_script.overflow_variable_count; ++i)
        ReleaseObjectIn(g_script.overflow_variables[i]);
    for (int f = 0; f < g_script.function_count; ++f) {
        const Func& function = *g_script.functions[f];
        for (int i = 0; i < function.variable_count; ++i)
            ReleaseObjectIn(function.variables[i]);
        for (int i = 0; i < function.overflow_variable_count; ++i)
            ReleaseObjectIn(function.overflow_variables[i]);
    }
}

void RegisterObjectModel() {
    ObjectServices services;
    services.add_ref = AddRef;
    services.release = Release;
    services.is_plain_object = IsPlainObject;
    services.append_array_params = AppendItems;
    services.get_array_item = GetArrayItem;
    services.make_variadic_array = MakeVariadicArray;
    SetObjectServices(services);
    SetExceptionObjectFactory(MakeExceptionObject);
    RegisterOperatorRoutines();
    RegisterEnumerationRoutines();
    RegisterClassObjectRoutines();
}
