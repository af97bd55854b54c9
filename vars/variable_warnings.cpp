// The variable warnings of #Warn: use of an unset variable, use of the environment's value,
// and locals that share a global's name.
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/builtin_variable_table.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"
#include "exec/messages.h"

namespace {

// Both checks below rely on this lookup: one to decide whether a local clashes, the other only to
// word its message. The null function and global scope keep a function's own locals from matching.
bool GlobalExists(const char* name) {
    return LookupVariable(name, strlen(name), nullptr, ScopeMode::Global) != nullptr;
}

void WarnLocalIfGlobalExists(Variable& local, Func& function, WarnMode mode) {
    if (local.scope & ScopeDeclared)
        return;
    if (LookupBuiltInVariable(local.name, strlen(local.name)).kind != KindOrdinary || !GlobalExists(local.name))
        return;
    std::string extra(strlen(local.name) + strlen(function.name) + 32, '\0');
    int length = snprintf(extra.data(), extra.size(), MessageText(Message::LocalSameAsGlobalDetail), local.name,
                          function.name);
    extra.resize(length > 0 ? static_cast<size_t>(length) : 0);
    // The body brace is the line before the first line of the body.
    Line* brace = function.body ? function.body->previous_line : nullptr;
    ReportWarning(mode, Message::LocalSameAsGlobal, extra.c_str(), brace ? brace : function.body);
}

}  // namespace

void WarnUnsetVariable(Variable& variable) {
    bool global_or_static = variable.IsGlobal() || variable.IsStatic();
    WarnMode mode = global_or_static ? g_load_settings.warn_use_unset_global : g_load_settings.warn_use_unset_local;
    if (mode == WarnOff)
        return;
    const char* scope_word = variable.IsGlobal() ? "global" : variable.IsStatic() ? "static" : "local";
    const char* suffix =
        !global_or_static && GlobalExists(variable.name) ? MessageText(Message::SameNameAsGlobalSuffix) : "";
    char extra[MaxVariableNameLength + 64];
    snprintf(extra, sizeof extra, MessageText(Message::UninitializedDetail), variable.name, scope_word, suffix);
    ReportWarning(mode, Message::UninitializedVariable, extra, g_script.current_line);
    // A dialog per read would make the script unusable; the other modes are quiet enough to repeat.
    if (mode == WarnMsgBox)
        variable.attributes &= static_cast<uint8_t>(~AttributeNeverAssigned);
}

void WarnEnvironmentValueUsed(const Variable& variable) {
    WarnMode mode = g_load_settings.warn_use_env;
    if (mode != WarnOff)
        ReportWarning(mode, Message::EnvironmentValueUsed, variable.name, g_script.current_line);
}

void WarnLocalsSameAsGlobals() {
    WarnMode mode = g_load_settings.warn_local_same_as_global;
    if (mode == WarnOff)
        return;
    for (int i = 0; i < g_script.function_count; ++i) {
        Func& function = *g_script.functions[i];
        if (function.is_built_in)
            continue;
        for (int j = 0; j < function.variable_count; ++j)
            WarnLocalIfGlobalExists(*function.variables[j], function, mode);
        // A function's variables are split over two lists, and both must be walked or some locals
        // go unchecked.
        for (int j = 0; j < function.overflow_variable_count; ++j)
            WarnLocalIfGlobalExists(*function.overflow_variables[j], function, mode);
    }
}
