// The field array of Object: the three key ranges and their order, search and insertion
// positions, removal that keeps the ranges consistent, runs that shift later integer keys,
// and clones that reduce the range ends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "objects/object.h"

namespace {

// Holds one reference to a new Object for the length of a test. The destructor gives it back, so a
// failed ASSERT that leaves the test early still releases the object.
struct ObjectHolder {
    Object* object = Object::Create();
    ~ObjectHolder() { object->Release(); }
};

// Leaves kind untouched, so the tests depend on the integer kind being FieldKey's default.
FieldKey IntegerKey(int32_t value) {
    FieldKey key;
    key.integer = value;
    return key;
}
FieldKey TextKey(const char* text) {
    FieldKey key;
    key.kind = KeyKind::Text;
    key.text = text;
    return key;
}

// Assigns as a script would: a key that is found keeps its field and only the value changes. The
// position from a failed search goes straight to InsertField, which is what keeps the fields
// sorted.
void Put(Object& object, const FieldKey& key, const EvalToken& value) {
    int position;
    Field* field = object.LocateField(key, &position);
    if (!field)
        field = object.InsertField(position, key);
    // A failed ASSERT returns from Put alone; the calling test goes on to its own checks.
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(object.SetFieldValue(*field, value));
}

std::string Describe(const Object& object) {
    std::string text;
    for (int i = 0; i < object.field_count; ++i) {
        const Field& field = object.fields[i];
        // The index measured against the two range ends decides how a key is read, so a wrong
        // range end shows up in the text as well as in the numbers.
        text += i < object.integer_key_end ? std::to_string(field.integer_key)
                : i < object.object_key_end ? std::string("<object>")
                                            : std::string(field.text_key);
        text += " ";
    }
    return text + "| " + std::to_string(object.integer_key_end) + " " + std::to_string(object.object_key_end);
}

TEST(ObjectFields, KeysAreKeptInThreeSortedRanges) {
    ObjectHolder holder, key_object;
    Object& object = *holder.object;
    FieldKey object_key;
    object_key.kind = KeyKind::Object;
    object_key.object = key_object.object;
    // Each new key after the first lands in front of a field already stored, so insertion has to
    // move fields and advance the range ends.
    Put(object, TextKey("beta"), IntegerToken(1));
    Put(object, IntegerKey(5), IntegerToken(2));
    Put(object, object_key, IntegerToken(3));
    Put(object, TextKey("Alpha"), IntegerToken(4));
    Put(object, IntegerKey(-7), IntegerToken(5));
    Put(object, TextKey("ALPHA"), IntegerToken(6));  // the same key: its first spelling stays
    EXPECT_EQ(Describe(object), "-7 5 <object> Alpha beta | 2 3");
    EXPECT_EQ(object.capacity, 8);  // 4 at first, doubled when full
}

TEST(ObjectFields, FailedSearchGivesTheInsertionPosition) {
    ObjectHolder holder;
    Object& object = *holder.object;
    for (int32_t key : {10, 20, 30})
        Put(object, IntegerKey(key), IntegerToken(key));
    // Fields 10, 20, 30 and m stand at 0 to 3. Position 3 therefore ends the integer range for 99
    // and starts the text range for "a", while "z" gives 4, one past the last field.
    Put(object, TextKey("m"), IntegerToken(0));
    struct Case {
        FieldKey key;
        bool found;
        int position;
    } cases[] = {
        {IntegerKey(5), false, 0},  {IntegerKey(10), true, 0}, {IntegerKey(25), false, 2},
        {IntegerKey(99), false, 3}, {TextKey("a"), false, 3},  {TextKey("M"), true, 3},
        {TextKey("z"), false, 4},
    };
    for (const Case& c : cases) {
        int position = -1;
        bool found = object.LocateField(c.key, &position) != nullptr;
        EXPECT_EQ(found, c.found) << "row at position " << c.position;
        EXPECT_EQ(position, c.position);
    }
}

TEST(ObjectFields, RunsShiftLaterIntegerKeysAndRemovalKeepsRanges) {
    ObjectHolder holder;
    Object& object = *holder.object;
    Put(object, IntegerKey(1), StringToken("a"));
    Put(object, IntegerKey(3), StringToken("c"));
    Put(object, TextKey("t"), StringToken("text"));
    EvalToken x = StringToken("x"), y = StringToken("y");
    EvalToken* values[] = {&x, &y};
    // The run starts at position 1 with key 2 and takes keys 2 and 3, so the old key 3 moves up by
    // two to 5.
    ASSERT_TRUE(object.InsertRun(1, 2, values, 2));
    EXPECT_EQ(Describe(object), "1 2 3 5 t | 4 4");
    // The end position is exclusive: the fields at 3 and 4 go, and both range ends drop from 4 to
    // 3.
    object.RemoveFields(3, 5);  // an integer field and the text field
    EXPECT_EQ(Describe(object), "1 2 3 | 3 3");

    Object* clone = object.CloneFrom(1);
    ASSERT_NE(clone, nullptr);
    // Skipping one field lowers both ends from 3 to 2; the keys themselves are not renumbered.
    EXPECT_EQ(Describe(*clone), "2 3 | 2 2");
    EXPECT_STREQ(clone->fields[0].text, "x");
    EXPECT_NE(clone->fields[0].text, object.fields[1].text);  // text values are duplicated
    clone->Release();
}

TEST(ObjectFields, TextBuffersGrowByPolicyAndAreReusedWhenTheyFit) {
    ObjectHolder holder;
    Object& object = *holder.object;
    struct Case {
        size_t length;
        // The sizes count the terminator: 260 plus a tenth is 286, 1001 plus a tenth is 1101, and
        // 200001 plus 16384 is 216385.
        uint32_t size;
    } cases[] = {{3, 16}, {20, 260}, {258, 260}, {259, 286}, {1000, 1101}, {200000, 216385}};
    // Each row assigns a text of that length to a fresh field: the size the buffer gets.
    int32_t key = 0;
    for (const Case& c : cases) {
        std::string text(c.length, 'q');
        // Keys rise from 1, so key n is the field at index n - 1.
        Put(object, IntegerKey(++key), StringToken(text.c_str()));
        const Field& field = object.fields[key - 1];
        EXPECT_EQ(field.size, c.size) << "length " << c.length;
    }
    char* buffer = object.fields[4].text;
    Put(object, IntegerKey(5), StringToken("short"));
    EXPECT_EQ(object.fields[4].text, buffer);  // fits: copied in place
    Put(object, IntegerKey(5), StringToken(""));
    EXPECT_EQ(object.fields[4].size, 0u);  // the empty text owns no buffer
}

}  // namespace

