// Class headers, the class stack and the class records, and class-variable declarations
// with the initialiser lines they produce.
#include "loader/class_definition.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "loader/argument_parser.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/function_definition.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"
#include "loader/statement_parser.h"
#include "vars/variable.h"

using namespace parser_text;

namespace {

// Each use tests the pointer it needs first, so the loader can record classes with no routines
// installed; the records then keep a null `object`.
ClassObjectRoutines g_class_object_routines;

ClassDefinition* g_class_stack[MaxClassDepth];
// Linked through next_sibling, newest first. Classes stay in the list after they end, so that
// later ones can extend them.
ClassDefinition* g_first_top_level_class = nullptr;

bool NameIs(const char* name, const char* text, size_t length) {
    return strlen(name) == length && WordEquals(text, length, name);
}

ClassDefinition* FindNested(ClassDefinition* first, const char* name, size_t length) {
    for (ClassDefinition* definition = first; definition; definition = definition->next_sibling)
        if (NameIs(definition->name, name, length))
            return definition;
    return nullptr;
}

// The class named by a dotted path such as Outer.Inner: a top-level class, then each
// further component a class nested in the previous one.
ClassDefinition* FindClassByPath(const char* path) {
    ClassDefinition* candidates = g_first_top_level_class;
    ClassDefinition* found = nullptr;
    // For `Outer.Inner` the first pass finds `Outer` at the top level and the second looks for
    // `Inner` among its nested classes. The search never starts from the current class, so a
    // nested base must be given by its full path.
    for (const char* component = path;;) {
        const char* period = strchr(component, '.');
        size_t length = period ? static_cast<size_t>(period - component) : strlen(component);
        found = FindNested(candidates, component, length);
        if (!found || !period)
            return found;
        candidates = found->first_nested;
        component = period + 1;
    }
}

ResultCode AddMember(ClassDefinition* definition, const char* name, size_t length) {
    char* kept = g_script.arena.AllocString(name, static_cast<ptrdiff_t>(length));
    auto* member = static_cast<ClassMember*>(g_script.arena.Allocate(sizeof(ClassMember)));
    if (!kept || !member)
        return kept ? ReportLoadError(Message::OutOfMemory) : Fail;
    *member = ClassMember{kept, definition->members};
    definition->members = member;
    return Ok;
}

// Mirrors the loader's stack into the Script's class-definition fields.
void SyncScriptClassState(int depth) {
    // Reads g_class_stack[depth - 1], so that entry must be set before the call. `class_name`
    // receives the whole dotted path, and slots deeper than `depth` are left as they are.
    g_script.class_depth = depth;
    g_script.class_name[0] = '\0';
    if (depth > 0) {
        ClassDefinition* innermost = g_class_stack[depth - 1];
        g_script.class_objects[depth - 1] = innermost->object;
        snprintf(g_script.class_name, sizeof g_script.class_name, "%s", innermost->path);
    }
}

// "__Init()" of a class that has none yet: a method whose body calls the base class's
// "__Init" first, so a subclass's instances are initialised from the base downward.
ResultCode CreateInitMethod(ClassDefinition* definition) {
    std::string name = std::string(definition->path) + ".__Init";
    int position = -1;
    LookupFunction(name.c_str(), name.size(), &position);
    Func* function = CreateFunction(name.c_str(), name.size(), position, definition);
    if (!function)
        return Fail;
    definition->init_method = function;
    StartDefining(function);
    // Class variables name the object's fields through this; everything else is global.
    function->default_scope = AssumeGlobal;
    g_script.declared_variables = nullptr;
    if (AddThisParameter(function) != Ok || AppendParsedLine(ActionBlockBegin) != Ok)
        return Fail;
    if (definition->base) {
        char call[] = "base.__Init()";
        if (ParseStatement(call, ActionExpression) != Ok)
            return Fail;
    }
    // The closing brace ends the definition and records itself as the insertion point.
    return AppendParsedLine(ActionBlockEnd);
}

// Moves first..last to just before `before`, which is linked in the main list.
void InsertBefore(Line* first, Line* last, Line* before) {
    // `before` stays behind the moved lines, so the end of the main list does not change; only its
    // start can, when `before` was the first line.
    Line* previous = before->previous_line;
    first->previous_line = previous;
    last->next_line = before;
    before->previous_line = last;
    if (previous)
        previous->next_line = first;
    else
        g_script.first_line = first;
}

ResultCode AddInstanceInitialiser(ClassDefinition* definition, std::string& text) {
    // `__Init` is made when the first instance variable with a value needs it. Later initialisers
    // go in front of the same closing brace, so they run in the order of declaration.
    if (!definition->init_method && CreateInitMethod(definition) != Ok)
        return Fail;
    Func* init = definition->init_method;
    // Class variables are declared only outside methods, so "__Init" is closed by now.
    assert(definition->init_closing_brace);
    // The statement is read in the method's scope, so that its names resolve as the method's.
    g_current_function = init;
    Line* first = nullptr;
    Line* last = nullptr;
    ResultCode result = ParseDetached([&] { return ParseStatement(text.data(), ActionExpression); }, &first, &last);
    // Reset before the result is tested, so that a failed parse does not leave the method as the
    // current function.
    g_current_function = nullptr;
    if (result != Ok)
        return Fail;
    if (!first)
        return Ok;
    // A body that still starts at the closing brace has no statement yet, so the first new line
    // becomes its start. Otherwise the body already starts at an earlier line and keeps it.
    if (init->body == definition->init_closing_brace)
        init->body = first;
    InsertBefore(first, last, definition->init_closing_brace);
    return Ok;
}

ResultCode AddStaticInitialiser(std::string& text) {
    Line* first = nullptr;
    Line* last = nullptr;
    if (ParseDetached([&] { return ParseStatement(text.data(), ActionExpression); }, &first, &last) != Ok)
        return Fail;
    if (first)
        AppendStaticInitialisers(first, last);
    return Ok;
}

}  // namespace

