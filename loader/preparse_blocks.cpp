// The expression-and-block pass: binding function calls, compiling expressions, matching
// braces and giving lines their parents; and PreparseScript, which runs both passes in order.
#include "loader/preparse.h"

#include <cassert>
#include <cstddef>
#include <string>

#include "exec/messages.h"
#include "exec/expression_compiler.h"
#include "exec/error_reporting.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/preparse_internal.h"
#include "loader/script_model.h"


namespace preparse {

bool g_failed = false;

ResultCode Failure(Line* line, Message message, const char* extra) {
    g_failed = true;
    return ReportError(line, message, Severity::Error, extra);
}

std::nullptr_t BrokenLink() {
    assert(!"a link of the preparse is missing or made twice");
    g_failed = true;
    return nullptr;
}

bool TakesSingleLineBody(ActionType action) {
    return (action >= ActionIn && action <= ActionIfMsgBox) || action == ActionElse || action == ActionRepeat ||
           action == ActionLoop || action == ActionFor || action == ActionWhile;
}

bool IsFunctionBodyBrace(const Line* line) { return line->action_type == ActionBlockBegin && line->attribute != 0; }

}  // namespace preparse

using namespace preparse;

namespace {

// Braces may nest this deep; one more is refused. The pass recurses once per level, so the
// limit also bounds its stack use.
constexpr int MaxBlockDepth = 1001;
int g_block_depth = 0;

// Binds each function call of an expression argument to its function, unless bound already.
bool TryBindFunctionCalls(Line& line, LineArg& argument) {
    for (auto* reference = static_cast<ArgRef*>(argument.references); reference && reference->marker; ++reference) {
        if (!reference->is_function || reference->target)
            continue;
        size_t length = reference->length;
        // The reference of a call covers its opening parenthesis too.
        if (length && reference->marker[length - 1] == '(')
            --length;
        reference->target = LookupFunction(reference->marker, length);
        if (!reference->target) {
            std::string name(reference->marker, length);
            Failure(&line, Message::NonexistentFunction, name.c_str());
            return false;
        }
    }
    return true;
}

bool TryCompileArguments(Line& line) {
    for (int index = 0; index < line.arg_count; ++index) {
        LineArg& argument = line.args[index];
        if (!argument.is_expression || argument.compiled)
            continue;
        if (!TryBindFunctionCalls(line, argument))
            return false;
        if (CompileExpression(line, argument) != Ok) {
            g_failed = true;
            return false;
        }
    }
    return true;
}

}  // namespace

Line* LinkBlocksAndCompile(Line* start, BlockLevel level, Line* enclosing_brace) {
    Line* last = nullptr;
    for (Line* line = start; line; line = line->next_line) {
        last = line;
        if (!TryCompileArguments(*line))
            return nullptr;
        if (!line->parent_line)
            line->parent_line = enclosing_brace;

        ActionType action = line->action_type;
        if (TakesSingleLineBody(action)) {
            Line* body = line->next_line;
            // A function defined where a statement's body belongs would be run as that body.
            if (body && IsFunctionBodyBrace(body)) {
                Failure(line, Message::ImproperLineBelow);
                return nullptr;
            }
            // The loop evaluates its expression itself each time it starts, so argument
            // expansion must not see it.
            if (action == ActionFor && line->arg_count > 0)
                --line->arg_count;
            if (body)
                body->parent_line = line;
        }

        if (action == ActionBlockBegin) {
            if (g_block_depth >= MaxBlockDepth) {
                Failure(line, Message::NestingTooDeep);
                return nullptr;
            }
            ++g_block_depth;
            Line* closing_brace = LinkBlocksAndCompile(line->next_line, BlockLevel::InsideBlock, line);
            --g_block_depth;
            if (!closing_brace) {
                // A failure deeper down was reported there; only reaching the end is ours.
                if (!g_failed)
                    Failure(line, Message::MissingCloseBrace);
                return nullptr;
            }
            line->related_line = closing_brace->next_line;
            line = last = closing_brace;
            continue;
        }
        if (action == ActionBlockEnd) {
            if (level == BlockLevel::InsideBlock)
                return line;
            Failure(line, Message::MissingOpenBrace);
            return nullptr;
        }
    }
    return level == BlockLevel::InsideBlock ? nullptr : last;
}

bool PreparseFailed() { return g_failed; }

void ResetPreparseState() {
    g_failed = false;
    g_block_depth = 0;
}

bool PreparseScript() {
    ResetPreparseState();

    // Each #If expression is a detached line of its own; once compiled it is evaluated as a
    // condition whenever a hotkey under it fires.
    for (int index = 0; index < g_if_expression_count; ++index) {
        Line* line = g_if_expressions[index].line;
        if (!line)
            continue;
        if (!LinkBlocksAndCompile(line, BlockLevel::TopLevel, nullptr))
            return false;
        line->action_type = ActionIfExpression;
    }

    // Compiling may add lines at the end of the list (a class's generated initialisers); the
    // pass goes on over them until the list stops growing.
    Line* from = g_script.first_line;
    while (from) {
        Line* last = LinkBlocksAndCompile(from, BlockLevel::TopLevel, nullptr);
        if (!last)
            return false;
        from = last->next_line;
    }

    if (g_script.first_line && !LinkControlFlow(g_script.first_line, LinkMode::TopLevel))
        return false;
    return !g_failed;
}

// --- Rules shared with the execution engine ---

bool IsJumpAllowed(const Line* from, const Line* target) {
    const Line* block = target->parent_line;
    if (!block)
        return true;
    for (const Line* enclosing = from->parent_line; enclosing; enclosing = enclosing->parent_line)
        if (enclosing == block)
            return true;
    return false;
}

bool IsOutsideFunctions(const Line* line) {
    for (const Line* enclosing = line->parent_line; enclosing; enclosing = enclosing->parent_line)
        if (IsFunctionBodyBrace(enclosing))
            return false;
    return true;
}

Line* LoopLineOfLabel(const Label* label) {
    Line* line = label ? label->target_line : nullptr;
    if (line && (line->action_type == ActionLoop || line->action_type == ActionFor || line->action_type == ActionWhile))
        return line;
    return nullptr;
}
