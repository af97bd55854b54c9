// Global, Local and Static declarations: scope decisions, the exception list, and the
// assignment lines of their initialisers (Static ones moved to the static-initialiser list).
#include "loader/declarations.h"

#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "loader/argument_parser.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"
#include "loader/statement_parser.h"
#include "vars/builtin_variable_table.h"
#include "vars/variable.h"

using namespace parser_text;

namespace {

enum class Keyword { Global, Local, Static };

struct KeywordName {
    const char* word;
    Keyword keyword;
};
constexpr KeywordName Keywords[] = {{"Global", Keyword::Global}, {"Local", Keyword::Local}, {"Static", Keyword::Static}};

bool IsParameterName(const Func& function, const char* name, size_t length) {
    int total = function.parameter_count + (function.is_variadic ? 1 : 0);
    for (int i = 0; i < total; ++i) {
        const char* parameter = function.parameters[i].variable->name;
        if (strlen(parameter) == length && WordEquals(name, length, parameter))
            return true;
    }
    return false;
}

bool IsDeclaredException(const char* name, size_t length) {
    for (int i = 0; i < g_declared_variable_count; ++i) {
        const char* declared = g_script.declared_variables[i]->name;
        if (strlen(declared) == length && WordEquals(name, length, declared))
            return true;
    }
    return false;
}

ResultCode AddException(Variable* variable) {
    if (g_declared_variable_count >= MaxDeclaredVariables)
        return ReportLoadError(Message::TooManyDeclarations);
    g_script.declared_variables[g_declared_variable_count++] = variable;
    return Ok;
}

// Declares one name. An exception is a name whose scope differs from the function's default:
// a global in a function that assumes local or static, a local or static in one that assumes
// global. Lookups while loading consult the exception list before the lists.
ResultCode DeclareName(Func& function, Keyword keyword, const char* name, size_t length, const char* line_text) {
    std::string terminated(name, length);
    BuiltInVariableLookup built_in = LookupBuiltInVariable(name, length);
    if (built_in.kind != KindOrdinary || AsciiEqualIgnoringCase(terminated.c_str(), "ErrorLevel"))
        return ReportLoadError(Message::BuiltInDeclared, line_text);
    if (IsParameterName(function, name, length))
        return ReportLoadError(Message::ParameterDeclared, line_text);
    if (IsDeclaredException(name, length))
        return ReportLoadError(Message::DuplicateDeclaration, line_text);

    int position = -1;
    Variable* local = LookupVariable(name, length, &position, ScopeMode::Local);
    if (local && (local->scope & ScopeDeclared))
        return ReportLoadError(Message::DuplicateDeclaration, line_text);

    if (keyword == Keyword::Global) {
        Variable* global = LookupOrCreateVariable(ScopeMode::Global, name, length);
        if (!global)
            return Fail;
        return function.default_scope == AssumeGlobal ? Ok : AddException(global);
    }
    uint8_t scope = ScopeLocal | ScopeDeclared | (keyword == Keyword::Static ? ScopeStatic : 0);
    if (local) {
        // Declared after a use made it an undeclared local: the declaration still sets its kind,
        // and "Local" in a function that assumes static makes it non-static.
        local->scope = scope;
    } else {
        local = CreateVariable(name, length, position, scope);
        if (!local)
            return Fail;
    }
    return function.default_scope == AssumeGlobal ? AddException(local) : Ok;
}

// The single-line body of these lines must be one line, so generated lines are wrapped in
// braces when a declaration with initialisers is that body.
bool TakesSingleLineBody(const Line* line) {
    if (!line)
        return false;
    ActionType action = line->action_type;
    return ActionHas(action, CommandTrait::Condition) || action == ActionElse || action == ActionRepeat ||
           action == ActionLoop || action == ActionFor || action == ActionWhile;
}

ResultCode AppendAssignment(std::string name, const char* value) {
    ResolvedText resolved;
    ResolveEscapes(value, &resolved);
    char* texts[] = {name.data(), resolved.text.data()};
    char* maps[] = {nullptr, resolved.map.data()};
    return AppendParsedLine(ActionAssignExpression, texts, 2, maps);
}

}  // namespace

