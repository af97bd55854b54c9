// The invoke protocol of Object: meta-functions, own fields, the base chain, the built-in
// members, multi-key access; calling a field as a method; and an object's end with
// "__Delete".
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "objects/class_objects.h"
#include "objects/func_object.h"
#include "objects/object.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"

namespace {

// Parameter lists with one more entry than the caller's (the this-token first). Short lists,
// the common case, stay on the stack.
class ParameterList {
public:
    // The count includes the extra first token: 15 caller parameters make 16 entries and fit in
    // local_, 16 make 17 and go to the heap. Only pointers are copied, so the tokens must outlive
    // the list.
    ParameterList(EvalToken* first, EvalToken* const rest[], int rest_count) {
        int count = rest_count + 1;
        if (count > static_cast<int>(sizeof local_ / sizeof local_[0])) {
            heap_.reset(new EvalToken*[static_cast<size_t>(count)]);
            list_ = heap_.get();
        } else {
            list_ = local_;
        }
        list_[0] = first;
        for (int i = 0; i < rest_count; ++i)
            list_[i + 1] = rest[i];
    }
    EvalToken** Get() { return list_; }

private:
    EvalToken* local_[16];
    std::unique_ptr<EvalToken*[]> heap_;
    // Points at local_ or at the heap block, so it is good only while this object exists.
    EvalToken** list_;
};

// The token borrows the object: no reference is added, so the caller must keep the object alive
// while the token is in use.
EvalToken ObjectToken(IObject* object) {
    EvalToken token{};
    token.kind = TkObject;
    token.object = object;
    return token;
}

bool IsTextKeyNamed(const FieldKey& key, const char* name) {
    return key.kind == KeyKind::Text && AsciiEqualIgnoringCase(key.text, name);
}

// The base member: read, or replaced by the value (an object, or nothing, which removes it).
void GetOrSetBase(Object& object, int mode, EvalToken* parameters[], int count, EvalToken& result) {
    if (mode == InvokeGet) {
        // Without a base the result is left as it came in, and the caller still reports the access
        // as handled.
        if (object.base) {
            // The result takes over a reference, so it needs one besides the one this object
            // keeps.
            object.base->AddRef();
            SetResultObject(result, object.base);
        }
        return;
    }
    const EvalToken& value = *parameters[count - 1];
    IObject* new_base = TokenObject(value);
    // A variable that was never assigned still counts as "nothing" and removes the base, but the
    // script is warned about it first.
    if (!new_base && value.kind == TkVar) {
        Variable& variable = *value.variable->Target();
        if (variable.length == 0 && (variable.attributes & AttributeNeverAssigned))
            WarnUnsetVariable(variable);
    }
    // Counted before the old base is released, so that assigning the base an object already has
    // cannot end it in between.
    if (new_base)
        new_base->AddRef();
    IObject* old_base = object.base;
    // The new base is in place before the old one is released, because that release can run a
    // "__Delete" which may look at this object.
    object.base = new_base;
    if (old_base)
        old_base->Release();
    if (new_base) {
        // A second reference, for the result: the value of the assignment is the new base itself.
        new_base->AddRef();
        SetResultObject(result, new_base);
    }
}

}  // namespace

MetaObject& g_meta_object = *new MetaObject();

// Gives null when memory runs out, so callers test the result before using it.
Object* Object::Create() { return new (std::nothrow) Object(); }

bool IsPlainObject(IObject* object) { return object && dynamic_cast<Object*>(object) != nullptr; }

Object* TokenPlainObject(const EvalToken& token) {
    IObject* object = TokenObject(token);
    return object ? dynamic_cast<Object*>(object) : nullptr;
}

