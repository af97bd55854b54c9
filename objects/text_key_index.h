// The hash index of a large Object's text keys: from a key (ASCII letters folded, as text keys
// compare) to its place in the object's text range, so that finding and adding a key costs the
// same whatever the number of keys and the order in which they came.
#pragma once

#include <cstdint>

struct Field;

class TextKeyIndex {
public:
    TextKeyIndex() = default;
    TextKeyIndex(const TextKeyIndex&) = delete;
    TextKeyIndex& operator=(const TextKeyIndex&) = delete;
    ~TextKeyIndex();

    // The hash of a text key; keys that compare equal have equal hashes.
    static uint32_t Hash(const char* text);

    // The place of `text` among `text_fields` (the object's text range), or -1.
    int Find(const char* text, uint32_t hash, const Field* text_fields) const;
    // Makes room for `count` keys in all. False when memory runs out (the index is unchanged).
    bool Reserve(int count);
    // Records a key that is not in the index yet; room was made by Reserve.
    void Add(uint32_t hash, int place);
    // Drops the keys of text_fields[first, end) and moves the places after them down to close
    // the gap, as the field array does.
    void RemoveRange(int first, int end, const Field* text_fields);
    // The key at place `from` moved down to `to`, and those at [to, from) up by one.
    void MovePlace(int from, int to);
    // Forgets every key and records those of text_fields[0, count) (after the fields moved).
    void Rebuild(const Field* text_fields, int count);

private:
    struct Slot {
        uint32_t hash;
        int32_t place;  // -1: empty
    };

    void Insert(uint32_t hash, int place);
    void Erase(uint32_t slot);

    Slot* slots_ = nullptr;
    uint32_t mask_ = 0;  // slot count - 1; the slot count is a power of two
    int count_ = 0;
};
