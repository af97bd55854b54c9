// The branch-and-target pass: each IF, ELSE, loop, TRY and CATCH learns the line where
// execution continues after its body, and the label targets of Goto, Gosub, Break, Continue,
// OnExit, SetTimer, Hotkey and GroupAdd are found and checked once, at load.
#include <cstring>

#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/parser_text.h"
#include "loader/preparse.h"
#include "loader/preparse_internal.h"
#include "loader/script_model.h"
#include "vars/variable.h"

using namespace preparse;

namespace {

// Set while the pass walks a function's body: jumps from there to outside every function are
// refused (Goto) or marked (Gosub).
bool g_inside_function = false;

bool IsIfStatement(ActionType action) { return action >= ActionIn && action <= ActionIfMsgBox; }

bool TakesBody(ActionType action) {
    return IsIfStatement(action) || action == ActionRepeat || action == ActionLoop || action == ActionFor ||
           action == ActionWhile || action == ActionTry;
}

// The loops Break and Continue can name by number or label; Repeat's older form is not one.
bool IsNamedLoop(ActionType action) {
    return action == ActionLoop || action == ActionFor || action == ActionWhile;
}

// A body cannot begin with a line that only continues another statement.
bool CannotStartBody(const Line* line) {
    ActionType action = line->action_type;
    return action == ActionElse || action == ActionCatch || action == ActionBlockEnd;
}

bool IsConstant(const LineArg& argument) { return !argument.is_expression && !argument.references; }

bool HasConstantText(const Line* line, int index) {
    return line->arg_count > index && IsConstant(line->args[index]) && *line->args[index].text;
}

// --- Bodies ---

// Links the single-line body that starts at `body`, owned by `owner`; returns the line after
// it (null after an error, or when the body ends the list).
Line* LinkSingleLineBody(Line* owner, Line* body) {
    if (!body) {
        return BrokenLink();
    }
    if (CannotStartBody(body)) {
        Failure(owner, Message::ExpectedBodyOrAction);
        return nullptr;
    }
    return LinkControlFlow(body, LinkMode::SingleLine);
}

// A statement that takes a body, with the ELSE, UNTIL or CATCH that belongs to it. Returns the
// line after the whole statement. An ELSE, UNTIL or CATCH that does not belong to it is
// returned as it is: inside a single-line body the enclosing statement may own it, and at the
// top level or in a block the walk reports it as unmatched.
Line* LinkStatement(Line* line) {
    Line* after = LinkSingleLineBody(line, line->next_line);
    if (g_failed)
        return nullptr;
    if (line->related_line) {
        return BrokenLink();
    }
    line->related_line = after;
    if (!after)
        return nullptr;

    ActionType action = line->action_type;
    ActionType next_action = after->action_type;
    bool owns_branch = (next_action == ActionElse && IsIfStatement(action)) ||
                       (next_action == ActionCatch && action == ActionTry);
    if (owns_branch) {
        Line* branch = after;
        Line* after_branch = LinkSingleLineBody(branch, branch->next_line);
        if (g_failed)
            return nullptr;
        branch->related_line = after_branch;
        return after_branch;
    }
    // The UNTIL closes the loop: the loop's related line stays the UNTIL, which the engine
    // evaluates after each iteration.
    if (next_action == ActionUntil && (action == ActionLoop || action == ActionFor))
        return after->next_line;
    return after;
}

// --- Targets ---

ResultCode LinkJump(Line* line) {
    if (!HasConstantText(line, 0))
        return Ok;  // named at run time
    const char* name = line->args[0].text;
    Label* label = g_script.LookupLabel(name);
    if (!label || !label->target_line)
        return Failure(line, Message::TargetLabelMissing, name);
    line->related_line = label;
    Line* target = label->target_line;
    if (!IsJumpAllowed(line, target))
        return Failure(line, Message::JumpIntoBlock);
    if (g_inside_function && IsOutsideFunctions(target)) {
        if (line->action_type == ActionGoto)
            return Failure(line, Message::GotoOutOfFunction);
        // The subroutine runs with the function's scope set aside, on global variables.
        line->attribute = 1;
    }
    return Ok;
}

ResultCode LinkLabelAttribute(Line* line, int index) {
    if (!HasConstantText(line, index))
        return Ok;
    const char* name = line->args[index].text;
    Label* label = g_script.LookupLabel(name);
    if (!label)
        return Failure(line, Message::TargetLabelMissing, name);
    line->attribute = reinterpret_cast<uintptr_t>(label);
    return Ok;
}

bool IsHotkeyActionWord(const char* text) {
    static const char* const Words[] = {"On",          "Off",           "Toggle",           "AltTab",
                                        "ShiftAltTab", "AltTabMenu",    "AltTabAndMenu",    "AltTabMenuDismiss"};
    for (const char* word : Words)
        if (AsciiEqualIgnoringCase(text, word))
            return true;
    return false;
}

ResultCode CheckHotkey(Line* line) {
    if (line->arg_count == 0 || !IsConstant(line->args[0]))
        return Ok;
    const char* first = line->args[0].text;
    if (!parser_text::StartsWithIgnoringCase(first, "If")) {
        if (!HasConstantText(line, 1))
            return Ok;
        const char* action = line->args[1].text;
        if (Label* label = g_script.LookupLabel(action)) {
            line->attribute = reinterpret_cast<uintptr_t>(label);
            return Ok;
        }
        return IsHotkeyActionWord(action) ? Ok : Failure(line, Message::TargetLabelMissing, action);
    }
    if (AsciiEqualIgnoringCase(first, "If")) {
        if (!HasConstantText(line, 1))
            return Ok;
        // The expression is named by its exact text, as the #If line wrote it.
        const char* expression = line->args[1].text;
        for (int index = 0; index < g_if_expression_count; ++index)
            if (g_if_expressions[index].text && strcmp(g_if_expressions[index].text, expression) == 0)
                return Ok;
        return Failure(line, Message::IfExpressionMismatch, expression);
    }
    static const char* const WindowForms[] = {"IfWinActive", "IfWinNotActive", "IfWinExist", "IfWinNotExist"};
    for (const char* form : WindowForms)
        if (AsciiEqualIgnoringCase(first, form))
            return Ok;
    return Failure(line, Message::Parameter1Invalid, first);
}

ResultCode CheckSetTimer(Line* line) {
    if (LinkLabelAttribute(line, 0) != Ok)
        return Fail;
    if (!HasConstantText(line, 1))
        return Ok;
    const char* period = line->args[1].text;
    if (AsciiEqualIgnoringCase(period, "On") || AsciiEqualIgnoringCase(period, "Off") ||
        IsNumber(period, AllowNegative) == IntegerNumber)
        return Ok;
    return Failure(line, Message::Parameter2Invalid, period);
}

// Break and Continue: the enclosing loops are found through the parent links, innermost first,
// stopping at a function's body (a loop around a function definition does not enclose the
// function's lines).
ResultCode LinkBreakOrContinue(Line* line) {
    constexpr int MaxLoopDepth = 1100;  // more than braces can nest
    Line* loops[MaxLoopDepth];
    int loop_count = 0;
    bool inside_any_loop = false;
    for (Line* enclosing = line->parent_line; enclosing && !IsFunctionBodyBrace(enclosing);
         enclosing = enclosing->parent_line) {
        ActionType action = enclosing->action_type;
        if (action == ActionRepeat)
            inside_any_loop = true;
        if (IsNamedLoop(action)) {
            inside_any_loop = true;
            if (loop_count < MaxLoopDepth)
                loops[loop_count++] = enclosing;
        }
    }
    if (!inside_any_loop)
        return Failure(line, Message::BreakOutsideLoop);
    if (line->arg_count == 0 || !*line->args[0].text)
        return Ok;

    const LineArg& argument = line->args[0];
    if (!IsConstant(argument))
        return Failure(line, Message::Parameter1Invalid, argument.text);
    const char* text = argument.text;
    if (IsNumber(text, AllowNegative) == IntegerNumber) {
        int64_t levels = parser_text::ParseIntegerText(text);
        if (levels < 1 || levels > loop_count)
            return Failure(line, Message::Parameter1Invalid, text);
        line->related_line = loops[levels - 1];
        return Ok;
    }
    Label* label = g_script.LookupLabel(text);
    if (!label)
        return Failure(line, Message::TargetLabelMissing, text);
    Line* target = LoopLineOfLabel(label);
    for (int index = 0; target && index < loop_count; ++index) {
        if (loops[index] != target)
            continue;
        // Naming the innermost loop is the same as naming none.
        line->related_line = index == 0 ? nullptr : target;
        return Ok;
    }
    return Failure(line, Message::Parameter1Invalid, text);
}

ResultCode CheckTargets(Line* line) {
    switch (line->action_type) {
    case ActionGoto:
    case ActionGosub: return LinkJump(line);
    case ActionOnExit: return LinkLabelAttribute(line, 0);
    case ActionHotkey: return CheckHotkey(line);
    case ActionSetTimer: return CheckSetTimer(line);
    case ActionBreak:
    case ActionContinue: return LinkBreakOrContinue(line);
    case ActionGroupAdd:
        if (line->arg_count < 4 || !HasConstantText(line, 3))
            return Ok;
        if (Label* label = g_script.LookupLabel(line->args[3].text)) {
            line->related_line = label;
            return Ok;
        }
        return Failure(line, Message::TargetLabelMissing, line->args[3].text);
    default: return Ok;
    }
}

}  // namespace