ResultCode Object::Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                          int parameter_count) {
    int mode = InvokeMode(flags);
    bool via_base = (flags & InvokeViaBase) != 0;

    uint8_t meta_bit = mode == InvokeGet ? 1 << InvokeGet : mode == InvokeSet ? 1 << InvokeSet : 1 << InvokeCall;
    if ((flags & InvokeMeta) && (special_keys & meta_bit)) {
        const char* meta_name = mode == InvokeGet ? "__Get" : mode == InvokeSet ? "__Set" : "__Call";
        if (Field* meta = FindTextField(meta_name)) {
            ParameterList list(&this_token, parameters, parameter_count);
            // The field may go while the function runs; its value is what is called.
            Field called = *meta;
            if (called.type == FieldObject)
                called.object->AddRef();
            ResultCode code = CallField(called, list.Get(), parameter_count + 1, result, flags);
            if (called.type == FieldObject)
                called.object->Release();
            if (code == Returned)
                return Returned;
            char* scratch = result.kind == TkString ? result.scratch_buffer : nullptr;
            ReleaseResult(result, scratch);
        }
    }

    int key_count = mode == InvokeSet ? parameter_count - 1 : parameter_count;
    FieldKey key;
    std::string key_text;
    int position = 0;
    Field* field = nullptr;
    if (key_count > 0) {
        ResolveKey(*parameters[0], key, key_text);
        // A base never receives the assignment itself.
        if (!(mode == InvokeSet && via_base && key_count == 1))
            field = LocateField(key, &position);
    }
    bool found_own = field != nullptr;

    if (!field && base) {
        int base_flags = via_base ? flags : flags | InvokeViaBase | InvokeMeta;
        // The base may be replaced while its members run.
        IObject* held_base = base;
        held_base->AddRef();
        ResultCode code = held_base->Invoke(result, this_token, base_flags, parameters, parameter_count);
        held_base->Release();
        if (code != CondFalse)
            return code;
        // A meta-function may have created the field.
        if (key_count > 0)
            field = LocateField(key, &position);
    }

    if (!via_base && !found_own && key_count > 0 && key.kind == KeyKind::Text) {
        if (mode == InvokeCall) {
            ResultCode code = CallBuiltInMethod(*this, key.text, parameters + 1, parameter_count - 1, result);
            if (code != CondFalse)
                return code;
        } else if (key_count == 1 && AsciiEqualIgnoringCase(key.text, "base")) {
            GetOrSetBase(*this, mode, parameters, parameter_count, result);
            return Ok;
        }
    }

    if (mode == InvokeCall) {
        if (!field)
            return CondFalse;
        Field called = *field;
        if (called.type == FieldObject)
            called.object->AddRef();
        EvalToken* name = parameters[0];
        parameters[0] = &this_token;
        ResultCode code = CallField(called, parameters, parameter_count, result, flags);
        parameters[0] = name;
        if (called.type == FieldObject)
            called.object->Release();
        return code;
    }

    if (key_count <= 1) {
        if (mode == InvokeSet) {
            if (via_base || key_count == 0)
                return CondFalse;
            if (!field) {
                field = InsertField(position, key);
                if (!field)
                    return Ok;
            }
            SetFieldValue(*field, *parameters[parameter_count - 1], &result);
            return Ok;
        }
        if (!field)
            return CondFalse;
        CopyValueToResult(*field, result);
        return Ok;
    }

    // Two or more keys: x[a, b] is x[a][b].
    IObject* inner = nullptr;
    if (field) {
        if (field->type != FieldObject)
            return CondFalse;
        inner = field->object;
        inner->AddRef();
    } else {
        if (via_base)
            return CondFalse;
        if (IsTextKeyNamed(key, "base")) {
            if (!base && mode == InvokeSet)
                base = Create();
            inner = base;
            if (!inner)
                return CondFalse;
            inner->AddRef();
        } else {
            if (mode != InvokeSet)
                return CondFalse;
            Object* created = Create();
            if (!created)
                return Ok;
            field = InsertField(position, key);
            if (!field) {
                created->Release();
                return Ok;
            }
            field->type = FieldObject;
            field->object = created;
            inner = created;
            inner->AddRef();
        }
    }
    EvalToken inner_token = ObjectToken(inner);
    ResultCode code = inner->Invoke(result, inner_token, flags & ~(InvokeViaBase | InvokeMeta), parameters + 1,
                                    parameter_count - 1);
    inner->Release();
    return code;
}

// Expects the this-token in parameters[0]. A field holding an object is called through that object
// and gets the whole list.
ResultCode CallField(const Field& field, EvalToken* parameters[], int count, EvalToken& result, int flags) {
    switch (field.type) {
    case FieldObject: {
        EvalToken target = ObjectToken(field.object);
        return field.object->Invoke(result, target, InvokeCall | InvokeAsMethod, parameters, count);
    }
    case FieldText: {
        Func* function = LookupFunction(field.text);
        if (!function)
            return CondFalse;
        // A function named by a base's field is a method and gets the this-token. One named by the
        // object's own field is a plain function: x.f("a") calls it with "a" alone.
        if (flags & InvokeViaBase)
            return InvokeFunc(*function, parameters, count, result);
        return InvokeFunc(*function, parameters + 1, count - 1, result);
    }
    default: return CondFalse;
    }
}

