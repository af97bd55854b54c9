// The built-in function table: the installed list of per-file tables and the index of their
// names that lookup searches.
#include "lib/builtin_function_table.h"

#include <algorithm>
#include <vector>

#include "loader/ascii_text.h"

namespace {

// The rows of every installed table, sorted by name ignoring case.
struct FunctionIndex {
    std::vector<const BuiltInFunctionRow*> rows;
    const BuiltInFunctionRow* general_com = nullptr;
    bool built = false;
};

FunctionIndex g_index;

constexpr char GeneralComName[] = "ComObj";
constexpr size_t GeneralComNameLength = sizeof GeneralComName - 1;

const BuiltInFunctionRow* Search(const char* name, size_t length) {
    auto found = std::lower_bound(g_index.rows.begin(), g_index.rows.end(), name,
                                  [length](const BuiltInFunctionRow* row, const char* key) {
                                      return CompareNames(key, length, row->name) > 0;
                                  });
    if (found == g_index.rows.end() || CompareNames(name, length, (*found)->name) != 0)
        return nullptr;
    return *found;
}

void BuildIndex(std::span<const BuiltInFunctionTable> tables) {
    g_index.rows.clear();
    for (BuiltInFunctionTable table : tables)
        for (const BuiltInFunctionRow& row : table)
            g_index.rows.push_back(&row);
    std::stable_sort(g_index.rows.begin(), g_index.rows.end(),
                     [](const BuiltInFunctionRow* left, const BuiltInFunctionRow* right) {
                         return AsciiCompareIgnoringCase(left->name, right->name) < 0;
                     });
    g_index.built = true;
    g_index.general_com = Search(GeneralComName, GeneralComNameLength);
}

}  // namespace

void InstallBuiltInFunctionTables(std::span<const BuiltInFunctionTable> tables) { BuildIndex(tables); }

const BuiltInFunctionRow* LookupBuiltInFunction(const char* name, size_t length) {
    if (length == 0 || length > MaxFunctionNameLength)
        return nullptr;
    if (!g_index.built)
        BuildIndex(EngineFunctionTables());
    if (const BuiltInFunctionRow* row = Search(name, length))
        return row;
    // The COM functions are open-ended: the general routine answers every other ComObj name.
    bool is_com_name = length >= GeneralComNameLength && StartsWithIgnoringCase(name, GeneralComName);
    return is_com_name ? g_index.general_com : nullptr;
}
