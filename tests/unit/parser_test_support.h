// What the parser tests share: loading a script text through the reader and the line parser
// from a clean program state, and rendering the lines, labels and load errors compactly so
// that tables of cases can state exactly what a script must become.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/line_classifier.h"
#include "loader/script_model.h"
#include "loader/script_reader.h"
#include "platform/platform_posix.h"
#include "vars/number_format.h"
#include "vars/variable.h"
#include "qls_version.h"

namespace parser_test {

// The names ids 0 to 24 are shown with; their table names are operators or empty.
inline const char* ActionLabel(ActionType action) {
    static const char* const Shapes[] = {
        "None",       "Assign",     "AssignExpr",  "Expr",       "Add",        "Subtract",  "Multiply",
        "Divide",     "Repeat",     "Else",        "IfIn",       "IfNotIn",    "IfContains", "IfNotContains",
        "IfIs",       "IfIsNot",    "IfBetween",   "IfNotBetween", "IfExpr",   "IfEqual",   "IfNotEqual",
        "IfGreater",  "IfGreaterOrEqual", "IfLess", "IfLessOrEqual"};
    return ActionHas(action, CommandTrait::Shape) ? Shapes[action] : CommandName(action);
}

// A variable's name in lower case, since a variable keeps the spelling it was first written
// with, which an earlier test may have chosen; and its scope as a suffix: nothing for a
// global, :L for a local, :S for a static.
inline std::string VariableText(const Variable* variable) {
    std::string name = variable->name;
    for (char& c : name)
        c = AsciiLower(c);
    if (variable->IsGlobal())
        return name;
    return name + (variable->IsStatic() ? ":S" : ":L");
}

// One argument: ">name" or "<name" for a variable resolved at load, "=" before an expression,
// the references in braces (a call as written with "()", a %name% reference as "%name%"), and
// "#n" for a pre-parsed integer.
inline std::string RenderArgument(const LineArg& arg) {
    std::string out;
    if (arg.type == ArgOutputVar)
        out += '>';
    else if (arg.type == ArgInputVar)
        out += '<';
    if (arg.is_expression)
        out += '=';
    bool resolved_variable = arg.type != ArgNormal && !*arg.text && arg.references;
    if (resolved_variable) {
        return out + VariableText(static_cast<Variable*>(arg.references));
    }
    out.append(arg.text, arg.length);
    if (arg.references) {
        out += '{';
        bool first = true;
        for (auto* reference = static_cast<ArgRef*>(arg.references); reference->marker; ++reference) {
            if (!first)
                out += ',';
            first = false;
            if (reference->is_function) {
                out += std::string(reference->marker, reference->length) + "()";
                continue;
            }
            std::string variable = VariableText(static_cast<Variable*>(reference->target));
            bool deref = reference->marker[0] == g_load_settings.deref_char;
            out += deref ? "%" + variable + "%" : variable;
        }
        out += '}';
    }
    if (arg.compiled && !arg.is_expression) {
        int64_t value;
        memcpy(&value, arg.compiled, sizeof value);
        out += "#" + std::to_string(value);
    }
    return out;
}

// "Name(arg; arg)"; a brace of a function body is shown as "{*" or "}*", a Loop with its kind.
inline std::string RenderLine(const Line* line) {
    std::string out = ActionLabel(line->action_type);
    if ((line->action_type == ActionBlockBegin || line->action_type == ActionBlockEnd) && line->attribute)
        out += '*';
    if (line->action_type == ActionLoop)
        out += "[" + std::to_string(line->attribute) + "]";
    if (line->arg_count == 0)
        return out;
    out += '(';
    for (int i = 0; i < line->arg_count; ++i) {
        if (i)
            out += "; ";
        out += RenderArgument(line->args[i]);
    }
    return out + ')';
}

// The lines from `first` on, each preceded by "name:" for every label that targets it.
inline std::vector<std::string> RenderLines(const Line* first) {
    std::vector<std::string> out;
    for (const Line* line = first; line; line = line->next_line) {
        for (const Label* label = g_script.first_label; label; label = label->next_label)
            if (label->target_line == line && *label->name)
                out.push_back(std::string(label->name) + ":");
        out.push_back(RenderLine(line));
    }
    return out;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Each test loads into a program emptied of the previous test's lines, labels and functions
// (global variables live on, as their names are found again), with default settings and
// errors written in the /ErrorStdOut form.
class ParserTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgram(); }
    void TearDown() override {
        platform::SetScriptResource(nullptr, 0);
        ResetProgram();
        g_script.error_to_stdout = false;
    }

    static void ResetProgram() {
        g_script.first_line = g_script.last_line = g_script.current_line = nullptr;
        g_script.first_static_line = g_script.last_static_line = nullptr;
        g_script.ForgetLabelsAfter(nullptr);
        g_script.placeholder_label = nullptr;
        g_script.on_clipboard_change_label = nullptr;
        for (int i = 0; i < g_script.function_count; ++i) {
            Func* function = g_script.functions[i];
            free(function->variables);
            free(function->overflow_variables);
            function->variables = function->overflow_variables = nullptr;
            function->variable_count = function->variable_capacity = function->overflow_variable_count = 0;
        }
        g_script.function_count = 0;
        g_script.persistent = false;
        g_script.legacy_dialect = false;
        g_script.error_to_stdout = true;
        g_script.ready_to_execute = false;
        g_script.file_count = 0;
        g_script.file_name = "test.qls";
        g_script.current_line_number = 0;
        g_float_format_changed = g_integer_format_changed = false;
        ResetLoadSettings();
        ResetLineParser();
    }

    // Loads `body` as the script's text after the compiler's comment line (line 0). Returns
    // whether it loaded; what it reported on standard output and the dialogs it showed (on
    // standard error) are kept in reported_ and dialogs_.
    bool Load(const std::string& body) {
        resource_ = "; <COMPILER: v" QLS_VERSION_TEXT ">\n" + body;
        g_script.file_count = 0;
        platform::SetScriptResource(resource_.data(), resource_.size());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool loaded = ReadEmbeddedScript("test.qls");
        reported_ = testing::internal::GetCapturedStdout();
        dialogs_ = testing::internal::GetCapturedStderr();
        return loaded;
    }

    // The load error of `body` as "line: message", from the /ErrorStdOut form
    // "test.qls (line) : ==> message".
    std::string LoadError(const std::string& body) {
        if (Load(body))
            return "(loaded)";
        size_t open = reported_.find(" (");
        size_t arrow = reported_.find(") : ==> ");
        size_t end = reported_.find('\n');
        if (open == std::string::npos || arrow == std::string::npos)
            return "(no report) " + reported_ + dialogs_;
        return reported_.substr(open + 2, arrow - open - 2) + ": " + reported_.substr(arrow + 8, end - arrow - 8);
    }

    std::vector<std::string> Lines() const { return RenderLines(g_script.first_line); }
    std::vector<std::string> StaticLines() const { return RenderLines(g_script.first_static_line); }

    std::string resource_;
    std::string reported_;
    std::string dialogs_;
};

}  // namespace parser_test
