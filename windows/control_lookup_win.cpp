// Control lookup by ClassNN, by text, or the window's first control, and ClassNN naming.
#include "windows/control_lookup_win.h"

#include <cstring>
#include <map>

#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "windows/window_search_win.h"

namespace {

constexpr size_t MaxListedClasses = 500;
constexpr int MaxPerClass = 99999;

BOOL CALLBACK CollectDescendant(HWND child, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
    return TRUE;
}

bool IsChild(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0; }

bool ClassIsPrefixOf(const std::string& class_name, const char* parameter) {
    size_t length = class_name.size();
    if (length == 0 || strlen(parameter) < length)
        return false;
    for (size_t index = 0; index < length; ++index)
        if (AsciiLower(class_name[index]) != AsciiLower(parameter[index]))
            return false;
    return true;
}

struct FoldedLess {
    bool operator()(const std::string& left, const std::string& right) const {
        return AsciiCompareIgnoringCase(left.c_str(), right.c_str()) < 0;
    }
};

}  // namespace

std::string ClassNameOf(HWND window) {
    char name[257];
    int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? static_cast<size_t>(length) : 0);
}

std::vector<HWND> DescendantsOf(HWND window) {
    std::vector<HWND> descendants;
    EnumChildWindows(window, CollectDescendant, reinterpret_cast<LPARAM>(&descendants));
    return descendants;
}

HWND FindControl(HWND window, const char* control) {
    if (!window)
        return nullptr;
    if (!*control) {
        if (IsChild(window))
            return window;
        HWND found = window;
        for (HWND child = GetTopWindow(window); child; child = GetTopWindow(child))
            found = child;
        return found;
    }
    std::vector<HWND> descendants = DescendantsOf(window);
    size_t length = strlen(control);
    if (control[length - 1] >= '0' && control[length - 1] <= '9') {
        int count = 0;
        for (HWND child : descendants) {
            std::string class_name = ClassNameOf(child);
            if (!ClassIsPrefixOf(class_name, control))
                continue;
            ++count;
            if (AsciiEqualIgnoringCase(std::to_string(count).c_str(), control + class_name.size()))
                return child;
        }
    }
    std::string pattern = control;
    for (HWND child : descendants)
        if (TitleMatches(WindowTitle(child).c_str(), pattern, g_thread->title_match_mode))
            return child;
    return nullptr;
}

std::string ClassNNOf(HWND window, HWND control) {
    std::string class_name = ClassNameOf(control);
    int count = 0;
    for (HWND child : DescendantsOf(window)) {
        if (ClassNameOf(child) == class_name)
            ++count;
        if (child == control)
            return class_name + std::to_string(count);
    }
    return {};
}

std::vector<std::string> ControlClassNNs(HWND, const std::vector<HWND>& descendants) {
    std::map<std::string, int, FoldedLess> counts;
    std::vector<std::string> names;
    for (HWND child : descendants) {
        std::string class_name = ClassNameOf(child);
        auto place = counts.find(class_name);
        if (place == counts.end()) {
            if (counts.size() >= MaxListedClasses)
                continue;
            place = counts.emplace(class_name, 0).first;
        }
        if (place->second >= MaxPerClass)
            continue;
        names.push_back(class_name + std::to_string(++place->second));
    }
    return names;
}
