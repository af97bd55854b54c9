// The line walk: RunLines, and the control-flow statements it handles itself (IF and ELSE, blocks, Goto, Gosub, Return, Exit, ExitApp, Break, Continue,
// Try, Catch, Throw and the loop statements). Every other command goes to the dispatcher.
#include "exec/execution_engine.h"

#include <memory>
#include <string>
#include <utility>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/engine_internal.h"
#include "exec/messages.h"
#include "exec/eval_value.h"
#include "exec/exceptions.h"
#include "exec/expression_evaluator.h"
#include "exec/function_call.h"
#include "exec/loops.h"
#include "exec/stack_guard.h"
#include "exec/error_reporting.h"
#include "exec/host_interface.h"
#include "exec/line_budget.h"
#include "exec/thread_settings.h"
#include "loader/command_table.h"
#include "loader/function.h"
#include "loader/preparse.h"
#include "loader/script_model.h"
#include "vars/variable.h"


namespace {

bool IsIfAction(ActionType action) { return ActionHas(action, CommandTrait::Condition); }

bool EndsThread(ResultCode result) { return result == Fail || result == ThreadExit || result == Fatal; }

// The lines whose arguments the preamble does not expand: the legacy assignment, While and
// Throw expand their own, and the structural lines have none to expand.
bool ExpandsOwnArguments(ActionType action) {
    switch (action) {
    case ActionAssignLegacy:
    case ActionWhile:
    case ActionThrow:
    case ActionElse:
    case ActionTry:
    case ActionCatch:
    case ActionUntil:
    case ActionBlockBegin:
    case ActionBlockEnd: return true;
    default: return false;
    }
}

// An expression statement, or a := line whose output variable was named at load and whose
// value is an expression: the evaluator does all of its work, and nothing of the expanded
// line would be read.
bool IsDirectStatement(const Line& line, Variable*& output) {
    output = nullptr;
    if (line.action_type == ActionExpression)
        return line.arg_count == 1 && line.args[0].is_expression;
    if (line.action_type != ActionAssignExpression || line.arg_count != 2 || !line.args[1].is_expression)
        return false;
    const LineArg& target = line.args[0];
    if (target.is_expression || target.type != ArgOutputVar || target.length != 0)
        return false;
    output = static_cast<Variable*>(target.references);
    return true;
}

// After the body (or branch) of the compound statement `owner` ran with `result` and
// `target`: true when RunLines must return `result` with the target passed up; otherwise
// `next` is where the walk goes on (`continuation` when the body ended normally).
bool MustReturnAfterBody(Line* owner, ResultCode result, Line* target, Line* continuation, ExecMode mode,
                         Line*& caller_target, Line*& next) {
    // A Goto aimed at the statement itself runs it again, in this run even in OnlyOneLine
    // mode, where the caller could not tell it from a jump past the statement.
    if (target == owner) {
        next = owner;
        return false;
    }
    if (mode == ExecMode::OnlyOneLine || result != Ok) {
        caller_target = target;
        return true;
    }
    if (target) {
        if (target->parent_line != owner->parent_line) {
            caller_target = target;
            return true;
        }
        next = target;
        return false;
    }
    next = continuation;
    return false;
}

// The label a Goto or Gosub jumps to: fixed at load, or named by its expanded argument.
Label* JumpLabel(Line& line) {
    if (line.related_line)
        return static_cast<Label*>(line.related_line);
    return ResolveLabelAtRunTime(line, g_arg_text[0]);
}

// Gosub: the label runs as a subroutine. A label outside every function, reached from inside
// one, runs with the function's scope set aside, so that its lines work on global variables.
ResultCode RunGosub(Line& line, Label& label) {
    if (NativeStackIsLow())
        return ReportError(&line, Message::RecursionTooDeep, Severity::RunTimeError, label.name);
    bool leaves_function = g_current_function &&
                           (line.related_line ? line.attribute != 0 : IsOutsideFunctions(label.target_line));
    Func* saved_function = g_current_function;
    Func* saved_aside = g_thread->function_set_aside;
    if (leaves_function) {
        g_thread->function_set_aside = saved_function;
        g_current_function = nullptr;
    }
    ResultCode result = RunLabel(label);
    if (leaves_function) {
        g_current_function = saved_function;
        g_thread->function_set_aside = saved_aside;
    }
    return result;
}

int ExitCodeArgument(const Line& line) {
    return line.arg_count > 0 ? static_cast<int>(TextToInteger(g_arg_text[0])) : 0;
}

// The output variable of a Catch line, if it has one.
Variable* CatchVariable(Line& line) {
    if (line.arg_count == 0 || line.args[0].type != ArgOutputVar)
        return nullptr;
    const LineArg& argument = line.args[0];
    if (argument.length == 0)
        return static_cast<Variable*>(argument.references);
    return ResolveVariableArgument(&line, 0, VariableUse::Write);
}

// Catch: the pending exception goes into the output variable and is released; then the
// body runs.
ResultCode RunCatch(Line& catch_line, EvalToken* token, Line*& target) {
    LogLine(catch_line);
    ResultCode result = Ok;
    if (catch_line.arg_count > 0) {
        Variable* variable = CatchVariable(catch_line);
        result = variable ? AssignThrownValue(*variable) : Fail;
    }
    ReleaseThrownValue(*g_thread);
    if (result != Ok)
        return result;
    return RunLines(catch_line.next_line, ExecMode::OnlyOneLine, token, &target);
}

// Throw: the evaluated parameter becomes the thread's pending exception, and the run fails so
// that every enclosing run unwinds until a Try sees it.
ResultCode RunThrow(Line& line) {
    EvalToken token;
    std::string text;
    ResultCode result = EvaluateArgumentValue(line, 0, token, text);
    if (result != Ok)
        return result;
    auto value = std::make_unique<ThrownValue>();
    switch (token.kind) {
    case TkInteger:
        value->kind = ThrownKind::Integer;
        value->integer = token.int_value;
        break;
    case TkFloat:
        value->kind = ThrownKind::Float;
        value->number = token.float_value;
        break;
    case TkObject:
        value->kind = ThrownKind::Object;
        value->object = token.object;  // the evaluation's reference passes to the value
        break;
    default:
        value->kind = ThrownKind::Text;
        value->text = std::move(text);
        break;
    }
    SetThrownValue(std::move(value), &line);
    return Fail;
}

}  // namespace

