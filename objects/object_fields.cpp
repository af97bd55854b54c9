// The field array of an Object: keys and their order, search, insertion, values stored from
// tokens with the text-buffer growth policy, runs of integer keys, cloning, and release.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "objects/object.h"
#include "objects/text_key_index.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"

namespace {

// Fields holding the empty text point here and own no buffer.
char g_empty_field_text[1] = "";

constexpr int InitialFieldCapacity = 4;
// Below this many text keys a binary search is as quick as hashing, and the object needs no
// index.
constexpr int TextIndexThreshold = 16;
// Up to this many keys out of order are put in place one by one; more are sorted and merged.
constexpr int SmallMerge = 8;

bool StartsMemberName(const char* text) {
    char first = AsciiLower(text[0]);
    return (first >= 'a' && first <= 'z') || first == '_';
}

// Binary search of fields[low, high] with `order` (<0, 0 or >0 for the key against a field):
// the field, or null with *position where the key would be inserted.
template <typename Order>
Field* BinarySearch(Field* fields, int low, int high, int* position, Order order) {
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int result = order(fields[middle]);
        if (result < 0) {
            high = middle - 1;
        } else if (result > 0) {
            low = middle + 1;
        } else {
            *position = middle;
            return &fields[middle];
        }
    }
    *position = low;
    return nullptr;
}

bool TextKeyLess(const Field& left, const Field& right) { return CompareTextKeys(left.text_key, right.text_key) < 0; }

// How big a text buffer to allocate for `needed` bytes (the length plus the terminator):
// generous for small and medium texts so that repeated appends rarely reallocate, and
// proportionally less headroom as texts grow.
size_t TextBufferSize(size_t needed) {
    if (needed < 16)
        return 16;
    if (needed < 260)
        return 260;
    if (needed < 163840)
        return static_cast<size_t>(static_cast<double>(needed) * 1.1);
    if (needed < 1638400)
        return needed + 16384;
    if (needed < 6553600)
        return static_cast<size_t>(static_cast<double>(needed) * 1.01);
    return needed + 65536;
}

// Drops the value but not the key, and leaves the field as valid empty text. A text field with
// size 0 points at the shared empty string, which must not reach free, hence the test of size.
void FreeValue(Field& field) {
    if (field.type == FieldObject)
        field.object->Release();
    else if (field.type == FieldText && field.size)
        free(field.text);
    field.type = FieldText;
    field.text = g_empty_field_text;
    field.size = 0;
}

// Stores text in the field, reusing its buffer when the text fits. False when a new buffer
// cannot be had; the field then keeps its value.
bool AssignText(Field& field, const char* text, size_t length) {
    // Empty text gives the buffer back instead of keeping it for reuse, which holds to the rule
    // that size 0 means the shared empty string.
    if (length == 0) {
        FreeValue(field);
        return true;
    }
    // The size includes the terminator, so a 16-byte buffer takes up to 15 characters. memmove
    // allows for text that lies inside this same buffer.
    if (field.type == FieldText && field.size && length + 1 <= field.size) {
        memmove(field.text, text, length);
        field.text[length] = '\0';
        return true;
    }
    size_t size = TextBufferSize(length + 1);
    // Field::size has 32 bits, so a larger buffer could not be recorded.
    if (size > UINT32_MAX)
        return false;
    auto* buffer = static_cast<char*>(malloc(size));
    if (!buffer)
        return false;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
    // The old value goes only after the new text has been copied: a failed allocation then leaves
    // the field as it was, and the source may be the old buffer itself. FreeValue also sets the
    // type to FieldText, so just the pointer and size remain to be filled in.
    FreeValue(field);
    field.text = buffer;
    field.size = static_cast<uint32_t>(size);
    return true;
}

char* DuplicateText(const char* text) {
    size_t size = strlen(text) + 1;
    auto* copy = static_cast<char*>(malloc(size));
    if (copy)
        memcpy(copy, text, size);
    return copy;
}

}  // namespace

