// Function headers: the Func record, its place in the function list, the parameter list with
// its defaults, and the state of the function being defined.
#include "loader/function_definition.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "exec/error_reporting.h"
#include "loader/class_definition.h"
#include "loader/directives.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"
#include "vars/builtin_variable_table.h"
#include "vars/variable.h"

using namespace parser_text;

namespace {

// The exception list of the function being defined: room for every declaration the limit
// allows, reused by each function in turn (it is consulted only while loading).
Variable* g_exception_buffer[MaxDeclaredVariables];

// Every parameter, "this" included, is created with these three flags together, so it counts as a
// declared local variable from the start.
constexpr uint8_t ParameterScope = ScopeLocal | ScopeParameter | ScopeDeclared;

// The terminating zero counts as an end, so the name scan in ParseParameters stops at the end of
// the header. The character it stops on then tells the caller which case it has.
bool IsParameterEnd(char c) { return !c || IsOneOf(c, ", \t=*)"); }

// A default written after "=": a quoted string, true or false, an integer or a number with a
// fraction. `*text` moves past it.
ResultCode ParseDefault(const char** text, FuncParameter* parameter, const char* header) {
    const char* p = *text;
    char escape = g_load_settings.escape_char;
    if (*p == '"') {
        std::string value;
        for (++p;; ++p) {
            if (!*p)
                return ReportLoadError(Message::MissingCloseQuote, header);
            if (*p == '"') {
                if (p[1] != '"')
                    break;
                ++p;  // a doubled quote stands for one
            } else if (*p == escape && p[1] && EscapedCharacter(p[1]) != p[1]) {
                // Only a sequence that EscapedCharacter changes is consumed here. Before any other
                // character the escape character is kept as ordinary text and the next pass
                // handles what follows it.
                ++p;
                value += EscapedCharacter(*p);
                continue;
            }
            value += *p;
        }
        *text = p + 1;
        char* kept = g_script.arena.AllocString(value.c_str(), static_cast<ptrdiff_t>(value.size()));
        if (!kept)
            return Fail;
        parameter->default_kind = DefaultString;
        parameter->default_value.text = kept;
        return Ok;
    }
    // An unquoted default runs to a blank, comma or ")", so in "(a=-5, b)" the word is "-5" and
    // `*text` is left on the comma.
    const char* start = p;
    while (*p && !IsOneOf(*p, ", \t)"))
        ++p;
    *text = p;
    std::string word(start, static_cast<size_t>(p - start));
    if (AsciiEqualIgnoringCase(word.c_str(), "false") || AsciiEqualIgnoringCase(word.c_str(), "true")) {
        // There is no separate kind for truth values: true is stored as the integer 1 and false as
        // 0, whatever their case.
        parameter->default_kind = DefaultInteger;
        parameter->default_value.integer = AsciiEqualIgnoringCase(word.c_str(), "true") ? 1 : 0;
        return Ok;
    }
    switch (IsNumber(word.c_str(), AllowNegative | AllowFraction)) {
    case IntegerNumber:
        parameter->default_kind = DefaultInteger;
        parameter->default_value.integer = ParseIntegerText(word.c_str());
        return Ok;
    case FloatNumber:
        parameter->default_kind = DefaultFloat;
        parameter->default_value.number = strtod(word.c_str(), nullptr);
        return Ok;
    default:
        return ReportLoadError(Message::UnsupportedDefault, header);
    }
}

// Parses the parameters after "(" up to ")", adding them to `parameters`.
ResultCode ParseParameters(Func* function, const char* p, std::vector<FuncParameter>* parameters,
                           const char* header) {
    // Once set, each later parameter needs a default too: "(a, b=1, c)" is refused at c. A
    // variadic last parameter is exempt, because its branch returns before that check.
    bool default_seen = false;
    p = SkipBlanks(p);
    if (*p == ')')
        return Ok;
    for (;;) {
        p = SkipBlanks(p);
        FuncParameter parameter{};
        // The blank after "ByRef" is required, so "(ByRef)" or "(ByRefCount)" declares an ordinary
        // parameter of that name.
        if (StartsWithIgnoringCase(p, "ByRef") && IsBlank(p[5])) {
            parameter.is_by_ref = 1;
            p = SkipBlanks(p + 5);
        }
        const char* name = p;
        while (!IsParameterEnd(*p))
            ++p;
        size_t length = static_cast<size_t>(p - name);
        // This test comes before the empty-name test, so a header that stops short, such as
        // "f(a,", is reported as lacking its ")" and not as having a blank parameter.
        if (!*p)
            return ReportLoadError(Message::MissingCloseParen, header);
        if (length == 0)
            return ReportLoadError(Message::BlankParameter, header);
        // `parameters` already holds a method's hidden "this", which therefore uses one of the 255
        // places.
        if (parameters->size() >= static_cast<size_t>(MaxFunctionParameters))
            return ReportLoadError(Message::TooManyParams, header);
        // The lookup sees the parameters created so far, because each one becomes a local variable
        // of the function as it is read. This relies on StartDefining having made `function` the
        // current one.
        if (LookupVariable(name, length, nullptr, ScopeMode::Local))
            return ReportLoadError(Message::DuplicateParameter, header);
        // CreateVariable refuses a built-in variable's name, ErrorLevel included, as a parameter.
        parameter.variable = CreateVariable(name, length, -1, ParameterScope);
        if (!parameter.variable)
            return Fail;

        p = SkipBlanks(p);
        if (*p == '*') {
            // Nothing but ")" may follow the star, which keeps the variadic parameter last. It
            // does not add to `minimum_parameters`, since a call may pass nothing for it.
            p = SkipBlanks(p + 1);
            if (*p != ')')
                return ReportLoadError(Message::MissingCloseParen, header);
            function->is_variadic = 1;
            parameters->push_back(parameter);
            return Ok;
        }
        if (*p == '=') {
            p = SkipBlanks(p + 1);
            if (ParseDefault(&p, &parameter, header) != Ok)
                return Fail;
            default_seen = true;
        } else {
            // Defaults fill the parameters a caller leaves out from the right.
            if (default_seen)
                return ReportLoadError(Message::DefaultRequired, header);
            // For a method the count starts at 1 for "this", so "(a, b=1)" ends with a minimum of
            // 2 there and 1 in a plain function.
            ++function->minimum_parameters;
        }
        parameters->push_back(parameter);

        p = SkipBlanks(p);
        if (*p == ')')
            return Ok;
        if (*p != ',')
            return ReportLoadError(*p ? Message::MissingComma : Message::MissingCloseParen, header);
        if (*SkipBlanks(p + 1) == ')')
            return ReportLoadError(Message::BlankParameter, header);
        ++p;
    }
}

}  // namespace

