// The routines behind object syntax (member access, compound-assignment fetch, increment,
// new), installed as the operator functions' routines.
#pragma once

#include "exec/eval_token.h"
#include "exec/result_code.h"

void RegisterOperatorRoutines();

// Gets, sets or calls (`mode`, an InvokeFlags mode) a member of the target parameters[0]
// with the keys or method name and arguments after it (for a set, the value last). An
// object target is invoked directly; any other value through the default base, which also
// answers x.base. The result code is the invoked object's.
ResultCode AccessMember(EvalToken& result, int mode, EvalToken* parameters[], int count);