// --- Shared with the other engine files ---

bool IsConditionExpression(const Line& line) {
    return (line.action_type == ActionIfExpression || line.action_type == ActionWhile) && line.arg_count == 1 &&
           line.args[0].is_expression;
}

Line* LoopEndLine(const Line* loop_line) {
    auto* end = static_cast<Line*>(loop_line->related_line);
    if (end && end->action_type == ActionUntil)
        return end->next_line;
    return end;
}

Label* ResolveLabelAtRunTime(Line& line, const char* name) {
    Label* label = g_script.LookupLabel(name);
    if (!label || !label->target_line) {
        ReportError(&line, Message::TargetLabelMissing, Severity::RunTimeError, name);
        return nullptr;
    }
    if (!IsJumpAllowed(&line, label->target_line)) {
        ReportError(&line, Message::JumpIntoBlock, Severity::Error);
        return nullptr;
    }
    return label;
}

ResultCode RunLabel(Label& label) {
    Label* saved_label = g_thread->current_label;
    EvalToken* saved_result = g_function_result;
    g_thread->current_label = &label;
    g_function_result = nullptr;
    ResultCode result = RunLines(label.target_line, ExecMode::UntilReturn);
    g_function_result = saved_result;
    g_thread->current_label = saved_label;
    return result;
}

// --- The walk ---

uint64_t g_run_line_cap = 0;
uint64_t g_run_line_count = 0;

