// The built-in methods of Object: Insert, Remove, HasKey, MinIndex, MaxIndex, GetCapacity,
// SetCapacity, GetAddress, NewEnum and Clone, run directly on the field array.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "objects/enumerator.h"
#include "objects/object.h"

namespace {

// Adds `delta` to the integer keys of fields [first, integer_key_end).
void ShiftIntegerKeys(Object& object, int first, int64_t delta) {
    // Integer keys fill the front of the field array in rising order. Adding one amount to all
    // from `first` on keeps them sorted, as long as they do not run into the keys before it.
    for (int i = first; i < object.integer_key_end; ++i)
        object.fields[i].integer_key = static_cast<int32_t>(object.fields[i].integer_key + delta);
}

// Moves the field's value into the result (text copied, an object's reference handed over)
// and leaves the field owning nothing of it.
void TakeValue(Field& field, EvalToken& result) {
    // Both callers remove the field right afterwards, so the value must no longer depend on it.
    switch (field.type) {
    case FieldInteger: SetResultInteger(result, field.integer); return;
    case FieldFloat: SetResultFloat(result, field.number); return;
    case FieldObject:
        SetResultObject(result, field.object);
        field.type = FieldInteger;  // the reference went with the result
        return;
    default: SetResultText(result, field.text); return;
    }
}

// The result is set to 1 on success and otherwise left alone, which is how a script sees a refused
// call.
void Insert(Object& object, EvalToken* parameters[], int count, EvalToken& result) {
    if (count == 0)
        return;
    if (count == 1) {
        int position = object.integer_key_end;
        // Appends after the highest integer key, not after the number of fields: keys 1, 2 and 5
        // give 6, and an object without integer keys starts at 1.
        int32_t key = position ? object.fields[position - 1].integer_key + 1 : 1;
        if (object.InsertRun(position, key, parameters, 1))
            SetResultInteger(result, 1);
        return;
    }
    FieldKey key;
    std::string key_text;
    ResolveKey(*parameters[0], key, key_text);
    int position;
    Field* field = object.LocateField(key, &position);
    if (key.kind == KeyKind::Integer) {
        // Before an existing field of that key; every later integer key moves up.
        if (object.InsertRun(position, key.integer, parameters + 1, count - 1))
            SetResultInteger(result, 1);
        return;
    }
    // Text and object keys have no following key to give to a second value, so they take exactly
    // one. An existing field is overwritten in place.
    if (count > 2)
        return;
    if (!field && !(field = object.InsertField(position, key)))
        return;
    if (object.SetFieldValue(*field, *parameters[1]))
        SetResultInteger(result, 1);
}

// Numbers and objects are ruled out first, so 0 does not count as empty.
bool IsEmptyText(const EvalToken& token) {
    if (token.kind == TkInteger || token.kind == TkFloat || TokenObject(token))
        return false;
    char number_buffer[NumberBufferSize];
    return *TokenToText(token, number_buffer) == '\0';
}

void Remove(Object& object, EvalToken* parameters[], int count, EvalToken& result) {
    if (count == 0) {
        int last = object.integer_key_end - 1;
        if (last < 0)
            return;
        TakeValue(object.fields[last], result);
        object.RemoveFields(last, last + 1);
        return;
    }
    if (count > 2)
        return;
    FieldKey first;
    std::string first_text;
    ResolveKey(*parameters[0], first, first_text);
    int position;
    bool single = count == 1 || (first.kind == KeyKind::Integer && IsEmptyText(*parameters[1]));
    // A range needs the place a missing key would have among the others.
    Field* field = single ? object.LocateField(first, &position) : object.LocateInOrder(first, &position);
    if (single) {
        if (!field)
            return;
        TakeValue(*field, result);
        object.RemoveFields(position, position + 1);
        if (first.kind == KeyKind::Integer && count == 1)
            ShiftIntegerKeys(object, position, -1);
        return;
    }
    FieldKey last;
    std::string last_text;
    ResolveKey(*parameters[1], last, last_text);
    if (first.kind != last.kind || first.kind == KeyKind::Object)
        return;
    if (first.kind == KeyKind::Integer ? last.integer < first.integer : CompareTextKeys(last.text, first.text) < 0)
        return;
    int end;
    if (object.LocateInOrder(last, &end))
        ++end;
    int removed = end - position;
    object.RemoveFields(position, end);
    if (first.kind == KeyKind::Integer) {
        int64_t span = static_cast<int64_t>(last.integer) - first.integer;
        if (span < 2147483647)
            ShiftIntegerKeys(object, position, -(span + 1));
    }
    SetResultInteger(result, removed);
}

// Without a key this is the number of field slots; with one, the room in that field's text. Other
// kinds of field give no result.
void GetCapacity(Object& object, EvalToken* parameters[], int count, EvalToken& result) {
    if (count == 0) {
        SetResultInteger(result, object.capacity);
        return;
    }
    if (count != 1)
        return;
    FieldKey key;
    std::string key_text;
    ResolveKey(*parameters[0], key, key_text);
    int position;
    Field* field = object.LocateField(key, &position);
    // A field's size counts the terminating zero, which is not reported. Size 0 means the field
    // has no buffer of its own.
    if (field && field->type == FieldText)
        SetResultInteger(result, field->size ? field->size - 1 : 0);
}

void SetCapacity(Object& object, EvalToken* parameters[], int count, EvalToken& result) {
    // The size is the last parameter in both forms, with a key before it or without.
    if (count < 1 || count > 2 || TokenNumberType(*parameters[count - 1]) == NotNumber)
        return;
    int64_t size = TokenToInteger(*parameters[count - 1]);
    if (count == 1) {
        // Never below the number of fields in use, so a small or negative size only trims unused
        // slots.
        int64_t wanted = size < object.field_count ? object.field_count : size;
        // Keeps the whole array's size in bytes within a 32-bit int.
        if (wanted > INT32_MAX / static_cast<int64_t>(sizeof(Field)))
            return;
        if (object.ResizeTo(static_cast<int>(wanted)))
            SetResultInteger(result, object.capacity);
        return;
    }
    // One byte is added for the terminating zero, and the sum must still fit the 32-bit size
    // field.
    if (size < 0 || size >= UINT32_MAX)
        return;
    FieldKey key;
    std::string key_text;
    ResolveKey(*parameters[0], key, key_text);
    int position;
    Field* field = object.LocateField(key, &position);
    if (!field && !(field = object.InsertField(position, key)))
        return;
    // A number or an object in the field is left as it is rather than replaced by a buffer.
    if (field->type != FieldText)
        return;
    if (size == 0) {
        object.SetFieldValue(*field, StringToken(""));
        SetResultInteger(result, 0);
        return;
    }
    // Text without a buffer of its own must not reach realloc; null makes realloc allocate a new
    // block.
    char* old_text = field->size ? field->text : nullptr;
    auto* buffer = static_cast<char*>(realloc(old_text, static_cast<size_t>(size) + 1));
    // A failed realloc leaves the old block alone, so the field is still intact.
    if (!buffer)
        return;
    // A new block holds arbitrary bytes, so it is made to start as empty text.
    if (!old_text)
        buffer[0] = '\0';
    // Ends the text when the buffer shrinks: "hello" set to 3 becomes "hel".
    buffer[size] = '\0';
    field->text = buffer;
    field->size = static_cast<uint32_t>(size + 1);
    SetResultInteger(result, size);
}

// The address is that of the field's own buffer and holds only until that buffer is resized,
// replaced or freed.
void GetAddress(Object& object, EvalToken* parameters[], int count, EvalToken& result) {
    if (count != 1)
        return;
    FieldKey key;
    std::string key_text;
    ResolveKey(*parameters[0], key, key_text);
    int position;
    Field* field = object.LocateField(key, &position);
    if (field && field->type == FieldText && field->size)
        SetResultInteger(result, static_cast<int64_t>(reinterpret_cast<uintptr_t>(field->text)));
}

// Looks at the object's own fields only; a key found just in a base gives 0.
void HasKey(Object& object, EvalToken* parameters[], int count, EvalToken& result) {
    if (count != 1)
        return;
    FieldKey key;
    std::string key_text;
    ResolveKey(*parameters[0], key, key_text);
    int position;
    SetResultInteger(result, object.LocateField(key, &position) ? 1 : 0);
}

// Relies on the integer keys being sorted at the front: the lowest is in the first field, the
// highest just before integer_key_end. Without integer keys there is no result.
void MinIndex(Object& object, int count, EvalToken& result) {
    if (count == 0 && object.integer_key_end > 0)
        SetResultInteger(result, object.fields[0].integer_key);
}

void MaxIndex(Object& object, int count, EvalToken& result) {
    if (count == 0 && object.integer_key_end > 0)
        SetResultInteger(result, object.fields[object.integer_key_end - 1].integer_key);
}

void NewEnum(Object& object, int count, EvalToken& result) {
    if (count != 0)
        return;
    if (auto* enumerator = new (std::nothrow) Enumerator(object))
        SetResultObject(result, enumerator);
}

void Clone(Object& object, int count, EvalToken& result) {
    if (count != 0)
        return;
    Object* clone = object.CloneFrom(0);
    if (!clone)
        return;
    // The clone shares the base rather than copying it, so it needs its own reference, which its
    // destructor gives back.
    clone->base = object.base;
    if (clone->base)
        clone->base->AddRef();
    SetResultObject(result, clone);
}

}  // namespace

