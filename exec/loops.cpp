// The loop statement (deciding the kind, saving and restoring the thread's loop state), the
// shared body protocol, and the counted, endless, While and For loops.
#include "exec/loops.h"

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/engine_internal.h"
#include "exec/messages.h"
#include "exec/eval_value.h"
#include "exec/execution_engine.h"
#include "exec/expression_evaluator.h"
#include "exec/loop_protocol.h"
#include "exec/object_seam.h"
#include "exec/error_reporting.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

EnumerationRoutines g_enumeration;

bool IsRegistryRootWord(const char* text) {
    if (const char* colon = strrchr(text, ':'))
        text = colon + 1;
    while (*text == ' ' || *text == '\t')
        ++text;
    static const char* const Roots[] = {"HKLM", "HKEY_LOCAL_MACHINE", "HKCR", "HKEY_CLASSES_ROOT", "HKCC",
                                        "HKEY_CURRENT_CONFIG", "HKCU", "HKEY_CURRENT_USER", "HKU", "HKEY_USERS"};
    for (const char* root : Roots)
        if (AsciiEqualIgnoringCase(text, root))
            return true;
    return false;
}

// A Loop line whose first parameter holds references is classified each time it runs.
LoopKind KindOf(const Line& line) {
    if (line.attribute != LoopDecidedAtRunTime)
        return static_cast<LoopKind>(line.attribute);
    if (line.arg_count == 0)
        return LoopPlain;
    const char* first = g_arg_text[0];
    if (line.arg_count == 1 && IsNumber(first) != NotNumber)
        return LoopPlain;
    if (AsciiEqualIgnoringCase(first, "Read"))
        return LoopRead;
    if (IsRegistryRootWord(first))
        return LoopRegistry;
    return LoopFiles;
}

void RunCountedLoop(LoopBody& body, bool endless, int64_t count) {
    for (;;) {
        if (!endless && g_thread->expression.loop_index > count)
            return;
        if (!body.RunIteration())
            return;
    }
}

void RunWhileLoop(LoopBody& body) {
    Line& line = body.loop_line();
    bool condition_only = IsConditionExpression(line);
    for (;;) {
        bool truth;
        ResultCode result;
        if (condition_only) {
            LogLine(line);
            result = EvaluateCondition(line, 0, truth);
        } else {
            result = ExpandLineArguments(line);
            truth = result == Ok && TextIsTrue(g_arg_text[0]);
        }
        if (result != Ok)
            return body.End(result);
        if (!truth)
            return;
        if (!body.RunIteration())
            return;
    }
}

// For k, v in expression: the object's enumerator is asked for pairs until Next is false.
void RunForLoop(LoopBody& body) {
    Line& line = body.loop_line();
    // The output variables are resolved now; the body's own lines reuse the argument arrays.
    Variable* key = g_arg_variable[0];
    Variable* value = g_arg_variable[1];
    EvalToken token;
    std::string text;
    ResultCode result = EvaluateArgumentValue(line, 2, token, text);
    if (result != Ok)
        return body.End(result);
    if (token.kind != TkObject)
        return;  // only objects are enumerated
    IObject* object = token.object;
    if (!g_enumeration.new_enum || !g_enumeration.next) {
        ReleaseObjectReference(object);
        return body.End(ReportError(&line, Message::EnumerationNotAvailable, Severity::RunTimeError));
    }
    IObject* enumerator = g_enumeration.new_enum(object, result);
    ReleaseObjectReference(object);
    if (!enumerator)
        return body.End(result);
    for (;;) {
        bool more = g_enumeration.next(enumerator, key, value, result);
        if (result != Ok) {
            body.End(result);
            break;
        }
        if (!more || !body.RunIteration())
            break;
    }
    ReleaseObjectReference(enumerator);
}

}  // namespace

bool TextIsTrue(const char* text) { return TokenIsTrueAsCondition(OperandToken(text)); }

void SetEnumerationRoutines(const EnumerationRoutines& routines) { g_enumeration = routines; }

// --- The body protocol ---

bool LoopBody::RunIteration() {
    Line* body = loop_line_.next_line;
    Line* target = nullptr;
    ResultCode result;
    if (body->action_type == ActionBlockBegin) {
        // A Goto aimed at the brace from inside the block starts the block again.
        do {
            target = nullptr;
            result = RunLines(body->next_line, ExecMode::UntilBlockEnd, result_token_, &target);
        } while (target == body);
    } else {
        result = RunLines(body, ExecMode::OnlyOneLine, result_token_, &target);
    }

    if (target) {
        if (!(result == LoopContinue && target == &loop_line_)) {
            // A jump aimed at the loop line starts the loop afresh; any other jump, and a
            // Break or Continue aimed at an outer loop, leaves this loop.
            if (target == &loop_line_) {
                outcome_.result = Ok;
                outcome_.restart_at_loop_line = true;
            } else {
                outcome_.result = result;
                outcome_.jump_target = target;
            }
            return false;
        }
    } else if (result != Ok && result != LoopContinue) {
        outcome_.result = result == LoopBreak ? Ok : result;
        return false;
    }

    // Until is checked after every iteration, one ended by Continue included.
    if (until_line_) {
        ResultCode until = ExpandLineArguments(*until_line_);
        if (until != Ok) {
            outcome_.result = until;
            return false;
        }
        if (TextIsTrue(g_arg_text[0])) {
            outcome_.result = Ok;
            return false;
        }
    }
    ++g_thread->expression.loop_index;
    return true;
}

// --- The statement ---

LoopOutcome RunLoopStatement(Line& line, EvalToken* result_token) {
    auto* end = static_cast<Line*>(line.related_line);
    Line* until_line = end && end->action_type == ActionUntil ? end : nullptr;
    LoopBody body(line, result_token, until_line);

    SavedLoopState saved = TakeLoopState();
    g_thread->expression.loop_index = 1;

    switch (line.action_type) {
    case ActionRepeat: {
        // The older dialect's Repeat counts like Loop, except that 0 (or nothing) is endless.
        int64_t count = line.arg_count > 0 ? TextToInteger(g_arg_text[0]) : 0;
        RunCountedLoop(body, count == 0, count);
        break;
    }
    case ActionWhile: RunWhileLoop(body); break;
    case ActionFor: RunForLoop(body); break;
    default:
        switch (KindOf(line)) {
        case LoopFiles: RunFilePatternLoop(body); break;
        case LoopRegistry: RunRegistryLoop(body); break;
        case LoopRead: RunReadLoop(body); break;
        case LoopParse: RunParseLoop(body); break;
        default:
            RunCountedLoop(body, line.arg_count == 0, line.arg_count > 0 ? TextToInteger(g_arg_text[0]) : 0);
            break;
        }
        break;
    }

    RestoreLoopState(saved);
    return body.outcome();
}