int CompareTextKeys(const char* left, const char* right) {
    // The order of AsciiCompareIgnoringCase; bytes are folded only where they differ, since
    // keys are mostly written the same way each time.
    for (;; ++left, ++right) {
        auto a = static_cast<unsigned char>(*left), b = static_cast<unsigned char>(*right);
        if (a == b) {
            if (!a)
                return 0;
            continue;
        }
        a = static_cast<unsigned char>(AsciiLower(static_cast<char>(a)));
        b = static_cast<unsigned char>(AsciiLower(static_cast<char>(b)));
        if (a != b)
            return a - b;
    }
}

uint8_t SpecialKeyBit(const char* key) {
    if (key[0] != '_' || key[1] != '_')
        return 0;
    if (AsciiEqualIgnoringCase(key + 2, "Get"))
        return 1 << InvokeGet;
    if (AsciiEqualIgnoringCase(key + 2, "Set"))
        return 1 << InvokeSet;
    if (AsciiEqualIgnoringCase(key + 2, "Call"))
        return 1 << InvokeCall;
    if (AsciiEqualIgnoringCase(key + 2, "Class"))
        return SpecialKeyClass;
    return 0;
}

// --- Keys ---

void ResolveKey(const EvalToken& token, FieldKey& key, std::string& text_holder) {
    key = FieldKey{};
    switch (token.kind) {
    case TkInteger:
        key.integer = static_cast<int32_t>(token.int_value);
        return;
    case TkObject:
        key.kind = KeyKind::Object;
        key.object = token.object;
        return;
    case TkFloat: {
        char buffer[NumberBufferSize];
        FormatFloat(token.float_value, buffer);
        text_holder = buffer;
        break;
    }
    case TkOperand:
        if (token.cached_integer) {
            key.integer = static_cast<int32_t>(*token.cached_integer);
            return;
        }
        // A member name: no number starts with a letter or an underscore.
        if (StartsMemberName(token.text)) {
            key.kind = KeyKind::Text;
            key.text = token.text;
            return;
        }
        if (IsNumber(token.text, AllowNegative) == IntegerNumber) {
            key.integer = static_cast<int32_t>(TextToInteger(token.text));
            return;
        }
        key.kind = KeyKind::Text;
        key.text = token.text;
        return;
    case TkVar: {
        Variable& variable = *token.variable->Target();
        if (variable.attributes & AttributeObject) {
            key.kind = KeyKind::Object;
            key.object = variable.value.object;
            return;
        }
        if (variable.kind == KindOrdinary) {
            if ((variable.attributes & AttributeIntegerValid)) {
                key.integer = static_cast<int32_t>(variable.value.integer);
                return;
            }
            if (!(variable.attributes & AttributeDoubleValid) && variable.Classify() == IntegerNumber) {
                key.integer = static_cast<int32_t>(TextToInteger(variable.Contents()));
                return;
            }
            if (variable.length == 0 && (variable.attributes & AttributeNeverAssigned))
                WarnUnsetVariable(variable);
            // A script function run while the key is in use may change the variable.
            text_holder.assign(variable.Contents(), variable.length);
        } else {
            char number_buffer[NumberBufferSize];
            text_holder = TokenToText(token, number_buffer);
            if (IsNumber(text_holder.c_str(), AllowNegative) == IntegerNumber) {
                key.integer = static_cast<int32_t>(TextToInteger(text_holder.c_str()));
                return;
            }
        }
        break;
    }
    default:
        key.kind = KeyKind::Text;
        key.text = token.text ? token.text : "";
        return;
    }
    key.kind = KeyKind::Text;
    key.text = text_holder.c_str();
}

// --- Search and insertion ---