DeclarationOutcome ParseDeclaration(char* text) {
    const KeywordName* found = nullptr;
    for (const KeywordName& candidate : Keywords) {
        size_t length = strlen(candidate.word);
        if (StartsWithIgnoringCase(text, candidate.word) && (!text[length] || IsBlank(text[length]))) {
            found = &candidate;
            break;
        }
    }
    if (!found)
        return DeclarationOutcome::NotADeclaration;
    Keyword keyword = found->keyword;
    Func& function = *g_current_function;
    char* items = SkipBlanks(text + strlen(found->word));

    if (!*items) {
        // Alone on a function's first line, Global or Static set the function's default scope.
        if (g_script.next_line_is_function_body && keyword != Keyword::Local) {
            function.default_scope = keyword == Keyword::Global ? AssumeGlobal : AssumeStatic;
            return DeclarationOutcome::Declared;
        }
        ReportLoadError(Message::UnrecognizedAction, text);
        return DeclarationOutcome::Failed;
    }
    if (!IsNameChar(*items))
        return DeclarationOutcome::NotADeclaration;

    // On the first line a declaration decides the default: declaring locals means the rest are
    // global, declaring globals or statics means the rest are local.
    if (g_script.next_line_is_function_body && function.default_scope == ScopeUndecided)
        function.default_scope = keyword == Keyword::Local ? AssumeGlobal : AssumeLocal;
    if (function.default_scope == AssumeGlobal && keyword == Keyword::Global) {
        ReportLoadError(Message::GlobalNotAllowed, text);
        return DeclarationOutcome::Failed;
    }
    if (function.default_scope == AssumeLocal && keyword == Keyword::Local) {
        ReportLoadError(Message::LocalNotAllowed, text);
        return DeclarationOutcome::Failed;
    }

    bool wrap = keyword != Keyword::Static && TakesSingleLineBody(g_script.last_line);
    bool wrapped = false;
    for (char* p = items;;) {
        char* name = p;
        while (*p && *p != ',' && !IsBlank(*p) && *p != '=' && *p != ':')
            ++p;
        size_t length = static_cast<size_t>(p - name);
        if (length == 0) {
            ReportLoadError(Message::UnrecognizedAction, text);
            return DeclarationOutcome::Failed;
        }
        if (DeclareName(function, keyword, name, length, text) != Ok)
            return DeclarationOutcome::Failed;

        p = SkipBlanks(p);
        if (!*p)
            break;
        if (*p == ',') {
            p = SkipBlanks(p + 1);
            continue;
        }
        if (*p == ':' && p[1] == '=')
            p += 2;
        else if (*p == '=')
            p += 1;
        else {
            ReportLoadError(Message::UnrecognizedAction, text);
            return DeclarationOutcome::Failed;
        }
        char* value = SkipBlanks(p);
        char* value_end = FindInitialiserEnd(value);
        std::string value_text(value, static_cast<size_t>(value_end - value));
        std::string name_text(name, length);
        if (keyword == Keyword::Static) {
            // Runs once, before the auto-execute section, like every static initialiser.
            Line* first = nullptr;
            Line* last = nullptr;
            if (ParseDetached([&] { return AppendAssignment(name_text, value_text.c_str()); }, &first, &last) != Ok)
                return DeclarationOutcome::Failed;
            AppendStaticInitialisers(first, last);
        } else {
            if (wrap && !wrapped) {
                if (AppendParsedLine(ActionBlockBegin) != Ok)
                    return DeclarationOutcome::Failed;
                wrapped = true;
            }
            if (AppendAssignment(name_text, value_text.c_str()) != Ok)
                return DeclarationOutcome::Failed;
        }
        if (!*value_end)
            break;
        p = SkipBlanks(value_end + 1);
    }
    if (wrapped && AppendParsedLine(ActionBlockEnd) != Ok)
        return DeclarationOutcome::Failed;
    return DeclarationOutcome::Declared;
}