void SetClassObjectRoutines(const ClassObjectRoutines& routines) { g_class_object_routines = routines; }

ClassDefinition* CurrentClass() { return g_script.class_depth > 0 ? g_class_stack[g_script.class_depth - 1] : nullptr; }

// Looks at this class alone, not at its base, so a subclass may declare a name its base has.
// Methods, nested classes and variables share the one list.
bool HasClassMember(const ClassDefinition* definition, const char* name, size_t length) {
    for (const ClassMember* member = definition->members; member; member = member->next)
        if (NameIs(member->name, name, length))
            return true;
    return false;
}

ResultCode AddClassMethod(ClassDefinition* definition, const char* name, Func* function) {
    if (AddMember(definition, name, strlen(name)) != Ok)
        return Fail;
    if (definition->object && g_class_object_routines.add_method)
        return g_class_object_routines.add_method(definition->object, name, function);
    return Ok;
}

void ResetClassDefinitions() {
    g_first_top_level_class = nullptr;
    // A load that stopped inside a class body left the stack's references to the classes
    // still open; they go here, innermost first, as their closing braces would have let them go.
    for (int depth = g_script.class_depth; depth > 0; --depth) {
        ClassDefinition* definition = g_class_stack[depth - 1];
        if (definition && definition->object && g_class_object_routines.release)
            g_class_object_routines.release(definition->object);
    }
    for (ClassDefinition*& entry : g_class_stack)
        entry = nullptr;
    for (Object*& object : g_script.class_objects)
        object = nullptr;
    SyncScriptClassState(0);
}

