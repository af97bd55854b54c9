// Running the linked line list: RunLines walks lines from a starting line in one of four modes,
// handles the control-flow commands itself and hands every other command to the command
// dispatcher. Before each line it does the per-line duties that keep the program responsive.
#pragma once

#include <cstdint>

#include "exec/result_code.h"

struct EvalToken;
struct Label;
struct Line;

// Runs lines from `start` in `mode` (see ExecMode). Returns Ok at the end of what the mode
// asks for, Returned after a Return outside UntilReturn, ThreadExit after an Exit in a
// resident script, LoopBreak or LoopContinue from a Break or Continue, or Fail after a
// run-time error was reported or an exception thrown.
//  - `result_token`: where a Return delivers its value; null means the token of the function
//    whose body is running (g_function_result), if any.
//  - `jump_target`: set when control must continue at a line outside what this run covers
//    (a Goto, a labelled Break or Continue, a jump out of a loop). The caller continues there
//    when that line has the same parent as the line it was running, else passes it on up.
[[nodiscard]] ResultCode RunLines(Line* start, ExecMode mode, EvalToken* result_token = nullptr,
                                  Line** jump_target = nullptr);

// A cap on the lines the engine runs in all, for harnesses that run scripts they did not write
// (the fuzz target): past it every thread ends at its next line as after Exit. 0: no cap.
extern uint64_t g_run_line_cap;
extern uint64_t g_run_line_count;

// Label execution (Gosub, and the events that run a label in the current thread): A_ThisLabel
// becomes `label` for the run, which goes until the label's Return. The caller's function
// result is set aside, so a Return there ends only the label.
[[nodiscard]] ResultCode RunLabel(Label& label);

// The outcome of an IF-type line (commands 10 to 33) whose arguments are expanded: CondTrue,
// CondFalse, or Fail after a reported error.
[[nodiscard]] ResultCode TestCondition(Line& line);

// Makes `line` the current line, records it for ListLines and expands its arguments; what the
// engine does before each line, also used by loops for their While and Until lines.
[[nodiscard]] ResultCode ExpandLineArguments(Line& line, EvalToken* result_token = nullptr);

// Finds the label named `name` for a jump from `line` at run time, with the checks made at
// load for fixed names. Null after reporting an error.
Label* ResolveLabelAtRunTime(Line& line, const char* name);

// --- The line log that ListLines shows ---

constexpr int LineLogSize = 400;
struct LineLogEntry {
    Line* line;
    uint32_t tick;  // when the line started
};
extern LineLogEntry g_line_log[LineLogSize];
extern int g_line_log_next;  // the slot the next line goes to; wraps from 399 to 0
