// Telling combo boxes from list boxes by name.
#include "windows/control_kind_win.h"

#include <string>

#include "loader/ascii_text.h"
#include "windows/control_lookup_win.h"

namespace {

constexpr size_t ClassNameLimit = 32;

bool ContainsFolded(const std::string& text, const char* word) {
    std::string folded, folded_word;
    for (char c : text)
        folded += AsciiLower(c);
    for (const char* at = word; *at; ++at)
        folded_word += AsciiLower(*at);
    return folded.find(folded_word) != std::string::npos;
}

}  // namespace

ListKind ListKindOf(const char* control_parameter, HWND control) {
    std::string name = *control_parameter ? std::string(control_parameter) : ClassNameOf(control).substr(0, ClassNameLimit);
    if (ContainsFolded(name, "Combo"))
        return ListKind::Combo;
    if (ContainsFolded(name, "List"))
        return ListKind::List;
    return ListKind::Neither;
}