Line* LinkControlFlow(Line* start, LinkMode mode) {
    Line* last = nullptr;
    for (Line* line = start; line;) {
        last = line;
        ActionType action = line->action_type;

        if (TakesBody(action)) {
            Line* after = LinkStatement(line);
            if (g_failed || mode == LinkMode::SingleLine)
                return g_failed ? nullptr : after;
            line = after;
            continue;
        }

        switch (action) {
        case ActionElse: Failure(line, Message::ElseWithoutIf); return nullptr;
        case ActionUntil: Failure(line, Message::UntilWithoutLoop); return nullptr;
        case ActionCatch: Failure(line, Message::CatchWithoutTry); return nullptr;
        case ActionBlockBegin: {
            bool was_inside_function = g_inside_function;
            if (IsFunctionBodyBrace(line))
                g_inside_function = true;
            Line* closing_brace = LinkControlFlow(line->next_line, LinkMode::Block);
            g_inside_function = was_inside_function;
            if (!closing_brace) {
                return g_failed ? nullptr : BrokenLink();
            }
            if (mode == LinkMode::SingleLine)
                return closing_brace->next_line;
            line = closing_brace->next_line;
            continue;
        }
        case ActionBlockEnd:
            if (mode == LinkMode::Block)
                return line;
            return BrokenLink();
        default:
            if (CheckTargets(line) != Ok)
                return nullptr;
            break;
        }

        if (mode == LinkMode::SingleLine)
            return line->next_line;
        line = line->next_line;
    }
    // Only the top level may run off the end; the first pass guaranteed every block its
    // closing brace, so anything else means a link went wrong.
    if (mode != LinkMode::TopLevel) {
        return BrokenLink();
    }
    return last;
}
