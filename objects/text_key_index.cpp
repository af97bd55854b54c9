// The text-key index of large Objects: an open-addressed table of (hash, place) slots with
// linear probing, at most half full, whose removals shift later slots back instead of leaving
// markers behind, so that a table never fills up with the dead.
#include "objects/text_key_index.h"

#include <cstdlib>

#include "loader/ascii_text.h"
#include "objects/object.h"

namespace {

constexpr uint32_t MinimumSlots = 32;

}  // namespace

TextKeyIndex::~TextKeyIndex() { free(slots_); }

uint32_t TextKeyIndex::Hash(const char* text) {
    uint32_t hash = 2166136261u;
    for (; *text; ++text)
        hash = (hash ^ static_cast<unsigned char>(AsciiLower(*text))) * 16777619u;
    // The low bits choose the slot: mix the high ones in.
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    return hash;
}

int TextKeyIndex::Find(const char* text, uint32_t hash, const Field* text_fields) const {
    if (!slots_)
        return -1;
    for (uint32_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
        const Slot& entry = slots_[slot];
        if (entry.place < 0)
            return -1;
        if (entry.hash == hash && AsciiEqualIgnoringCase(text_fields[entry.place].text_key, text))
            return entry.place;
    }
}

bool TextKeyIndex::Reserve(int count) {
    uint64_t wanted = static_cast<uint64_t>(count) * 2;
    if (slots_ && wanted <= static_cast<uint64_t>(mask_) + 1)
        return true;
    uint64_t slot_count = MinimumSlots;
    while (slot_count < wanted)
        slot_count *= 2;
    if (slot_count > (uint64_t{1} << 31))
        return false;
    auto* grown = static_cast<Slot*>(malloc(sizeof(Slot) * slot_count));
    if (!grown)
        return false;
    for (uint64_t i = 0; i < slot_count; ++i)
        grown[i].place = -1;
    Slot* old_slots = slots_;
    uint32_t old_count = slots_ ? mask_ + 1 : 0;
    slots_ = grown;
    mask_ = static_cast<uint32_t>(slot_count - 1);
    for (uint32_t i = 0; i < old_count; ++i)
        if (old_slots[i].place >= 0)
            Insert(old_slots[i].hash, old_slots[i].place);
    free(old_slots);
    return true;
}

void TextKeyIndex::Insert(uint32_t hash, int place) {
    uint32_t slot = hash & mask_;
    while (slots_[slot].place >= 0)
        slot = (slot + 1) & mask_;
    slots_[slot].hash = hash;
    slots_[slot].place = place;
}

void TextKeyIndex::Add(uint32_t hash, int place) {
    Insert(hash, place);
    ++count_;
}

void TextKeyIndex::Erase(uint32_t slot) {
    // Later entries of the same probe run move back into the hole when the hole lies between
    // their home slot and where they are, so that every entry stays reachable from its home.
    for (uint32_t next = (slot + 1) & mask_; slots_[next].place >= 0; next = (next + 1) & mask_) {
        uint32_t home = slots_[next].hash & mask_;
        if (((next - home) & mask_) >= ((next - slot) & mask_)) {
            slots_[slot] = slots_[next];
            slot = next;
        }
    }
    slots_[slot].place = -1;
    --count_;
}

void TextKeyIndex::RemoveRange(int first, int end, const Field* text_fields) {
    if (end <= first || !slots_)
        return;
    for (int place = first; place < end; ++place) {
        uint32_t slot = Hash(text_fields[place].text_key) & mask_;
        while (slots_[slot].place != place && slots_[slot].place >= 0)
            slot = (slot + 1) & mask_;
        if (slots_[slot].place == place)
            Erase(slot);
    }
    int removed = end - first;
    for (uint32_t i = 0; i <= mask_; ++i)
        slots_[i].place -= removed * static_cast<int32_t>(slots_[i].place >= end);
}

void TextKeyIndex::MovePlace(int from, int to) {
    if (!slots_)
        return;
    // Without branches: which slots move is as good as random.
    for (uint32_t i = 0; i <= mask_; ++i) {
        int32_t place = slots_[i].place;
        int32_t shifted = place + static_cast<int32_t>(place >= to && place < from);
        slots_[i].place = place == from ? to : shifted;
    }
}

void TextKeyIndex::Rebuild(const Field* text_fields, int count) {
    if (!slots_)
        return;
    for (uint32_t i = 0; i <= mask_; ++i)
        slots_[i].place = -1;
    count_ = 0;
    for (int place = 0; place < count; ++place)
        Add(Hash(text_fields[place].text_key), place);
}