// --- The end of an object ---

bool Object::Delete() {
    if (base && !(special_keys & SpecialKeyClass)) {
        // Lines run by __Delete get an expansion buffer of their own: the one in use may
        // still hold texts of the line whose release got us here.
        DetachedExpansionBuffer detached = DetachExpansionBuffer();
        char scratch[ResultScratchSize];
        EvalToken result = EmptyResult(scratch);
        EvalToken this_token = ObjectToken(this);
        EvalToken name = StringToken("__Delete");
        EvalToken* parameters[] = {&name};
        base->Invoke(result, this_token, InvokeCall | InvokeViaBase, parameters, 1);
        ReleaseResult(result);
        ReattachExpansionBuffer(detached);
        // __Delete stored the object somewhere: it lives on.
        if (reference_count > 1)
            return false;
    }
    delete this;
    return true;
}

Object::~Object() {
    if (base)
        base->Release();
    ReleaseAllFields();
    free(fields);
}

// --- The default base ---

ResultCode MetaObject::Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                              int parameter_count) {
    int mode = InvokeMode(flags);
    // base.Method() inside a method: the variable "base" is empty there, and stands for the
    // base of the class that defines the running method.
    if (this_token.kind == TkVar && AsciiEqualIgnoringCase(this_token.variable->name, "base")) {
        Variable& variable = *this_token.variable->Target();
        // Length alone is not enough: a variable may hold an object or a number while its text is
        // empty.
        bool empty = variable.length == 0 &&
                     !(variable.attributes & (AttributeObject | AttributeIntegerValid | AttributeDoubleValid));
        Func* function = g_current_function;
        // The last period splits class from method: in "A.B.Run" the class name is "A.B", three
        // characters long.
        const char* period = function && function->name ? strrchr(function->name, '.') : nullptr;
        if (empty && period && function->parameters) {
            Object* class_object = FindClassObject(function->name, static_cast<size_t>(period - function->name));
            Variable* this_variable = function->parameters[0].variable;
            // The first parameter must hold an object; otherwise the access goes on below like
            // that of any other value.
            if (class_object && (this_variable->Target()->attributes & AttributeObject)) {
                if (!class_object->base)
                    return Ok;
                // The inherited method gets the running method's own first parameter, so it works
                // on the same object. InvokeMeta is cleared so that the class's base is not asked
                // for its meta-functions first.
                EvalToken this_of_method = VariableToken(this_variable);
                IObject* class_base = class_object->base;
                class_base->AddRef();
                ResultCode code = class_base->Invoke(result, this_of_method, (flags & ~InvokeMeta) | InvokeViaBase,
                                                     parameters, parameter_count);
                class_base->Release();
                return code;
            }
        }
    }
    ResultCode code = Object::Invoke(result, this_token, flags, parameters, parameter_count);
    if (code != CondFalse || mode != InvokeCall || parameter_count < 1)
        return code;
    // "name".() calls the function of that name.
    char number_buffer[NumberBufferSize];
    const char* method = TokenToText(*parameters[0], number_buffer);
    // Only an empty method name means "call the function named by the value". With "Foo".(1) the
    // parameters are "" and 1, and Foo receives 1.
    if (*method)
        return CondFalse;
    const char* name;
    size_t length;
    std::string name_text;
    if (this_token.kind == TkVar && !(this_token.variable->Target()->attributes & AttributeBinaryClipboard)) {
        Variable& variable = *this_token.variable->Target();
        // The first call only measures the text, the second fills the string and gives the final
        // length.
        name_text.resize(variable.GetText(nullptr));
        name_text.resize(variable.GetText(name_text.data()));
        name = name_text.c_str();
        length = name_text.size();
    } else {
        // number_buffer can be used again here, as the method's text has already been tested.
        name = TokenToText(this_token, number_buffer);
        length = strlen(name);
    }
    Func* function = LookupFunction(name, length);
    if (!function)
        return CondFalse;
    return InvokeFunc(*function, parameters + 1, parameter_count - 1, result);
}