Field* Object::LocateField(const FieldKey& key, int* position) {
    switch (key.kind) {
    case KeyKind::Integer: {
        int high = integer_key_end - 1;
        // Arrays mostly hold a run of consecutive keys: try the place the key has in such a
        // run, and the end (appending), before searching. Keys are distinct and sorted, so
        // either answer is the one the search would give.
        if (high >= 0) {
            int64_t guess = static_cast<int64_t>(key.integer) - fields[0].integer_key;
            if (guess >= 0 && guess <= high && fields[guess].integer_key == key.integer) {
                *position = static_cast<int>(guess);
                return &fields[guess];
            }
            if (key.integer > fields[high].integer_key) {
                *position = integer_key_end;
                return nullptr;
            }
        }
        int32_t wanted = key.integer;
        return BinarySearch(fields, 0, high, position,
                            [wanted](const Field& field) { return wanted < field.integer_key ? -1 : wanted > field.integer_key; });
    }
    case KeyKind::Object: {
        auto wanted = reinterpret_cast<uintptr_t>(key.object);
        return BinarySearch(fields, integer_key_end, object_key_end - 1, position, [wanted](const Field& field) {
            auto other = reinterpret_cast<uintptr_t>(field.object_key);
            return wanted < other ? -1 : wanted > other;
        });
    }
    default:
        if (text_index || (field_count - object_key_end >= TextIndexThreshold && BuildTextIndex())) {
            int place = text_index->Find(key.text, TextKeyIndex::Hash(key.text), fields + object_key_end);
            if (place < 0) {
                *position = field_count;
                return nullptr;
            }
            *position = object_key_end + place;
            return &fields[*position];
        }
        return SearchTextInOrder(key.text, position);
    }
}

Field* Object::LocateInOrder(const FieldKey& key, int* position) {
    if (key.kind != KeyKind::Text)
        return LocateField(key, position);
    SortTextKeys();
    return SearchTextInOrder(key.text, position);
}

Field* Object::SearchTextInOrder(const char* text, int* position) {
    return BinarySearch(fields, object_key_end, field_count - 1, position,
                        [text](const Field& field) { return CompareTextKeys(text, field.text_key); });
}

bool Object::ResizeTo(int new_capacity) {
    if (new_capacity < field_count)
        new_capacity = field_count;
    // Freeing is handled apart so that realloc is not asked for size 0, where its null result
    // could not be told from a failure.
    if (new_capacity == 0) {
        free(fields);
        fields = nullptr;
        capacity = 0;
        return true;
    }
    auto* grown = static_cast<Field*>(realloc(static_cast<void*>(fields), sizeof(Field) * static_cast<size_t>(new_capacity)));
    // A failed realloc leaves the old block valid, so fields and capacity are replaced only after
    // success.
    if (!grown)
        return false;
    fields = grown;
    capacity = new_capacity;
    return true;
}

bool Object::Reserve(int new_capacity) { return new_capacity <= capacity || ResizeTo(new_capacity); }

Field* Object::InsertField(int position, const FieldKey& key) {
    if (field_count == capacity && !ResizeTo(capacity ? capacity * 2 : InitialFieldCapacity))
        return nullptr;
    char* text_key = nullptr;
    uint32_t hash = 0;
    if (key.kind == KeyKind::Text) {
        if (text_index) {
            // Appended: the index finds it wherever it is, and nothing moves.
            if (!text_index->Reserve(field_count - object_key_end + 1))
                return nullptr;
            hash = TextKeyIndex::Hash(key.text);
            position = field_count;
        }
        size_t length = strlen(key.text);
        text_key = static_cast<char*>(malloc(length + 1));
        if (!text_key)
            return nullptr;
        memcpy(text_key, key.text, length + 1);
    }
    Field& field = fields[position];
    memmove(static_cast<void*>(&field + 1), static_cast<void*>(&field),
            sizeof(Field) * static_cast<size_t>(field_count - position));
    ++field_count;
    switch (key.kind) {
    case KeyKind::Integer:
        field.integer_key = key.integer;
        ++integer_key_end;
        ++object_key_end;
        break;
    case KeyKind::Object:
        field.object_key = key.object;
        key.object->AddRef();
        ++object_key_end;
        break;
    default:
        field.text_key = text_key;
        special_keys |= SpecialKeyBit(text_key);
        if (text_index) {
            int place = position - object_key_end;
            // Keys that come in order keep the range in order.
            if (sorted_text_count == place && (place == 0 || CompareTextKeys(text_key, fields[position - 1].text_key) > 0))
                ++sorted_text_count;
            text_index->Add(hash, place);
        }
        break;
    }
    field.type = FieldText;
    field.text = g_empty_field_text;
    field.size = 0;
    return &field;
}

