// The variables the program creates itself: the script parameters at start-up, ErrorLevel at
// the end of loading, and the Clipboard variable when the script becomes ready to run.
#include <cstdint>
#include <string>

#include "vars/script_parameters.h"
#include "vars/variable.h"

std::vector<std::string> g_script_parameters;

bool CreateScriptParameterVariables() {
    Variable* count = LookupOrCreateVariable(ScopeMode::Global, "0");
    if (!count || count->Assign(static_cast<int64_t>(g_script_parameters.size())) != Ok)
        return false;
    for (size_t i = 0; i < g_script_parameters.size(); ++i) {
        std::string name = std::to_string(i + 1);
        Variable* parameter = LookupOrCreateVariable(ScopeMode::Global, name.c_str(), name.size());
        const std::string& value = g_script_parameters[i];
        if (!parameter || parameter->Assign(value.data(), value.size()) != Ok)
            return false;
    }
    return true;
}

bool CreateErrorLevelVariable() {
    g_error_level = LookupOrCreateVariable(ScopeMode::Global, "ErrorLevel");
    return g_error_level && g_error_level->Assign("0") == Ok;
}

bool PrepareClipboardVariable() {
    Variable* clipboard = LookupOrCreateVariable(ScopeMode::Global, "Clipboard");
    if (!clipboard)
        return false;
    clipboard->DisableCache();
    return true;
}
