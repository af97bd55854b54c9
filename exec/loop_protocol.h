// The body protocol every loop routine shares: run the body once, apply jumps, Break and
// Continue, check the Until and step A_Index. The routines of the loop kinds are declared here
// for RunLoopStatement.
#pragma once

#include <string>

#include "exec/loops.h"

struct EvalToken;
struct Line;

class LoopBody {
public:
    LoopBody(Line& loop_line, EvalToken* result_token, Line* until_line)
        : loop_line_(loop_line), result_token_(result_token), until_line_(until_line) {}

    // Runs one iteration. True when the loop goes on; false when it ends, with outcome() set.
    [[nodiscard]] bool RunIteration();
    // Ends the loop with `result` (for failures met outside the body).
    void End(ResultCode result) { outcome_.result = result; }
    const LoopOutcome& outcome() const { return outcome_; }
    Line& loop_line() const { return loop_line_; }
    EvalToken* result_token() const { return result_token_; }

private:
    Line& loop_line_;
    EvalToken* result_token_;
    Line* until_line_;
    LoopOutcome outcome_;
};

// The loop kinds' routines. Each runs until the loop ends and leaves the outcome in `body`.
// The arguments they need are read from the expanded arguments before the first iteration.
void RunFilePatternLoop(LoopBody& body);
void RunRegistryLoop(LoopBody& body);
void RunReadLoop(LoopBody& body);
void RunParseLoop(LoopBody& body);

// Whether an expanded text is true by the IF-expression rule: not empty, not "0", not a pure
// number equal to zero.
bool TextIsTrue(const char* text);
