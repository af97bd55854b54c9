// Class objects made for the loader's class definitions, and their lookup by dotted path.
#include "objects/class_objects.h"

#include <cstring>
#include <string>

#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "loader/class_definition.h"
#include "loader/function.h"
#include "objects/object.h"
#include "vars/variable.h"

namespace {

ResultCode OutOfMemory() { return ReportLoadError(Message::OutOfMemory); }

// Creates or finds the field `name` of `object` and stores `value` in it. False when memory
// runs out.
bool StoreField(Object& object, const char* name, const EvalToken& value) {
    FieldKey key;
    key.kind = KeyKind::Text;
    key.text = name;
    int position;
    // On a miss, `position` is where the key belongs, and InsertField relies on it, so the
    // object's fields must not change between the two calls.
    Field* field = object.LocateField(key, &position);
    if (!field)
        field = object.InsertField(position, key);
    return field && object.SetFieldValue(*field, value);
}

// Only wraps the pointer; no reference is added here.
EvalToken ObjectValue(IObject* object) {
    EvalToken token{};
    token.kind = TkObject;
    token.object = object;
    return token;
}

// Returns the new object with its birth reference, which the caller must give back through the
// release routine, or null on failure. An outer class must already have its object, because a
// nested class is stored there as a field under its own name, while a top-level one goes into its
// variable.
Object* CreateClassObject(const ClassDefinition& definition) {
    Object* class_object = Object::Create();
    if (!class_object) {
        OutOfMemory();
        return nullptr;
    }
    if (!StoreField(*class_object, "__Class", StringToken(definition.path))) {
        class_object->Release();
        OutOfMemory();
        return nullptr;
    }
    // The base link holds a counted reference of its own. A base without an object leaves the link
    // unset.
    if (definition.base && definition.base->object) {
        class_object->base = definition.base->object;
        class_object->base->AddRef();
    }
    // The class stack keeps the reference it is born with; its holder takes one of its own.
    if (definition.outer) {
        if (!definition.outer->object || !StoreField(*definition.outer->object, definition.name, ObjectValue(class_object))) {
            class_object->Release();
            OutOfMemory();
            return nullptr;
        }
    } else {
        class_object->AddRef();
        if (definition.variable->Assign(class_object) != Ok) {
            class_object->Release();
            return nullptr;
        }
    }
    return class_object;
}

// An existing field of the same name is overwritten, since StoreField reuses it.
ResultCode AddMethod(Object* class_object, const char* name, Func* method) {
    return StoreField(*class_object, name, ObjectValue(method)) ? Ok : OutOfMemory();
}

// The empty string makes the name exist as a field before any initialiser has run.
ResultCode AddVariable(Object* class_object, const char* name) {
    return StoreField(*class_object, name, StringToken("")) ? Ok : OutOfMemory();
}

void ReleaseClassObject(Object* class_object) { class_object->Release(); }

}  // namespace

void RegisterClassObjectRoutines() {
    ClassObjectRoutines routines;
    routines.create = CreateClassObject;
    routines.add_method = AddMethod;
    routines.add_variable = AddVariable;
    routines.release = ReleaseClassObject;
    SetClassObjectRoutines(routines);
}

// Walks the path one component at a time and returns a pointer without adding a reference, or null
// as soon as a step yields no Object. For "Outer.Inner" (length 11), first_end is offset 5: the
// global variable Outer is looked up, then the field Inner in its object.
Object* FindClassObject(const char* path, size_t length) {
    const char* end = path + length;
    const char* period = static_cast<const char*>(memchr(path, '.', length));
    const char* first_end = period ? period : end;
    int position;
    Variable* variable = LookupVariable(path, static_cast<size_t>(first_end - path), &position, ScopeMode::Global);
    if (!variable || !(variable->Target()->attributes & AttributeObject))
        return nullptr;
    Object* current = dynamic_cast<Object*>(variable->Target()->value.object);
    // Each pass starts on a period, or at the end, where the loop stops; a path without a period
    // never enters it.
    for (const char* component = first_end; current && component < end;) {
        ++component;  // the period
        const char* next = static_cast<const char*>(memchr(component, '.', static_cast<size_t>(end - component)));
        const char* component_end = next ? next : end;
        // The component is copied because it has no terminating zero of its own inside the path.
        std::string name(component, static_cast<size_t>(component_end - component));
        Field* field = current->FindTextField(name.c_str());
        current = field && field->type == FieldObject ? dynamic_cast<Object*>(field->object) : nullptr;
        component = component_end;
    }
    return current;
}