// --- Values ---

bool Object::SetFieldValue(Field& field, const EvalToken& value, EvalToken* copy_to) {
    // An object held is released last, after the field is done with: its __Delete may change
    // this object (and move or free the field).
    IObject* old_object = nullptr;
    if (field.type == FieldObject) {
        old_object = field.object;
        field.type = FieldText;
        field.text = g_empty_field_text;
        field.size = 0;
    }
    bool stored = StoreFieldValue(field, value);
    if (stored && copy_to)
        CopyValueToResult(field, *copy_to);
    if (old_object)
        old_object->Release();
    return stored;
}

bool Object::StoreFieldValue(Field& field, const EvalToken& value) {
    switch (value.kind) {
    case TkInteger:
        FreeValue(field);
        field.type = FieldInteger;
        field.integer = value.int_value;
        return true;
    case TkFloat:
        FreeValue(field);
        field.type = FieldFloat;
        field.number = value.float_value;
        return true;
    case TkObject:
        // The reference is taken before the old value goes: it may be the same object.
        value.object->AddRef();
        FreeValue(field);
        field.type = FieldObject;
        field.object = value.object;
        return true;
    case TkOperand:
        if (value.cached_integer) {
            FreeValue(field);
            field.type = FieldInteger;
            field.integer = *value.cached_integer;
            return true;
        }
        return AssignText(field, value.text, strlen(value.text));
    case TkVar: {
        Variable& variable = *value.variable->Target();
        if (variable.attributes & AttributeObject)
            return StoreFieldValue(field, [&] {
                EvalToken object{};
                object.kind = TkObject;
                object.object = variable.value.object;
                return object;
            }());
        if (variable.kind == KindOrdinary) {
            if (variable.attributes & AttributeIntegerValid)
                return StoreFieldValue(field, IntegerToken(variable.value.integer));
            if (variable.attributes & AttributeDoubleValid)
                return StoreFieldValue(field, FloatToken(variable.value.number));
            return AssignText(field, variable.Contents(), variable.length);
        }
        size_t length = variable.GetText(nullptr);
        std::string text(length, '\0');
        length = variable.GetText(text.data());
        return AssignText(field, text.data(), length);
    }
    default: return AssignText(field, value.text ? value.text : "", value.text ? strlen(value.text) : 0);
    }
}

// Borrows: no reference is added and text is not copied. A caller that needs the value after the
// field may change uses CopyValueToResult, which adds a reference or copies the text.
EvalToken Object::ValueToken(const Field& field) {
    switch (field.type) {
    case FieldInteger: return IntegerToken(field.integer);
    case FieldFloat: return FloatToken(field.number);
    case FieldObject: {
        EvalToken token{};
        token.kind = TkObject;
        token.object = field.object;
        return token;
    }
    default: return OperandToken(field.text);
    }
}

void Object::CopyValueToResult(const Field& field, EvalToken& result) const {
    switch (field.type) {
    case FieldInteger: SetResultInteger(result, field.integer); break;
    case FieldFloat: SetResultFloat(result, field.number); break;
    case FieldObject:
        field.object->AddRef();
        SetResultObject(result, field.object);
        break;
    default: SetResultText(result, field.text); break;
    }
}

// --- Runs, clones, removal ---

bool Object::InsertRun(int position, int32_t first_key, EvalToken* const values[], int count) {
    if (count <= 0)
        return true;
    // One value at a time (appends) doubles as single insertions do; a longer run grows the
    // array to exactly what it needs.
    int needed = field_count + count;
    if (needed > capacity && !ResizeTo(count == 1 && capacity ? (capacity * 2 > needed ? capacity * 2 : needed)
                                                              : needed))
        return false;
    memmove(static_cast<void*>(fields + position + count), static_cast<void*>(fields + position),
            sizeof(Field) * static_cast<size_t>(field_count - position));
    for (int i = 0; i < count; ++i) {
        Field& field = fields[position + i];
        field.integer_key = first_key + i;
        field.type = FieldText;
        field.text = g_empty_field_text;
        field.size = 0;
    }
    field_count += count;
    integer_key_end += count;
    object_key_end += count;
    for (int i = position + count; i < integer_key_end; ++i)
        fields[i].integer_key += count;
    // New fields hold nothing to release first.
    for (int i = 0; i < count; ++i)
        StoreFieldValue(fields[position + i], *values[i]);
    return true;
}

