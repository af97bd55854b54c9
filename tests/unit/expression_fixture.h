// A fixture for the expression layer: loads script text through the reader, the parser and
// the preparse passes (which compile the expressions), runs lines, evaluates an expression to its text, and renders a
// compiled postfix array as words for comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_token.h"
#include "exec/execution_engine.h"
#include "exec/expression_compiler.h"
#include "exec/object_seam.h"
#include "exec/thread_state.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/line_classifier.h"
#include "loader/preparse.h"
#include "loader/script_model.h"
#include "loader/script_reader.h"
#include "platform/platform_posix.h"
#include "vars/number_format.h"
#include "vars/variable.h"
#include "qls_version.h"

class ExpressionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_settings_ = g_load_settings;
        saved_file_name_ = g_script.file_name;
        g_load_settings = LoadSettings{};
        g_load_settings.no_env = true;
        g_script.file_name = "expr.qls";
        g_script.error_to_stdout = true;
        g_script.ready_to_execute = false;
        g_script.current_line = nullptr;
        g_current_function = nullptr;
        thread_state_ = ExpressionThreadState{};
        saved_thread_state_ = g_expression_thread_state;
        g_expression_thread_state = &thread_state_;
        *g_number_format = NumberFormat{};
    }
    void TearDown() override {
        g_load_settings = saved_settings_;
        g_script.file_name = saved_file_name_;
        g_script.error_to_stdout = false;
        g_script.ready_to_execute = false;
        g_script.current_line = nullptr;
        g_current_function = nullptr;
        g_expression_thread_state = saved_thread_state_;
        *g_number_format = NumberFormat{};
        platform::SetScriptResource(nullptr, 0);
    }

    // Loads `text` as a script and compiles its expressions. The new lines are cut off the
    // script's line list again (keeping their own links, so function bodies still run), which
    // keeps every test's lines to itself. Returns the first new line, or null after a load
    // error; `output` receives what the errors wrote (the /ErrorStdOut form).
    Line* Load(const std::string& text, std::string* output = nullptr) {
        g_script.ready_to_execute = false;
        g_script.file_count = 0;
        g_script.current_line = nullptr;
        Line* before = g_script.last_line;
        script_ = "; <COMPILER: v" QLS_VERSION_TEXT ">\n" + text + "\n";
        platform::SetScriptResource(script_.data(), script_.size());
        ResetLineParser();
        testing::internal::CaptureStdout();
        bool loaded = ReadEmbeddedScript("expr.qls");
        Line* first = before ? before->next_line : g_script.first_line;
        if (loaded && first) {
            // The preparse passes bind the calls, compile the expressions and link the blocks.
            ResetPreparseState();
            loaded = LinkBlocksAndCompile(first, BlockLevel::TopLevel, nullptr) &&
                     LinkControlFlow(first, LinkMode::TopLevel);
        }
        std::string written = testing::internal::GetCapturedStdout();
        if (output)
            *output = written;
        else
            EXPECT_EQ(written, "") << text;
        if (first) {
            first->previous_line = nullptr;
            if (before)
                before->next_line = nullptr;
            else
                g_script.first_line = nullptr;
            g_script.last_line = before;
        }
        g_current_function = nullptr;
        g_script.ready_to_execute = true;
        return loaded ? first : nullptr;
    }

    // What loading `text` reports (empty when it loads).
    std::string LoadError(const std::string& text) {
        std::string output;
        Load(text, &output);
        return output;
    }

    // Runs the lines of `text` as the auto-execute section would.
    ResultCode Run(const std::string& text) {
        Line* first = Load(text);
        if (!first)
            return Fail;
        return RunLines(first, ExecMode::Normal);
    }

    // The text an expression expands to, as a command's argument.
    std::string Evaluate(const std::string& expression) {
        Line* line = Load("Sleep % " + expression);
        if (!line)
            return "<load failed>";
        if (PrepareArguments(*line) != Ok)
            return "<failed>";
        return g_arg_text[0];
    }

    std::string TextOf(const char* name) {
        Variable* variable = LookupOrCreateVariable(ScopeMode::Global, name);
        std::string text(variable->GetText(nullptr) + 1, '\0');
        text.resize(variable->GetText(text.data()));
        return text;
    }

    // The compiled postfix array of argument `index` of `line` as words: operands as written
    // (quoted literals in quotes, variables in lower case), calls as function/parameter-count,
    // operators by kind without "Tk", and ">n" after a token whose short-circuit link points
    // at token n.
    static std::string Render(const Line& line, int index) {
        auto* tokens = static_cast<const EvalToken*>(line.args[index].compiled);
        if (!tokens)
            return "<not compiled>";
        std::string out;
        for (const EvalToken* token = tokens; token->kind != TkEnd; ++token) {
            if (!out.empty())
                out += ' ';
            out += RenderToken(*token);
            if (token->circuit)
                out += ">" + std::to_string(token->circuit - tokens);
        }
        return out;
    }

    static std::string RenderToken(const EvalToken& token) {
        char buffer[64];
        switch (token.kind) {
        case TkString: return "\"" + std::string(token.text) + "\"";
        case TkOperand: return token.text;
        case TkInteger: return std::to_string(token.int_value);
        case TkFloat: snprintf(buffer, sizeof buffer, "%g", token.float_value); return buffer;
        case TkVar: return LowerCase(token.variable->name);
        case TkDynamic: return token.aux ? "%" + std::string(token.double_reference_text) : "$" + LowerCase(token.variable->name);
        case TkCall: return CallName(*token.call) + "/" + std::to_string(token.call->parameter_count) + (token.call->is_variadic ? "*" : "");
        default: return token.kind < TokenKindCount ? TokenKindName(token.kind) + 2 : "?" + std::to_string(token.kind);
        }
    }

    // Variables keep the spelling of their first mention, which another test may have made.
    static std::string LowerCase(const char* name) {
        std::string lower(name);
        for (char& c : lower)
            c = AsciiLower(c);
        return lower;
    }

    static std::string CallName(const CallSite& site) {
        const Func* function = site.function;
        if (!function)
            return "dynamic";
        if (function == &OpMemberGet)
            return "OpMemberGet";
        if (function == &OpMemberSet)
            return "OpMemberSet";
        if (function == &OpMethodCall)
            return "OpMethodCall";
        if (function == &OpMemberFetch)
            return "OpMemberFetch";
        if (function == &OpNew)
            return "OpNew";
        const char* increments[] = {"OpPreIncrement", "OpPreDecrement", "OpPostIncrement", "OpPostDecrement"};
        for (int i = 0; i < 4; ++i)
            if (function == &OpMemberIncrement[i])
                return increments[i];
        return function->name ? LowerCase(function->name) : "<unnamed>";
    }

    ExpressionThreadState thread_state_;

private:
    LoadSettings saved_settings_;
    ExpressionThreadState* saved_thread_state_ = nullptr;
    const char* saved_file_name_ = "";
    std::string script_;
};