ResultCode RunLines(Line* start, ExecMode mode, EvalToken* result_token, Line** jump_target) {
    Line* unused_target = nullptr;
    Line*& caller_target = jump_target ? *jump_target : unused_target;
    caller_target = nullptr;
    EvalToken* token = result_token ? result_token : g_function_result;

    for (Line* line = start; line;) {
        if (g_run_line_cap && ++g_run_line_count > g_run_line_cap)
            return ThreadExit;
        RunLinePreamble(*line);
        ActionType action = line->action_type;
        ResultCode result;
        // IF (expression) needs only the truth of its value, not its text.
        if (Variable* output; IsDirectStatement(*line, output)) {
            ++g_lines_executed;
            result = EvaluateStatement(*line, action == ActionAssignExpression ? 1 : 0, output);
            if (result != Ok)
                return result;
            if (mode == ExecMode::OnlyOneLine)
                return Ok;
            line = line->next_line;
            continue;
        }
        bool condition_only = IsConditionExpression(*line);
        if (action == ActionReturn && token && TryReturnCachedNumber(*line, *token))
            return mode == ExecMode::UntilReturn ? Ok : Returned;
        if (!condition_only && !ExpandsOwnArguments(action)) {
            result = PrepareArguments(*line, action == ActionReturn ? token : nullptr);
            if (result != Ok)
                return result;
        }
        Line* owner = line;
        Line* target = nullptr;

        if (IsIfAction(action)) {
            ++g_lines_executed;
            if (condition_only) {
                bool truth;
                result = EvaluateCondition(*line, 0, truth);
                if (result != Ok)
                    return result;
                result = truth ? CondTrue : CondFalse;
            } else {
                result = TestCondition(*line);
            }
            if (result == CondTrue) {
                result = RunLines(line->next_line, ExecMode::OnlyOneLine, token, &target);
                auto* after = static_cast<Line*>(line->related_line);
                if (after && after->action_type == ActionElse)
                    after = static_cast<Line*>(after->related_line);
                if (MustReturnAfterBody(owner, result, target, after, mode, caller_target, line))
                    return result;
                continue;
            }
            if (result != CondFalse)
                return result;
            auto* else_line = static_cast<Line*>(line->related_line);
            if (!else_line || else_line->action_type != ActionElse) {
                if (mode == ExecMode::OnlyOneLine)
                    return Ok;
                line = else_line;
                continue;
            }
            result = RunLines(else_line->next_line, ExecMode::OnlyOneLine, token, &target);
            if (MustReturnAfterBody(owner, result, target, static_cast<Line*>(else_line->related_line), mode,
                                    caller_target, line))
                return result;
            continue;
        }

        switch (action) {
        case ActionBlockBegin:
            // Functions run only when called: their bodies are stepped over.
            if (line->attribute) {
                line = static_cast<Line*>(line->related_line);
                continue;
            }
            // A Goto aimed at the brace from inside the block starts the block again.
            do {
                target = nullptr;
                result = RunLines(line->next_line, ExecMode::UntilBlockEnd, token, &target);
            } while (target == owner);
            if (MustReturnAfterBody(owner, result, target, static_cast<Line*>(owner->related_line), mode,
                                    caller_target, line))
                return result;
            continue;

        case ActionBlockEnd:
            if (mode == ExecMode::UntilBlockEnd)
                return Ok;
            return ReportError(line, Message::ReturnBeforeBrace, Severity::RunTimeError);

        case ActionElse:
        case ActionCatch:
            // Reached only past the statement that owns it; its body belongs to that statement.
            if (mode == ExecMode::OnlyOneLine)
                return Ok;
            line = static_cast<Line*>(line->related_line);
            continue;

        case ActionUntil:
            // Evaluated by the loop it closes.
            if (mode == ExecMode::OnlyOneLine)
                return Ok;
            line = line->next_line;
            continue;

        case ActionGoto: {
            ++g_lines_executed;
            Label* label = JumpLabel(*line);
            if (!label)
                return Fail;
            g_thread->current_label = label;
            Line* destination = label->target_line;
            if (mode == ExecMode::OnlyOneLine || destination->parent_line != line->parent_line) {
                caller_target = destination;
                return Ok;
            }
            line = destination;
            continue;
        }

        case ActionGosub: {
            ++g_lines_executed;
            Label* label = JumpLabel(*line);
            if (!label)
                return Fail;
            result = RunGosub(*line, *label);
            if (EndsThread(result))
                return result;
            if (mode == ExecMode::OnlyOneLine)
                return result == Returned ? Ok : result;
            line = line->next_line;
            continue;
        }

        case ActionReturn:
            if (token && line->arg_count > 0)
                DeliverReturnValue(*line, *token, g_arg_text[0]);
            return mode == ExecMode::UntilReturn ? Ok : Returned;

        case ActionExit:
            if (g_script.IsResident())
                return ThreadExit;
            g_host.exit_app(ExitExit, nullptr, ExitCodeArgument(*line));
            return ThreadExit;  // an OnExit subroutine cancelled the exit: the thread still ends

        case ActionExitApp:
            g_host.exit_app(ExitExit, nullptr, ExitCodeArgument(*line));
            return ThreadExit;

        case ActionBreak:
            if (line->related_line)
                caller_target = LoopEndLine(static_cast<Line*>(line->related_line));
            return LoopBreak;

        case ActionContinue:
            if (line->related_line)
                caller_target = static_cast<Line*>(line->related_line);
            return LoopContinue;

        case ActionTry: {
            bool was_in_try = g_thread->in_try;
            g_thread->in_try = true;
            result = RunLines(line->next_line, ExecMode::OnlyOneLine, token, &target);
            g_thread->in_try = was_in_try;
            auto* after = static_cast<Line*>(line->related_line);
            bool has_catch = after && after->action_type == ActionCatch;
            if (IsExceptionPending() && result == Fail) {
                target = nullptr;
                if (has_catch) {
                    result = RunCatch(*after, token, target);
                } else {
                    // A Try without Catch swallows what was thrown.
                    ReleaseThrownValue(*g_thread);
                    result = Ok;
                }
            }
            if (has_catch)
                after = static_cast<Line*>(after->related_line);
            if (MustReturnAfterBody(owner, result, target, after, mode, caller_target, line))
                return result;
            continue;
        }

        case ActionThrow: return RunThrow(*line);

        case ActionRepeat:
        case ActionLoop:
        case ActionWhile:
        case ActionFor: {
            LoopOutcome outcome = RunLoopStatement(*line, token);
            if (EndsThread(outcome.result) || outcome.result == Returned)
                return outcome.result;
            if (outcome.restart_at_loop_line)
                continue;  // a Goto aimed at the loop line starts the loop again
            if (outcome.jump_target) {
                if (mode == ExecMode::OnlyOneLine || outcome.jump_target->parent_line != line->parent_line) {
                    caller_target = outcome.jump_target;
                    return outcome.result;
                }
                line = outcome.jump_target;
                continue;
            }
            if (mode == ExecMode::OnlyOneLine)
                return Ok;
            line = LoopEndLine(line);
            continue;
        }

        default:
            ++g_lines_executed;
            result = DispatchCommand(*line);
            if (result != Ok)
                return result;
            if (mode == ExecMode::OnlyOneLine)
                return Ok;
            line = line->next_line;
            continue;
        }
    }
    return Ok;
}
