// The index of label names.
#include "loader/label_index.h"

#include <new>

#include "loader/ascii_text.h"
#include "loader/script_model.h"

namespace {

size_t HashFolded(const char* name) {
    size_t hash = 1469598103934665603ull & ~size_t{0};
    for (; *name; ++name) {
        hash ^= static_cast<unsigned char>(AsciiLower(*name));
        hash *= 1099511628211ull & ~size_t{0};
    }
    return hash;
}

}  // namespace

bool LabelIndex::Add(Label* label) {
    if ((count_ + 1) * 2 > slots_.size() && !Grow())
        return false;
    size_t mask = slots_.size() - 1;
    for (size_t slot = HashFolded(label->name) & mask;; slot = (slot + 1) & mask) {
        if (!slots_[slot]) {
            slots_[slot] = label;
            ++count_;
            return true;
        }
        if (AsciiEqualIgnoringCase(slots_[slot]->name, label->name))
            return true;
    }
}

Label* LabelIndex::Find(const char* name) const {
    if (slots_.empty())
        return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t slot = HashFolded(name) & mask; slots_[slot]; slot = (slot + 1) & mask) {
        if (AsciiEqualIgnoringCase(slots_[slot]->name, name))
            return slots_[slot];
    }
    return nullptr;
}

bool LabelIndex::Rebuild(Label* first) {
    Clear();
    for (Label* label = first; label; label = label->next_label)
        if (!Add(label))
            return false;
    return true;
}

void LabelIndex::Clear() {
    slots_.assign(slots_.size(), nullptr);
    count_ = 0;
}

bool LabelIndex::Grow() {
    std::vector<Label*> old_slots;
    try {
        old_slots.swap(slots_);
        slots_.assign(old_slots.empty() ? 64 : old_slots.size() * 2, nullptr);
    } catch (const std::bad_alloc&) {
        slots_.swap(old_slots);
        return false;
    }
    count_ = 0;
    size_t mask = slots_.size() - 1;
    // Re-inserted in slot order, which loses nothing: no two indexed labels share a name.
    for (Label* label : old_slots) {
        if (!label)
            continue;
        size_t slot = HashFolded(label->name) & mask;
        while (slots_[slot])
            slot = (slot + 1) & mask;
        slots_[slot] = label;
        ++count_;
    }
    return true;
}
