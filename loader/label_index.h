// The index of label names: finds a label by name, ignoring case, in constant time, so that
// a script with tens of thousands of labels loads and jumps as fast as a small one.
#pragma once

#include <cstddef>
#include <vector>

struct Label;

class LabelIndex {
public:
    // Adds `label` unless a label of the same name is indexed already: a lookup must find the
    // first label of a name, as a walk of the label list in definition order would.
    // Returns false only when memory runs out.
    [[nodiscard]] bool Add(Label* label);
    Label* Find(const char* name) const;
    // Indexes exactly the labels of the list from `first` on (after labels were taken out).
    [[nodiscard]] bool Rebuild(Label* first);
    void Clear();

private:
    [[nodiscard]] bool Grow();
    // Open addressing with linear probing; the slot count is a power of two, at most half full.
    std::vector<Label*> slots_;
    size_t count_ = 0;
};