ResultCode CallBuiltInMethod(Object& object, const char* name, EvalToken* parameters[], int count, EvalToken& result) {
    if (*name == '_')
        ++name;
    auto is = [name](const char* method) { return AsciiEqualIgnoringCase(name, method); };
    // The names differ in their first letter or two, so the first letter picks the candidates.
    switch (AsciiLower(*name)) {
    case 'i':
        if (!is("Insert"))
            return CondFalse;
        Insert(object, parameters, count, result);
        return Ok;
    case 'r':
        if (!is("Remove"))
            return CondFalse;
        Remove(object, parameters, count, result);
        return Ok;
    case 'h':
        if (!is("HasKey"))
            return CondFalse;
        HasKey(object, parameters, count, result);
        return Ok;
    case 'm':
        if (is("MaxIndex"))
            MaxIndex(object, count, result);
        else if (is("MinIndex"))
            MinIndex(object, count, result);
        else
            return CondFalse;
        return Ok;
    case 'n':
        if (!is("NewEnum"))
            return CondFalse;
        NewEnum(object, count, result);
        return Ok;
    case 'g':
        if (is("GetAddress"))
            GetAddress(object, parameters, count, result);
        else if (is("GetCapacity"))
            GetCapacity(object, parameters, count, result);
        else
            return CondFalse;
        return Ok;
    case 's':
        if (!is("SetCapacity"))
            return CondFalse;
        SetCapacity(object, parameters, count, result);
        return Ok;
    case 'c':
        if (!is("Clone"))
            return CondFalse;
        Clone(object, count, result);
        return Ok;
    default: return CondFalse;
    }
}