ResultCode BeginClassDefinition(const char* text) {
    int depth = g_script.class_depth;
    if (depth >= MaxClassDepth)
        return ReportLoadError(Message::ClassNestedTooDeep, text);
    const char* name = text;
    const char* name_end = name;
    while (*name_end && !IsBlank(*name_end))
        ++name_end;
    std::string class_name(name, static_cast<size_t>(name_end - name));

    ClassDefinition* base = nullptr;
    const char* rest = SkipBlanks(name_end);
    if (*rest) {
        if (!StartsWithIgnoringCase(rest, "extends") || !IsBlank(rest[7]))
            return ReportLoadError(Message::ClassSyntaxError, text);
        const char* base_name = SkipBlanks(rest + 7);
        if (!*base_name)
            return ReportLoadError(Message::MissingClassName, text);
        const char* base_end = base_name;
        while (*base_end && !IsBlank(*base_end))
            ++base_end;
        base = FindClassByPath(std::string(base_name, static_cast<size_t>(base_end - base_name)).c_str());
        if (!base)
            return ReportLoadError(Message::UnknownClass, text);
    }
    if (!IsValidName(class_name.c_str()))
        return ReportLoadError(Message::InvalidClassName, text);

    ClassDefinition* outer = CurrentClass();
    Variable* variable = nullptr;
    if (outer) {
        if (FindNested(outer->first_nested, class_name.c_str(), class_name.size()))
            return ReportLoadError(Message::DuplicateClass, text);
    } else {
        if (FindNested(g_first_top_level_class, class_name.c_str(), class_name.size()))
            return ReportLoadError(Message::DuplicateClass, text);
        variable = LookupOrCreateVariable(ScopeMode::Global, class_name.c_str(), class_name.size());
        if (!variable)
            return Fail;
    }
    std::string path = outer ? std::string(outer->path) + "." + class_name : class_name;
    if (path.size() >= MaxClassPathLength)
        return ReportLoadError(Message::ClassNameTooLong, text);

    auto* definition = static_cast<ClassDefinition*>(g_script.arena.Allocate(sizeof(ClassDefinition)));
    if (!definition)
        return ReportLoadError(Message::OutOfMemory);
    *definition = ClassDefinition{};
    definition->name = g_script.arena.AllocString(class_name.c_str());
    definition->path = g_script.arena.AllocString(path.c_str());
    if (!definition->name || !definition->path)
        return Fail;
    definition->outer = outer;
    definition->base = base;
    definition->variable = variable;
    if (AddMember(definition, "__Class", 7) != Ok)
        return Fail;
    if (outer) {
        if (AddMember(outer, class_name.c_str(), class_name.size()) != Ok)
            return Fail;
        definition->next_sibling = outer->first_nested;
        outer->first_nested = definition;
    } else {
        definition->next_sibling = g_first_top_level_class;
        g_first_top_level_class = definition;
    }
    if (g_class_object_routines.create) {
        definition->object = g_class_object_routines.create(*definition);
        if (!definition->object)
            return Fail;
    }
    g_class_stack[depth] = definition;
    SyncScriptClassState(depth + 1);
    return Ok;
}

void EndClassDefinition() {
    int depth = g_script.class_depth;
    if (depth == 0)
        return;
    ClassDefinition* definition = g_class_stack[depth - 1];
    if (definition->object && g_class_object_routines.release)
        g_class_object_routines.release(definition->object);
    g_class_stack[depth - 1] = nullptr;
    // SyncScriptClassState writes only the slot of the class that is innermost afterwards, so the
    // slot being left is cleared here.
    g_script.class_objects[depth - 1] = nullptr;
    SyncScriptClassState(depth - 1);
}

ResultCode DeclareClassVariables(char* text, ClassVariableKind kind) {
    ClassDefinition* definition = CurrentClass();
    const char* target = kind == ClassVariableKind::Static ? definition->path : "this";
    std::string initialisers;
    char* p = text;
    for (;;) {
        char* name = p;
        while (IsWordChar(*p))
            ++p;
        size_t length = static_cast<size_t>(p - name);
        if (length == 0)
            return ReportLoadError(Message::InvalidClassVariable, text);
        if (HasClassMember(definition, name, length))
            return ReportLoadError(Message::DuplicateDeclaration, text);
        if (AddMember(definition, name, length) != Ok)
            return Fail;
        if (definition->object && g_class_object_routines.add_variable &&
            g_class_object_routines.add_variable(definition->object, definition->members->name) != Ok)
            return Fail;

        p = SkipBlanks(p);
        if (*p == ':' && p[1] == '=')
            p += 2;
        else if (*p == '=')
            p += 1;
        else if (*p == ',') {
            p = SkipBlanks(p + 1);
            continue;
        } else if (!*p)
            break;
        else
            return ReportLoadError(Message::InvalidClassVariable, text);

        char* value = SkipBlanks(p);
        char* value_end = FindInitialiserEnd(value);
        char piece[MaxClassInitialiserLength + 1];
        int written = snprintf(piece, sizeof piece, "%s.%.*s := %.*s, ", target, static_cast<int>(length), name,
                               static_cast<int>(value_end - value), value);
        if (written < 0 || initialisers.size() + static_cast<size_t>(written) > MaxClassInitialiserLength)
            return ReportLoadError(Message::DeclarationTooLong, text);
        initialisers.append(piece, static_cast<size_t>(written));
        if (!*value_end)
            break;
        p = SkipBlanks(value_end + 1);
    }
    if (initialisers.empty())
        return Ok;
    initialisers.resize(initialisers.size() - 2);  // the final ", "
    if (kind == ClassVariableKind::Static)
        return AddStaticInitialiser(initialisers);
    return AddInstanceInitialiser(definition, initialisers);
}