// Builds an empty record and enters it in the function list, and for a method also in its class.
// `insert_position` must come from a lookup with no insertion since, or be -1. Null means a step
// failed.
Func* CreateFunction(const char* name, size_t length, int insert_position, ClassDefinition* class_definition) {
    char* kept_name = g_script.arena.AllocString(name, static_cast<ptrdiff_t>(length));
    if (!kept_name)
        return nullptr;
    auto* function = static_cast<Func*>(g_script.arena.Allocate(sizeof(Func)));
    if (!function) {
        ReportLoadError(Message::OutOfMemory);
        return nullptr;
    }
    // The zeroes matter later: ParseParameters only counts `minimum_parameters` up and only ever
    // sets `is_variadic`, never clearing it.
    new (function) Func();  // zeroed, with its object interface
    function->name = kept_name;
    function->default_scope = ScopeUndecided;
    if (!TryInsertFunction(function, insert_position))
        return nullptr;
    if (class_definition) {
        // The list holds the full dotted name but the class needs the bare one: "Outer.Inner.Run"
        // is registered in the class as "Run".
        const char* period = strrchr(kept_name, '.');
        if (AddClassMethod(class_definition, period ? period + 1 : kept_name, function) != Ok)
            return nullptr;
    }
    return function;
}

// Must run before any parameter is created, as new local variables go to `g_current_function`. All
// functions share one exception buffer, so only one definition can be open at a time.
void StartDefining(Func* function) {
    g_current_function = function;
    g_script.open_brace_count = 0;
    g_script.next_line_is_function_body = false;
    g_script.declared_variables = g_exception_buffer;
    g_declared_variable_count = 0;
}

// Gives the function a complete parameter list holding just "this", so it is usable without any
// header being parsed. StartDefining must have been called first.
ResultCode AddThisParameter(Func* function) {
    Variable* self = CreateVariable("this", 4, -1, ParameterScope);
    if (!self)
        return Fail;
    auto* parameter = static_cast<FuncParameter*>(g_script.arena.Allocate(sizeof(FuncParameter)));
    if (!parameter)
        return ReportLoadError(Message::OutOfMemory);
    *parameter = FuncParameter{self, 0, DefaultNone, {}};
    function->parameters = parameter;
    function->parameter_count = 1;
    function->minimum_parameters = 1;
    return Ok;
}

