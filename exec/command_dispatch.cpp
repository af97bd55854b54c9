// The dispatch table, and the few commands that belong to the engine itself: the assignments
// and expression statements, SetBatchLines and Edit.
#include "exec/command_dispatch.h"

#include "exec/argument_expansion.h"
#include "exec/messages.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/thread_settings.h"
#include "lib/file_commands.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "vars/variable.h"

namespace {

// The evaluator has done the work of an expression statement while the arguments were
// expanded: it discarded the value.
ResultCode RunExpressionLine(Line&) { return Ok; }

// A := line whose value is an expression was assigned by the evaluator. A value that is a
// lone variable (x := y) is no expression: the variable is copied, its number kept.
ResultCode RunAssignExpression(Line& line) {
    if (line.arg_count >= 2 && line.args[1].is_expression)
        return Ok;
    Variable* output = g_arg_variable[0];
    if (!output)
        return Ok;
    if (line.arg_count < 2)
        return output->Assign("");
    if (Variable* source = g_arg_variable[1])
        return output->Assign(*source);
    return output->Assign(g_arg_text[1]);
}

ResultCode RunAssignLegacy(Line& line) { return AssignLegacy(line); }

// The editor of the script's source does not exist for a script carried in an executable.
ResultCode RunEdit(Line&) { return Ok; }

bool ContainsMs(const char* text) {
    for (; *text; ++text)
        if (AsciiLower(text[0]) == 'm' && AsciiLower(text[1]) == 's')
            return true;
    return false;
}

// SetBatchLines 20ms rests every 20 ms; SetBatchLines 500 rests after every 500 lines; -1
// never rests (a budget of -1 is no budget).
ResultCode RunSetBatchLines(Line&) {
    const char* text = g_arg_text[0];
    if (ContainsMs(text)) {
        g_thread->rest_interval = static_cast<int>(TextToInteger(text));
        g_thread->lines_per_batch = -1;
        return Ok;
    }
    int64_t lines = TextToInteger(text);
    g_thread->lines_per_batch = lines == 0 ? 10 : lines;
    g_thread->rest_interval = -1;
    return Ok;
}

struct DispatchTable {
    CommandRoutine routines[CommandCount] = {};

    DispatchTable() {
        routines[ActionAssignLegacy] = RunAssignLegacy;
        routines[ActionAssignExpression] = RunAssignExpression;
        routines[ActionExpression] = RunExpressionLine;
        routines[ActionSetBatchLines] = RunSetBatchLines;
        routines[ActionEdit] = RunEdit;
        routines[ActionFileAppend] = RunFileAppend;
    }
};

DispatchTable& Table() {
    static DispatchTable table;
    return table;
}

}  // namespace

void SetCommandRoutine(ActionType action, CommandRoutine routine) {
    if (action < CommandCount)
        Table().routines[action] = routine;
}

CommandRoutine CommandRoutineOf(ActionType action) {
    return action < CommandCount ? Table().routines[action] : nullptr;
}

ResultCode DispatchCommand(Line& line) {
    ActionType action = line.action_type;
    if (action < 1 || action >= CommandCount)
        return Fail;
    CommandRoutine routine = Table().routines[action];
    if (!routine)
        return ReportError(&line, Message::CommandNotAvailable, Severity::RunTimeError, CommandName(action));
    ResultCode result = routine(line);
    // A command that read the clipboard itself ends the thread when that read failed.
    if (result == Ok && TakeClipboardReadFailure())
        return Fail;
    return result;
}