namespace {

// Consecutive runs, gaps and the extremes of the key range: every search agrees with a walk
// over the array (the search tries a key's place in a consecutive run first).
TEST(ObjectFields, IntegerSearchAgreesWithAWalk) {
    const std::vector<std::vector<int32_t>> arrays = {
        {1, 2, 3, 4, 5},
        {-2, -1, 0, 1, 2, 4, 5, 7},
        {3, 4, 5, 9},
        {INT32_MIN, 0, INT32_MAX},
        {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX},
    };
    for (const auto& keys : arrays) {
        ObjectHolder holder;
        Object& object = *holder.object;
        for (int32_t key : keys)
            Put(object, IntegerKey(key), IntegerToken(key));
        Put(object, TextKey("t"), IntegerToken(0));
        std::vector<int64_t> probes = {INT32_MIN, INT32_MAX};
        for (int32_t key : keys)
            for (int64_t near = static_cast<int64_t>(key) - 2; near <= static_cast<int64_t>(key) + 2; ++near)
                if (near >= INT32_MIN && near <= INT32_MAX)
                    probes.push_back(near);
        for (int64_t probe : probes) {
            int expected_position = 0;
            while (expected_position < object.integer_key_end && object.fields[expected_position].integer_key < probe)
                ++expected_position;
            bool expected_found = expected_position < object.integer_key_end &&
                                  object.fields[expected_position].integer_key == probe;
            int position = -1;
            Field* field = object.LocateField(IntegerKey(static_cast<int32_t>(probe)), &position);
            EXPECT_EQ(field != nullptr, expected_found) << probe;
            EXPECT_EQ(position, expected_position) << probe;
            if (field) {
                EXPECT_EQ(field, &object.fields[expected_position]) << probe;
            }
        }
    }
}

}  // namespace

namespace {

std::string Folded(std::string text) {
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}

// Many text keys, added, overwritten and removed in a scattered order and in any case, with
// integer keys inserted in front of them: every key is found with its value and first
// spelling, missing keys are not, and positions follow the order of keys whenever they are
// looked at, as a map ordered the same way has them.
TEST(ObjectFields, ManyTextKeysAgreeWithAnOrderedMap) {
    ObjectHolder holder;
    Object& object = *holder.object;
    std::map<std::string, std::pair<std::string, int64_t>> model;  // folded key: spelling, value
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    int32_t integer_keys = 0;
    for (int step = 0; step < 4000; ++step) {
        std::string key = "key" + std::to_string(next(400));
        for (char& c : key)
            if (next(2))
                c = AsciiUpper(c);
        uint32_t action = next(10);
        if (action < 6) {
            Put(object, TextKey(key.c_str()), IntegerToken(step));
            auto [entry, added] = model.try_emplace(Folded(key), key, step);
            if (!added)
                entry->second.second = step;
        } else if (action < 8) {
            int position;
            if (object.LocateField(TextKey(key.c_str()), &position))
                object.RemoveFields(position, position + 1);
            model.erase(Folded(key));
        } else if (action < 9) {
            // A range of keys in their order, as Remove(first, last) takes it.
            std::string last = key + "5";
            int first_position, end;
            object.LocateInOrder(TextKey(key.c_str()), &first_position);
            if (object.LocateInOrder(TextKey(last.c_str()), &end))
                ++end;
            object.RemoveFields(first_position, end);
            model.erase(model.lower_bound(Folded(key)), model.upper_bound(Folded(last)));
        } else {
            Put(object, IntegerKey(-(++integer_keys)), IntegerToken(0));
        }
        // Now and then, and at every step near the end, when few keys are out of order.
        if (step % 97 == 0 || step >= 3800) {
            for (const auto& [folded, entry] : model) {
                int position;
                Field* field = object.LocateField(TextKey(Folded(folded).c_str()), &position);
                ASSERT_NE(field, nullptr) << folded << " at step " << step;
                EXPECT_STREQ(field->text_key, entry.first.c_str());
                EXPECT_EQ(field->integer, entry.second);
            }
            int position;
            EXPECT_EQ(object.LocateField(TextKey("key400"), &position), nullptr);
            object.SortTextKeys();
            std::string expected, actual;
            for (const auto& [folded, entry] : model)
                expected += entry.first + " ";
            for (int i = object.object_key_end; i < object.field_count; ++i)
                actual += std::string(object.fields[i].text_key) + " ";
            ASSERT_EQ(actual, expected) << "at step " << step;
            ASSERT_EQ(object.integer_key_end, integer_keys);
        }
    }
}

}  // namespace