// `header` must contain a "("; the text before the first one is the name. The steps are ordered:
// find or create the record, open the definition, then read the parameters as its local variables.
ResultCode BeginFunctionDefinition(const char* header) {
    const char* open_paren = strchr(header, '(');
    size_t name_length = static_cast<size_t>(open_paren - header);
    std::string name(header, name_length);
    ClassDefinition* owner = CurrentClass();

    Func* function;
    if (owner) {
        if (!IsValidName(name.c_str()))
            return ReportLoadError(Message::InvalidMethodName, header);
        std::string full_name = std::string(owner->path) + "." + name;
        // The member test runs first, and the lookup sets `position` for CreateFunction only when
        // both tests find nothing.
        int position = -1;
        if (HasClassMember(owner, name.c_str(), name_length) ||
            LookupFunction(full_name.c_str(), full_name.size(), &position))
            return ReportLoadError(Message::DuplicateDeclaration, header);
        function = CreateFunction(full_name.c_str(), full_name.size(), position, owner);
        if (!function)
            return Fail;
        // Remembered so that EndFunctionDefinition can recognise this method and record its
        // closing brace.
        if (AsciiEqualIgnoringCase(name.c_str(), "__Init"))
            owner->init_method = function;
    } else {
        int position = -1;
        function = LookupFunction(name.c_str(), name_length, &position);
        if (function) {
            if (!function->is_built_in)
                return ReportLoadError(Message::DuplicateFunction, header);
            // The built-in's record becomes the script's function, so calls already bound to
            // it, and calls read later, all reach the script's definition.
            function->is_built_in = 0;
            // `body` shares its storage with `routine`, so this also drops the built-in
            // implementation. The minimum has to return to zero because ParseParameters adds to
            // it.
            function->body = nullptr;
            function->parameter_count = 0;
            function->minimum_parameters = 0;
        } else {
            // The lookup also finds nothing for a name that is too long or invalid, so both cases
            // are told apart here, before a record is created.
            if (name_length > MaxFunctionNameLength)
                return ReportLoadError(Message::FunctionNameTooLong, header);
            if (!IsValidName(name.c_str(), ErrorTime::Load, NameReport::AsFunction))
                return Fail;
            function = CreateFunction(name.c_str(), name_length, position, nullptr);
            if (!function)
                return Fail;
        }
    }

    StartDefining(function);
    std::vector<FuncParameter> parameters;
    if (owner) {
        if (AddThisParameter(function) != Ok)
            return Fail;
        // "this" comes first, so written parameters start at index 1 in a method.
        parameters.push_back(function->parameters[0]);
    }
    if (ParseParameters(function, open_paren + 1, &parameters, header) != Ok)
        return Fail;
    // AddThisParameter's one-entry array has been copied into the vector and is replaced below by
    // a block of the exact final size. The pointer stays null for a function without parameters.
    function->parameters = nullptr;
    if (!parameters.empty()) {
        size_t size = sizeof(FuncParameter) * parameters.size();
        auto* kept = static_cast<FuncParameter*>(g_script.arena.Allocate(size));
        if (!kept)
            return ReportLoadError(Message::OutOfMemory);
        memcpy(static_cast<void*>(kept), parameters.data(), size);
        function->parameters = kept;
    }
    // The variadic parameter keeps its record but is not counted. For a method "Add(a, b=2,
    // rest*)" the array holds four records, `parameter_count` is 3 and `minimum_parameters` is 2.
    function->parameter_count = static_cast<int>(parameters.size()) - (function->is_variadic ? 1 : 0);
    return Ok;
}

// Call it while the function's class is still the current one. The comparison with `init_method`
// needs `g_current_function`, so that is cleared only afterwards.
void EndFunctionDefinition(Line* closing_brace) {
    // The class-variable initialisers of instances go at the end of "__Init", before this brace.
    ClassDefinition* owner = CurrentClass();
    if (owner && owner->init_method == g_current_function)
        owner->init_closing_brace = closing_brace;
    g_current_function = nullptr;
    g_script.declared_variables = nullptr;
    g_declared_variable_count = 0;
    g_script.next_line_is_function_body = false;
}