Object* Object::CloneFrom(int offset) {
    SortTextKeys();
    Object* clone = Create();
    if (!clone)
        return nullptr;
    int count = field_count - offset;
    if (count > 0 && !clone->ResizeTo(count)) {
        clone->Release();
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const Field& source = fields[offset + i];
        Field& copy = clone->fields[i];
        copy = source;
        if (offset + i >= object_key_end) {
            copy.text_key = DuplicateText(source.text_key);
            if (!copy.text_key) {
                clone->Release();  // this field is not counted yet, so it owns nothing
                return nullptr;
            }
            clone->special_keys |= SpecialKeyBit(copy.text_key);
        } else if (offset + i >= integer_key_end) {
            copy.object_key->AddRef();
        }
        if (source.type == FieldObject) {
            copy.object->AddRef();
        } else if (source.type == FieldText && source.size) {
            copy.text = static_cast<char*>(malloc(source.size));
            if (!copy.text) {
                copy.text = g_empty_field_text;
                copy.size = 0;
                ++clone->field_count;
                clone->integer_key_end = std::max(0, std::min(integer_key_end - offset, i + 1));
                clone->object_key_end = std::max(0, std::min(object_key_end - offset, i + 1));
                clone->Release();
                return nullptr;
            }
            memcpy(copy.text, source.text, strlen(source.text) + 1);
        }
        // Counted as it goes, so that a failure part way releases exactly what was copied.
        ++clone->field_count;
        clone->integer_key_end = std::max(0, std::min(integer_key_end - offset, i + 1));
        clone->object_key_end = std::max(0, std::min(object_key_end - offset, i + 1));
    }
    return clone;
}

void Object::RemoveFields(int first, int end) {
    if (end <= first)
        return;
    // Objects among the values and keys are released once the array is consistent again: a
    // released object's __Delete may change this object. (Without memory for the list they
    // go as they are met.)
    int object_count = 0;
    for (int i = first; i < end; ++i)
        object_count += (fields[i].type == FieldObject) + (i >= integer_key_end && i < object_key_end);
    IObject* local_pending[8];
    std::unique_ptr<IObject*[]> heap_pending;
    IObject** pending = local_pending;
    if (object_count > static_cast<int>(sizeof local_pending / sizeof local_pending[0])) {
        heap_pending.reset(new (std::nothrow) IObject*[static_cast<size_t>(object_count)]);
        pending = heap_pending.get();
    }
    int pending_count = 0;
    auto release = [&](IObject* object) {
        if (pending)
            pending[pending_count++] = object;
        else
            object->Release();
    };
    if (text_index) {
        int text_first = std::max(first, object_key_end) - object_key_end, text_end = end - object_key_end;
        if (text_end > text_first) {
            text_index->RemoveRange(text_first, text_end, fields + object_key_end);
            sorted_text_count -= std::max(0, std::min(text_end, sorted_text_count) - text_first);
        }
    }
    for (int i = first; i < end; ++i) {
        Field& field = fields[i];
        if (field.type == FieldObject) {
            release(field.object);
            field.type = FieldText;
            field.size = 0;
        }
        FreeValue(field);
        if (i >= object_key_end) {
            special_keys &= static_cast<uint8_t>(~SpecialKeyBit(field.text_key));
            free(field.text_key);
        } else if (i >= integer_key_end) {
            release(field.object_key);
        }
    }
    int removed = end - first;
    memmove(static_cast<void*>(fields + first), static_cast<void*>(fields + end),
            sizeof(Field) * static_cast<size_t>(field_count - end));
    field_count -= removed;
    // The ranges shrink by the fields of each kind that went.
    int integer_removed = std::max(0, std::min(end, integer_key_end) - first);
    int object_removed = std::max(0, std::min(end, object_key_end) - std::max(first, integer_key_end));
    integer_key_end -= integer_removed;
    object_key_end -= integer_removed + object_removed;
    if (text_index && field_count - object_key_end < TextIndexThreshold / 2)
        DropTextIndex();
    for (int i = 0; i < pending_count; ++i)
        pending[i]->Release();
}

