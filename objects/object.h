// The general-purpose script object: an associative array of integer, object and text keys
// kept in one sorted field array, with an optional base object from which it inherits members
// and meta-functions; and MetaObject, the shared default base of every non-object value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/object_base.h"

class TextKeyIndex;

// The value type of a field: the numbers of the token kinds TkInteger, TkFloat, TkOperand
// and TkObject.
enum FieldType : int32_t {
    FieldInteger = 1,
    FieldFloat = 2,
    FieldText = 4,
    FieldObject = 5,
};

enum class KeyKind { Integer, Object, Text };

// A key ready for search: integer keys are 32-bit; a text key points at text that stays
// valid while it is used (ResolveKey copies the text of variables, which script code run
// meanwhile could change).
struct FieldKey {
    KeyKind kind = KeyKind::Integer;
    int32_t integer = 0;
    IObject* object = nullptr;
    const char* text = nullptr;
};

struct Field {
    union {
        int64_t integer;
        double number;
        IObject* object;  // one reference owned
        char* text;       // the buffer, or the shared empty string when `size` is 0
    };
    uint32_t size;  // FieldText: the buffer's size in bytes; 0 when it owns none
    // Beside `size`, so that the two share one 8-byte slot: a field is 24 bytes, and inserting
    // into a large array moves a quarter less memory.
    FieldType type;
    union {
        int32_t integer_key;
        IObject* object_key;  // one reference owned
        char* text_key;       // a heap copy
    };

    const char* Text() const { return text; }
};

struct Object : ObjectBase {
    IObject* base = nullptr;  // one reference owned
    Field* fields = nullptr;
    int32_t field_count = 0;
    int32_t capacity = 0;
    // fields [0, integer_key_end) have integer keys, [integer_key_end, object_key_end) object
    // keys, [object_key_end, field_count) text keys.
    int32_t integer_key_end = 0;
    int32_t object_key_end = 0;
    // Objects with many text keys index them by hash. New text keys are then appended to the
    // text range instead of being put in their place, so that an insertion moves no fields:
    // only the first `sorted_text_count` text fields are in order, and SortTextKeys() puts the
    // rest in place before anything that depends on the order (enumeration, ranges, clones,
    // the order of release) looks at positions. Without an index the range is always in order.
    TextKeyIndex* text_index = nullptr;
    int32_t sorted_text_count = 0;
    // Which of the keys "__Get", "__Set", "__Call" (the meta-functions, bits 1 << mode) and
    // "__Class" (SpecialKeyClass) the object has, kept by insertion and removal of text keys:
    // most objects have none, and every access through a base, and every object's end, would
    // otherwise search for them.
    uint8_t special_keys = 0;

    // A new empty Object with one reference, or null when memory runs out.
    static Object* Create();

    ResultCode Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                      int parameter_count) override;

    // --- The field array ---

    // The field of `key`, or null with *position where it would be inserted (for a text key of
    // an indexed object, the end of the array).
    Field* LocateField(const FieldKey& key, int* position);
    // The same with *position in the order of keys also for an indexed object's text keys
    // (which it first puts in order): for ranges of keys.
    Field* LocateInOrder(const FieldKey& key, int* position);
    Field* FindTextField(const char* name) {
        FieldKey key;
        key.kind = KeyKind::Text;
        key.text = name;
        int position;
        return LocateField(key, &position);
    }
    // Inserts a field holding the empty text at `position` (from LocateField): a text key is
    // copied to the heap, an object key gains a reference. Null when memory runs out.
    Field* InsertField(int position, const FieldKey& key);
    // Stores a value (see the definition for how tokens become values) and, with `copy_to`,
    // copies what was stored into that result. An object the field held is released last, so
    // `field` may be gone when this returns. False when memory ran out; the field then keeps
    // its old value or is empty.
    bool SetFieldValue(Field& field, const EvalToken& value, EvalToken* copy_to = nullptr);
    // Inserts `count` fields at `position` with integer keys first_key, first_key + 1, ...
    // holding the values, and adds `count` to every integer key after them. False when
    // memory runs out (nothing inserted).
    bool InsertRun(int position, int32_t first_key, EvalToken* const values[], int count);
    // A new Object (no base) holding copies of the fields from `offset` on; null when memory
    // runs out.
    Object* CloneFrom(int offset);
    // Makes room for at least `new_capacity` fields (exactly that many when growing). False
    // when memory runs out.
    bool Reserve(int new_capacity);
    // Resizes the array to max(new_capacity, field_count), freeing it at 0. False when memory
    // runs out.
    bool ResizeTo(int new_capacity);
    // Drops what the field owns (value and key) and closes the gap in the array.
    void RemoveFields(int first, int end);
    // Puts text keys appended out of order in their place, so that positions follow the
    // order of keys.
    void SortTextKeys() {
        if (text_index && sorted_text_count != field_count - object_key_end)
            MergeUnsortedTextKeys();
    }

    // Values out of fields.
    void CopyValueToResult(const Field& field, EvalToken& result) const;
    // A token for the value, pointing into the field (valid while the field is untouched).
    static EvalToken ValueToken(const Field& field);

protected:
    bool Delete() override;
    ~Object() override;

private:
    bool StoreFieldValue(Field& field, const EvalToken& value);
    // Binary search of the text range (in order only).
    Field* SearchTextInOrder(const char* text, int* position);
    void MergeUnsortedTextKeys();
    // Indexes the text keys of an object that has many; false (and no index) when memory
    // runs out.
    bool BuildTextIndex();
    void DropTextIndex();
    // Before the end of the object: drops the index, putting the fields in order only when the
    // order of release can be seen.
    void ForgetTextIndex();
    // Releases every field, the last first, for the end of the object.
    void ReleaseAllFields();
};

// The default base of every value that is not an object: one static instance, never counted.
struct MetaObject : Object {
    ~MetaObject() override = default;
    ResultCode Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                      int parameter_count) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

protected:
    bool Delete() override { return false; }
};

// Made once and never freed: its fields live as long as the program.
extern MetaObject& g_meta_object;

// --- Keys ---

// The key a parameter token names: integers (and text that is a pure integer, from a
// variable or a numeric operand) give integer keys; objects object keys; quoted strings,
// floats and other text give text keys. `text_holder` keeps a copy of a variable's text.
void ResolveKey(const EvalToken& token, FieldKey& key, std::string& text_holder);
// The ordering of text keys: ASCII letters folded, bytes compared unsigned.
int CompareTextKeys(const char* left, const char* right);
// 1 << mode when the key names the meta-function of that mode ("__Get", "__Set", "__Call"),
// SpecialKeyClass for "__Class", else 0.
constexpr uint8_t SpecialKeyClass = 1 << 3;
uint8_t SpecialKeyBit(const char* key);

// --- Invoking ---

// Calls a field as a method: `parameters` start with the this-token. `flags` tell whether the
// field was found through a base (a function named by text then receives this first).
ResultCode CallField(const Field& field, EvalToken* parameters[], int count, EvalToken& result, int flags);

// The object a token holds (TkObject, or a variable holding one) if it is a general-purpose
// Object (MetaObject included); else null.
Object* TokenPlainObject(const EvalToken& token);
bool IsPlainObject(IObject* object);

// The built-in methods (Insert, Remove, ...): CondFalse for an unknown name.
ResultCode CallBuiltInMethod(Object& object, const char* name, EvalToken* parameters[], int count, EvalToken& result);

// Used by the calling protocol for built-in functions called with a variadic array.
bool AppendArrayParams(Object& object, int current_count, int minimum, std::vector<EvalToken>& items);
