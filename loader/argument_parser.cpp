// Building a line's arguments: each text typed as plain text, variable or expression, its
// references recorded, variables resolved at load where their names are fixed; then the
// checks and preparations that need the whole line (constant integers, loop kinds, window
// groups, SetFormat) and the bookkeeping of function bodies.
#include "loader/argument_parser.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/error_reporting.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/function_definition.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"
#include "vars/number_format.h"
#include "vars/variable.h"

using namespace parser_text;

bool g_line_is_detached = false;

namespace {

WindowGroupResolver g_window_group_resolver = nullptr;

// Group names follow the variable-name rule and stay below this length.
constexpr size_t MaxGroupNameLength = 253;
// Longer integer texts keep their exact text in an assignment rather than become a number.
constexpr size_t MaxConstantAssignmentLength = 18;
// SetFormat Float's format is a number shorter than this.
constexpr size_t MaxFloatFormatTextLength = 30;

bool ContainsAnyOf(const char* text, const char* set) {
    for (; *text; ++text)
        if (IsOneOf(*text, set))
            return true;
    return false;
}

// An optional sign, %name%, and nothing or a number after it: a numeric parameter written
// this way is a plain reference, not an expression.
bool IsPlainDereference(const char* text, const char* map) {
    char deref = g_load_settings.deref_char;
    size_t i = (*text == '+' || *text == '-') ? 1 : 0;
    if (text[i] != deref || IsLiteral(map, i))
        return false;
    size_t close = i + 1;
    while (text[close] && text[close] != deref)
        ++close;
    if (!text[close] || close == i + 1)
        return false;
    const char* rest = text + close + 1;
    return !*rest || IsNumber(rest) != NotNumber;
}

bool IsAnyOf(ActionType action, std::initializer_list<ActionType> actions) {
    for (ActionType candidate : actions)
        if (action == candidate)
            return true;
    return false;
}

// Whether parameter `number` of the line is numeric, with the exceptions that depend on the
// other arguments: Transform's values only for its numeric sub-commands, WinMove's position
// only in its two-parameter form and its other numbers not when they read "default".
bool IsNumericArgument(ActionType action, int number, char* texts[], const char* const maps[], int count) {
    if (action == ActionTransform) {
        if (number != 3 && number != 4)
            return false;
        return count >= 2 && !HasUnescapedDeref(texts[1], maps[1]) && TransformTakesNumbers(texts[1]);
    }
    if (!CommandRow(action).IsNumericParameter(number))
        return false;
    if (action == ActionWinMove) {
        if (number <= 2)
            return count <= 2;
        return !AsciiEqualIgnoringCase(texts[number - 1], "default");
    }
    return true;
}

bool IsConstant(const LineArg& arg) { return !arg.is_expression && !arg.references; }

bool IsRegistryRoot(const char* text) {
    // A remote key is written as the computer's name and a colon before the root.
    if (const char* colon = strchr(text, ':'))
        text = colon + 1;
    static const char* const Roots[] = {"HKLM", "HKEY_LOCAL_MACHINE", "HKCR",        "HKEY_CLASSES_ROOT",
                                        "HKCC", "HKEY_CURRENT_CONFIG", "HKCU",       "HKEY_CURRENT_USER",
                                        "HKU",  "HKEY_USERS"};
    for (const char* root : Roots)
        if (AsciiEqualIgnoringCase(text, root))
            return true;
    return false;
}

// A file loop's mode: 0, 1 or 2 in decimal or hexadecimal; empty counts as 0.
bool IsLoopMode(const char* text) {
    if (!*text)
        return true;
    if (IsNumber(text, NumberStrict) != IntegerNumber)
        return false;
    int64_t value = ParseIntegerText(text);
    return value >= 0 && value <= 2;
}

bool IsEmptyZeroOrOne(const char* text) { return !*text || !strcmp(text, "0") || !strcmp(text, "1"); }

// --- Per argument ---

// Makes a variable argument: resolved now when its name is fixed, else kept as text whose
// references build the name at run time.
ResultCode BuildVariableArgument(LineArg& arg, char* text, const char* map, std::vector<ArgRef>* references) {
    if (HasUnescapedDeref(text, map)) {
        arg.text = g_script.arena.AllocString(text);
        if (!arg.text)
            return Fail;
        arg.length = static_cast<uint16_t>(strlen(arg.text));
        return ParseReferences(arg.text, arg.length, map, references);
    }
    arg.text = g_empty_string;
    arg.length = 0;
    if (!*text)
        return Ok;
    Variable* variable = LookupOrCreateVariable(ScopeMode::Default, text);
    if (!variable)
        return Fail;
    // Only an ordinary variable or the clipboard can receive a result; the rest are read-only.
    if (arg.type == ArgOutputVar && variable->kind != KindOrdinary && variable->kind != KindClipboard)
        return ReportLoadError(Message::NotAllowedAsOutput, text);
    arg.references = variable;
    return Ok;
}

ResultCode BuildArgument(Line* line, int index, char* texts[], const char* const maps[], int count) {
    ActionType action = line->action_type;
    LineArg& arg = line->args[index];
    int number = index + 1;
    char* text = texts[index];
    const char* map = maps[index];
    char deref = g_load_settings.deref_char;
    std::vector<ArgRef> references;

    arg = LineArg{};
    arg.type = ArgumentIsVariable(action, index);
    if (action == ActionLoop && number == 2 && AsciiEqualIgnoringCase(texts[0], "Parse"))
        arg.type = ArgInputVar;

    if (arg.type != ArgNormal) {
        if (BuildVariableArgument(arg, text, map, &references) != Ok)
            return Fail;
    } else {
        bool is_expression = false;
        if (*text == deref && !IsLiteral(map, 0) && IsBlank(text[1])) {
            is_expression = true;
            text += 2;
            if (map)
                map += 2;
            if (action == ActionAssignLegacy && number == 2)
                line->action_type = action = ActionAssignExpression;
        }
        arg.text = g_script.arena.AllocString(text);
        if (!arg.text)
            return Fail;
        arg.length = static_cast<uint16_t>(strlen(arg.text));

        // These actions evaluate their numeric parameter as an expression whatever it looks like.
        bool always_expression =
            IsAnyOf(action, {ActionAssignExpression, ActionFor, ActionWhile, ActionUntil, ActionThrow});
        if (!is_expression && IsNumericArgument(action, number, texts, maps, count)) {
            is_expression = always_expression || ContainsAnyOf(arg.text, NumericExpressionChars) ||
                            !IsPlainDereference(arg.text, map);
        }
        if (is_expression && !IsAnyOf(action, {ActionAssignExpression, ActionFor, ActionThrow}) &&
            IsNumber(arg.text, AllowNegative | AllowFraction) != NotNumber)
            is_expression = false;

        if (is_expression && *arg.text) {
            if (ScanExpressionReferences(arg.text, map, &references) != Ok)
                return Fail;
            bool keeps_expression = IsAnyOf(action, {ActionFor, ActionWhile, ActionUntil, ActionThrow});
            if (references.size() == 1 && !keeps_expression && IsValidName(arg.text)) {
                // A lone variable is read like a %name% reference; no evaluation is needed.
                is_expression = false;
            } else if (!references.empty() && !ContainsAnyOf(arg.text, ExpressionOperatorChars) &&
                       !strchr(arg.text, '.') && references[0].marker[0] == deref && !references[0].is_function &&
                       !IsAnyOf(action, {ActionFor, ActionWhile, ActionUntil})) {
                // %a%%b% alone names a variable built at run time (a double reference).
                is_expression = false;
                arg.type = ArgInputVar;
            }
        } else if (!is_expression) {
            if (ParseReferences(arg.text, arg.length, map, &references) != Ok)
                return Fail;
        }
        arg.is_expression = is_expression ? 1 : 0;
    }

    if (!references.empty()) {
        size_t size = sizeof(ArgRef) * (references.size() + 1);
        auto* copied = static_cast<ArgRef*>(g_script.arena.Allocate(size));
        if (!copied)
            return ReportLoadError(Message::OutOfMemory);
        memcpy(copied, references.data(), sizeof(ArgRef) * references.size());
        copied[references.size()] = ArgRef{};
        arg.references = copied;
    }
    return Ok;
}

// --- Per line ---

// The operands of assignments and legacy comparisons that are integer constants are read
// once here instead of every time the line runs.
ResultCode StoreConstantIntegers(Line* line) {
    ActionType action = line->action_type;
    bool assignment = action == ActionAssignLegacy || action == ActionAssignExpression;
    if (!ActionHas(action, CommandTrait::ConstantOperands))
        return Ok;
    for (int i = 1; i < line->arg_count; ++i) {
        LineArg& arg = line->args[i];
        if (arg.type != ArgNormal || !IsConstant(arg) || IsNumber(arg.text, AllowNegative) != IntegerNumber)
            continue;
        // "x = 007" keeps its text: only a number that prints back the same is stored as one.
        if (assignment && (arg.text[0] == '0' || arg.text[0] == '+' || arg.length > MaxConstantAssignmentLength))
            continue;
        void* cell = g_script.arena.Allocate(sizeof(int64_t));
        if (!cell)
            return ReportLoadError(Message::OutOfMemory);
        int64_t value = ParseIntegerText(arg.text);
        memcpy(cell, &value, sizeof value);  // the arena aligns to 4 bytes on 32-bit targets
        arg.compiled = cell;
    }
    return Ok;
}

ResultCode DecideLoopKind(Line* line) {
    int count = line->arg_count;
    LineArg* args = line->args;
    if (count == 0) {
        line->attribute = LoopPlain;
        return Ok;
    }
    if (args[0].references || args[0].is_expression) {
        line->attribute = LoopDecidedAtRunTime;
        return Ok;
    }
    const char* first = args[0].text;
    if (count == 1)
        line->attribute = IsNumber(first) != NotNumber ? LoopPlain : IsRegistryRoot(first) ? LoopRegistry : LoopFiles;
    else if (AsciiEqualIgnoringCase(first, "Read"))
        line->attribute = LoopRead;
    else if (AsciiEqualIgnoringCase(first, "Parse"))
        line->attribute = LoopParse;
    else
        line->attribute = IsRegistryRoot(first) ? LoopRegistry : LoopFiles;

    if (line->attribute == LoopFiles) {
        if (count >= 2 && IsConstant(args[1]) && !IsLoopMode(args[1].text))
            return ReportLoadError(Message::Parameter2Invalid, args[1].text);
        if (count >= 3 && IsConstant(args[2]) && !IsEmptyZeroOrOne(args[2].text))
            return ReportLoadError(Message::Parameter3Invalid, args[2].text);
    } else if (line->attribute == LoopRegistry) {
        if (count >= 3 && IsConstant(args[2]) && !IsLoopMode(args[2].text))
            return ReportLoadError(Message::Parameter3Invalid, args[2].text);
        if (count >= 4 && IsConstant(args[3]) && !IsEmptyZeroOrOne(args[3].text))
            return ReportLoadError(Message::Parameter4Invalid, args[3].text);
    }
    return Ok;
}

ResultCode PrepareWindowGroup(Line* line) {
    const LineArg& name = line->args[0];
    if (IsConstant(name)) {
        if (!*name.text)
            return ReportLoadError(Message::BlankGroupName);
        if (name.length > MaxGroupNameLength)
            return ReportLoadError(Message::GroupNameTooLong, name.text);
        if (!IsValidName(name.text))
            return ReportLoadError(Message::IllegalGroupName, name.text);
        if (g_window_group_resolver) {
            WindowGroup* group = g_window_group_resolver(name.text);
            if (!group)
                return Fail;
            line->attribute = reinterpret_cast<uintptr_t>(group);
        }
    }
    if (line->arg_count < 2 || !IsConstant(line->args[1]) || line->action_type == ActionGroupAdd)
        return Ok;
    const char* mode = line->args[1].text;
    bool valid = !*mode || AsciiEqualIgnoringCase(mode, "R") ||
                 (line->action_type == ActionGroupClose && AsciiEqualIgnoringCase(mode, "A"));
    return valid ? Ok : ReportLoadError(Message::Parameter2Invalid, mode);
}

ResultCode CheckSetFormat(Line* line) {
    const LineArg& kind = line->args[0];
    if (kind.references || kind.is_expression) {
        g_float_format_changed = g_integer_format_changed = true;
        return Ok;
    }
    const LineArg& value = line->args[1];
    bool value_constant = IsConstant(value);
    if (StartsWithIgnoringCase(kind.text, "Float")) {
        if (!AsciiEqualIgnoringCase(kind.text + 5, "Fast"))
            g_float_format_changed = true;
        if (value_constant && (IsNumber(value.text) == NotNumber || value.length >= MaxFloatFormatTextLength))
            return ReportLoadError(Message::Parameter2Invalid, value.text);
        return Ok;
    }
    if (StartsWithIgnoringCase(kind.text, "Integer")) {
        if (!AsciiEqualIgnoringCase(kind.text + 7, "Fast"))
            g_integer_format_changed = true;
        char first = AsciiUpper(value.text[0]);
        if (value_constant && first != 'H' && first != 'D')
            return ReportLoadError(Message::Parameter2Invalid, value.text);
        return Ok;
    }
    return ReportLoadError(Message::Parameter1Invalid, kind.text);
}

// The array of StringSplit is named at run time, but its element 0 (the count) can be found
// now when the name is fixed.
ResultCode PrepareStringSplit(Line* line) {
    const LineArg& array = line->args[0];
    if (!IsConstant(array) || !*array.text)
        return Ok;
    std::string name = std::string(array.text) + "0";
    Variable* count_variable = LookupOrCreateVariable(ScopeMode::Default, name.c_str(), name.size());
    if (!count_variable)
        return Fail;
    line->attribute = reinterpret_cast<uintptr_t>(count_variable);
    return Ok;
}

// The brace that opens a function body, the body's first line and the brace that closes the
// body are marked as they are added, so that calls and Goto checks never search for them.
void KeepFunctionBodyBookkeeping(Line* line) {
    Func* function = g_current_function;
    if (!function || g_line_is_detached)
        return;
    ActionType action = line->action_type;
    if (action == ActionBlockBegin && !function->body && !g_script.next_line_is_function_body) {
        line->attribute = 1;
        g_script.next_line_is_function_body = true;
        ++g_script.open_brace_count;
        return;
    }
    if (g_script.next_line_is_function_body) {
        function->body = line;
        g_script.next_line_is_function_body = false;
        if (function->default_scope == ScopeUndecided)
            function->default_scope = AssumeLocal;
    }
    if (action == ActionBlockBegin) {
        ++g_script.open_brace_count;
    } else if (action == ActionBlockEnd && --g_script.open_brace_count == 0) {
        line->attribute = 1;
        EndFunctionDefinition(line);
    }
}

ResultCode FinishLine(Line* line) {
    if (StoreConstantIntegers(line) != Ok)
        return Fail;
    switch (line->action_type) {
    case ActionSubtract:
        if (line->arg_count < 2)
            return ReportLoadError(Message::Parameter2Required);
        break;
    case ActionStringSplit:
        if (PrepareStringSplit(line) != Ok)
            return Fail;
        break;
    case ActionLoop:
        if (DecideLoopKind(line) != Ok)
            return Fail;
        break;
    case ActionGroupAdd:
    case ActionGroupActivate:
    case ActionGroupDeactivate:
    case ActionGroupClose:
        if (PrepareWindowGroup(line) != Ok)
            return Fail;
        break;
    case ActionSetFormat:
        if (CheckSetFormat(line) != Ok)
            return Fail;
        break;
    case ActionGui:
        g_script.persistent = true;  // a GUI needs the message loop
        break;
    default:
        break;
    }
    KeepFunctionBodyBookkeeping(line);
    return Ok;
}

}  // namespace

void SetWindowGroupResolver(WindowGroupResolver resolver) { g_window_group_resolver = resolver; }

ResultCode ParseLineArguments(Line* line, char* arg_texts[], int count, char* literal_maps[]) {
    line->args = nullptr;
    if (count > 0) {
        auto* args = static_cast<LineArg*>(g_script.arena.Allocate(sizeof(LineArg) * static_cast<size_t>(count)));
        if (!args)
            return ReportLoadError(Message::OutOfMemory);
        line->args = args;
        // Every argument is read as text, maps may be absent; both are normalised once here.
        std::vector<char*> texts(static_cast<size_t>(count));
        std::vector<const char*> maps(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            texts[i] = arg_texts[i] ? arg_texts[i] : g_empty_string;
            maps[i] = literal_maps ? literal_maps[i] : nullptr;
        }
        for (int i = 0; i < count; ++i)
            if (BuildArgument(line, i, texts.data(), maps.data(), count) != Ok)
                return Fail;
    }
    return FinishLine(line);
}