// --- The text-key index ---

bool Object::BuildTextIndex() {
    auto* index = new (std::nothrow) TextKeyIndex();
    if (!index)
        return false;
    int count = field_count - object_key_end;
    if (!index->Reserve(count + 1)) {
        delete index;
        return false;
    }
    index->Rebuild(fields + object_key_end, count);
    text_index = index;
    sorted_text_count = count;
    return true;
}

void Object::DropTextIndex() {
    SortTextKeys();
    delete text_index;
    text_index = nullptr;
}

void Object::ReleaseAllFields() {
    // Objects among the values go in the order of keys (their __Delete may tell), the rest in
    // any order; the index is not kept up to date on the way.
    ForgetTextIndex();
    // The last field first, so that what was added last goes first. Each leaves the array
    // before it is released, so that the object stays consistent while a __Delete runs.
    for (int i = field_count - 1; i >= 0; --i) {
        Field field = fields[i];
        bool text_key = i >= object_key_end, object_key = !text_key && i >= integer_key_end;
        field_count = i;
        object_key_end = std::min(object_key_end, i);
        integer_key_end = std::min(integer_key_end, i);
        FreeValue(field);
        if (text_key)
            free(field.text_key);
        else if (object_key)
            field.object_key->Release();
    }
    special_keys = 0;
}

void Object::ForgetTextIndex() {
    if (!text_index)
        return;
    for (int i = object_key_end + sorted_text_count; i < field_count; ++i) {
        if (fields[i].type == FieldObject) {
            SortTextKeys();
            break;
        }
    }
    delete text_index;
    text_index = nullptr;
}

void Object::MergeUnsortedTextKeys() {
    Field* text = fields + object_key_end;
    int count = field_count - object_key_end;
    if (count - sorted_text_count <= SmallMerge) {
        // A few keys (as when a loop adds keys while it enumerates): each is moved into its
        // place as an insertion in order would have put it, without rehashing every key.
        while (sorted_text_count < count) {
            Field moving = text[sorted_text_count];
            int place;
            BinarySearch(text, 0, sorted_text_count - 1, &place,
                         [&moving](const Field& field) { return CompareTextKeys(moving.text_key, field.text_key); });
            memmove(static_cast<void*>(text + place + 1), static_cast<void*>(text + place),
                    sizeof(Field) * static_cast<size_t>(sorted_text_count - place));
            text[place] = moving;
            text_index->MovePlace(sorted_text_count, place);
            ++sorted_text_count;
        }
        return;
    }
    // Keys are distinct, so neither step needs to be stable; inplace_merge manages without
    // memory when none can be had.
    std::sort(text + sorted_text_count, text + count, TextKeyLess);
    std::inplace_merge(text, text + sorted_text_count, text + count, TextKeyLess);
    sorted_text_count = count;
    text_index->Rebuild(text, count);
}

bool AppendArrayParams(Object& object, int current_count, int minimum, std::vector<EvalToken>& items) {
    // Only fields with integer keys become parameters; object and text keys are not counted.
    int count = object.integer_key_end;
    if (current_count + count < minimum)
        return false;
    if (count == 0)
        return true;
    // Keys are sorted and distinct, so a first key of 1 and a last key equal to the count prove
    // there are no gaps. Keys 1, 2, 4 fail because 4 is not 3. A false return leaves `items`
    // untouched.
    if (object.fields[0].integer_key != 1 || object.fields[count - 1].integer_key != count)
        return false;
    // The tokens appended point into the object's fields without references of their own, so the
    // fields must stay unchanged while `items` is used.
    items.reserve(items.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        items.push_back(Object::ValueToken(object.fields[i]));
    return true;
}
