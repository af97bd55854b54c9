// Variables whose name is built at run time from the values of other variables (%name%
// references inside a variable argument).
#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "loader/script_model.h"
#include "vars/builtin_variable_table.h"
#include "vars/variable.h"
#include "exec/messages.h"

namespace {

// Reading a variable that does not exist must not create it (a script reading x%i% in a loop
// would otherwise fill the list), so reads of absent names get this stand-in: empty, with the
// name, so that the environment fallback still finds a value of that name.
Variable g_absent_variable;
char g_absent_name[MaxVariableNameLength + 1];

Variable* AbsentVariable(const char* name, size_t length) {
    memcpy(g_absent_name, name, length);
    g_absent_name[length] = '\0';
    g_absent_variable.contents = g_empty_string;
    g_absent_variable.memory_kind = MemoryNone;
    g_absent_variable.capacity = 0;
    g_absent_variable.attributes = 0;
    g_absent_variable.scope = ScopeGlobal;
    g_absent_variable.kind = KindOrdinary;
    g_absent_variable.name = g_absent_name;
    return &g_absent_variable;
}

// Appends the literal text and the referenced values. False when the name would pass the
// limit on variable names.
bool TryBuildName(const LineArg& argument, std::string& name) {
    const char* literal = argument.text;
    const char* end = argument.text + argument.length;
    for (auto* reference = static_cast<ArgRef*>(argument.references); reference && reference->marker; ++reference) {
        name.append(literal, static_cast<size_t>(reference->marker - literal));
        if (name.size() > MaxVariableNameLength)
            return false;
        auto* source = static_cast<Variable*>(reference->target);
        std::string value(source->GetText(nullptr) + 1, '\0');
        value.resize(source->GetText(value.data()));
        name += value;
        if (name.size() > MaxVariableNameLength)
            return false;
        literal = reference->marker + reference->length;
    }
    name.append(literal, static_cast<size_t>(end - literal));
    return name.size() <= MaxVariableNameLength;
}

}  // namespace

Variable* ResolveVariableArgument(Line* line, int argument_index, VariableUse use) {
    const LineArg& argument = line->args[argument_index];
    std::string name;
    if (!TryBuildName(argument, name)) {
        ReportError(line, Message::DynamicNameTooLong, Severity::Error);
        return nullptr;
    }
    if (name.empty()) {
        ReportError(line, Message::DynamicNameBlank, Severity::Error);
        return nullptr;
    }
    if (use == VariableUse::Read) {
        if (!IsValidName(name.c_str(), ErrorTime::RunTime, NameReport::AsVariable))
            return nullptr;
        int position = 0;
        bool is_local = false;
        if (Variable* found = LookupVariable(name.data(), name.size(), &position, ScopeMode::Dynamic, &is_local))
            return found;
        if (LookupBuiltInVariable(name.data(), name.size()).kind == KindOrdinary)
            return AbsentVariable(name.data(), name.size());
        return CreateVariable(name.data(), name.size(), position, is_local ? ScopeLocal : ScopeGlobal);
    }
    Variable* variable = LookupOrCreateVariable(ScopeMode::Dynamic, name.data(), name.size());
    if (variable && variable->kind == KindBuiltIn) {
        ReportError(line, Message::NotAllowedAsOutput, Severity::Error);
        return nullptr;
    }
    return variable;
}
