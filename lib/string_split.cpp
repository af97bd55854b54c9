// StringSplit: cutting a text into the elements of a pseudo-array of variables.
#include <cstring>
#include <string>

#include <unordered_map>
#include <vector>

#include "exec/argument_expansion.h"
#include "lib/string_commands.h"
#include "lib/string_values.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// The element variables a StringSplit line found, in order, so that a line run once per input
// line does not look every element up by name again. They stay right for as long as the key
// matches: variables live until the script exits, a name looked up among one function's locals
// (or among the globals) finds the same variable once it exists, and the count variable fixes
// both the array's name (up to case, which lookups ignore) and the list it lives in.
struct SplitElements {
    Variable* count_variable = nullptr;
    Func* function = nullptr;
    std::vector<Variable*> variables;
};
std::unordered_map<const Line*, SplitElements> g_split_elements;

}  // namespace

ResultCode RunStringSplit(Line& line) {
    const char* array_name = g_arg_text[0];
    if (!*array_name)
        return Fail;
    std::string name = array_name;
    name += '0';
    Variable* count_variable = reinterpret_cast<Variable*>(line.attribute);
    if (!count_variable) {
        if (!IsValidName(name.c_str(), ErrorTime::RunTime, NameReport::AsVariable))
            return Fail;
        count_variable = LookupOrCreateVariable(ScopeMode::Default, name.c_str(), name.size());
        if (!count_variable)
            return Fail;
    }
    // The input is read before any element is assigned: it may be one of them.
    std::string input(g_arg_text[1], ArgumentLength(1));
    std::string delimiters = g_arg_text[2];
    std::string omit = g_arg_text[3];
    if (input.empty())
        return count_variable->Assign(static_cast<int64_t>(0));

    ScopeMode scope = (count_variable->scope & ScopeLocal) ? ScopeMode::Local : ScopeMode::Global;
    Func* function = g_current_function;
    SplitElements& known = g_split_elements[&line];
    if (known.count_variable != count_variable || known.function != function) {
        known.count_variable = count_variable;
        known.function = function;
        known.variables.clear();
    }
    // The key is checked again after each lookup: reporting an error may let another thread
    // run this line for another array meanwhile.
    auto still_known = [&] { return known.count_variable == count_variable && known.function == function; };
    int64_t count = 0;
    auto assign_next = [&](const char* text, size_t length) -> bool {
        size_t index = static_cast<size_t>(count++);
        Variable* element = still_known() && index < known.variables.size() ? known.variables[index] : nullptr;
        if (!element) {
            std::string element_name = array_name + std::to_string(count);
            element = LookupOrCreateVariable(scope, element_name.c_str(), element_name.size());
            if (!element)
                return false;
            if (still_known() && index == known.variables.size())
                known.variables.push_back(element);
        }
        return element->Assign(text, length) == Ok;
    };
    auto omitted = [&omit](char c) { return c != '\0' && omit.find(c) != std::string::npos; };

    if (delimiters.empty()) {
        for (char c : input)
            if (!omitted(c) && !assign_next(&c, 1))
                return Fail;
    } else {
        size_t start = 0;
        for (;;) {
            size_t end = input.find_first_of(delimiters, start);
            size_t piece_end = end == std::string::npos ? input.size() : end;
            size_t first = start;
            size_t last = piece_end;
            while (first < last && omitted(input[first]))
                ++first;
            while (last > first && omitted(input[last - 1]))
                --last;
            if (!assign_next(input.data() + first, last - first))
                return Fail;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return count_variable->Assign(count);
}
