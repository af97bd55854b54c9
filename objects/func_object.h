// Functions as script objects: calling a Func from the invoke protocol, and its properties.
#pragma once

#include "exec/eval_token.h"
#include "exec/result_code.h"

struct Func;

// Calls `function` with the parameters. Fewer than its minimum: Fail with an empty result,
// no message. A user function's text result is copied into `result` before its locals are
// cleared. Returns Returned when the body ended through Return, Ok when it ran to its end,
// Fail or ThreadExit when it failed or exited.
ResultCode InvokeFunc(Func& function, EvalToken* parameters[], int count, EvalToken& result);
