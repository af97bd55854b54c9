// What the execution engine's files share: the line log entry, loop ends, and evaluating one
// argument into a value that keeps numbers and objects.
#pragma once

#include <string>

#include "exec/eval_token.h"
#include "exec/result_code.h"

struct Line;

// The duties before each line that keep the program cooperative (an open clipboard closed,
// waiting messages served, the uninterruptible line count and the line budget kept, a paused
// thread waiting), then LogLine.
void RunLinePreamble(Line& line);

// Makes `line` the current line and records it for ListLines when the thread's ListLines is on.
void LogLine(Line& line);

// An IF or While line whose one argument is an expression: only the truth of its value
// matters, which EvaluateCondition gives without expanding the line.
bool IsConditionExpression(const Line& line);

// Where execution continues after the loop `loop_line`: its related line, or the line after
// the UNTIL that closes it.
Line* LoopEndLine(const Line* loop_line);

// Evaluates argument `index` of `line` (For's expression lies beyond its argument count, which
// the preparse reduced so that expansion leaves it alone). An expression whose value is an integer, a float or an
// object fills `token` (an object with a reference of its own, which the caller releases);
// anything else gives `token` the kind TkString and the text in `text`. Returns Ok, or the
// failure the evaluation reported.
[[nodiscard]] ResultCode EvaluateArgumentValue(Line& line, int index, EvalToken& token, std::string& text);
