// A case-insensitive index over the names of a fixed table (commands, legacy commands), built
// once on first use: the loader looks up the first word of every line, and a walk over a few
// hundred rows per line was a tenth of the loading time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "loader/ascii_text.h"

class NameIndex {
public:
    static constexpr int NotFound = -1;

    // Adds one row. Of rows with equal names the first added is the one found, as a walk from
    // the table's start would find it.
    void Add(const char* name, int id) {
        size_t length = std::strlen(name);
        if (Find(name, length) == NotFound)
            entries_.push_back({name, length, id});
    }
    // Builds the hash slots; call once after the last Add.
    void Seal() {
        size_t slot_count = 16;
        while (slot_count < entries_.size() * 2)
            slot_count *= 2;
        slots_.assign(slot_count, -1);
        for (size_t index = 0; index < entries_.size(); ++index) {
            size_t slot = Hash(entries_[index].name, entries_[index].length) & (slot_count - 1);
            while (slots_[slot] >= 0)
                slot = (slot + 1) & (slot_count - 1);
            slots_[slot] = static_cast<int>(index);
        }
    }
    // The id of the row named `word` (its first `length` characters, compared ignoring case).
    int Find(const char* word, size_t length) const {
        if (slots_.empty()) {  // still being built
            for (const Entry& entry : entries_) {
                if (Equal(entry, word, length))
                    return entry.id;
            }
            return NotFound;
        }
        size_t mask = slots_.size() - 1;
        for (size_t slot = Hash(word, length) & mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
            const Entry& entry = entries_[static_cast<size_t>(slots_[slot])];
            if (Equal(entry, word, length))
                return entry.id;
        }
        return NotFound;
    }

private:
    struct Entry {
        const char* name;
        size_t length;
        int id;
    };
    static size_t Hash(const char* text, size_t length) {
        uint32_t hash = 2166136261u;  // FNV-1a over the lower-cased bytes
        for (size_t i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(AsciiLower(text[i]))) * 16777619u;
        return hash;
    }
    static bool Equal(const Entry& entry, const char* word, size_t length) {
        if (entry.length != length)
            return false;
        for (size_t i = 0; i < length; ++i) {
            if (AsciiLower(entry.name[i]) != AsciiLower(word[i]))
                return false;
        }
        return true;
    }
    std::vector<Entry> entries_;
    std::vector<int> slots_;
};
