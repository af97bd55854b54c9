// What every command implementation and every nested run of lines returns, and the ways
// RunLines runs lines. Shared by the loader (errors), the host and the execution engine.
#pragma once

enum ResultCode : int {
    Fail = 0,        // an ordinary error: loading stops, or the current thread ends
    Ok = 1,          // success; also what ReportError returns for a warning
    Fatal = 2,       // the user chose to stop after a continuable error
    CondTrue = 3,
    CondFalse = 4,
    LoopBreak = 5,
    LoopContinue = 6,
    Returned = 7,
    ThreadExit = 8,  // also what ReportError returns when the user goes on after a continuable error
};

enum class ExecMode {
    Normal,           // run until the end of the script or a Return
    UntilReturn,      // a subroutine: run until its Return
    UntilBlockEnd,    // run one block and stop at its closing brace
    OnlyOneLine,      // run exactly one line (the body of an IF or loop without braces)
};
