// The scratch state of compiling one expression, shared by its two stages: scanning the text
// into infix tokens, and converting them to the postfix array. Nothing here outlives the call.
#pragma once

#include "exec/eval_token.h"
#include "exec/messages.h"
#include "exec/result_code.h"
#include "loader/script_model.h"

namespace expression_compiler {

struct InfixToken {
    EvalToken token;
    const char* position;  // where the token is written, for messages and adjacency rules
    bool skipped;          // consumed by a rewrite of the token before it (member ++ and --)
};

// Tokens made while converting (defaults of blank parameters, the fetch of a compound member
// assignment and its count, the operator of a compound member assignment): at most a few per
// infix token.
constexpr int MaxCreatedTokens = 2 * MaxExpressionTokens;

struct Compilation {
    Line* line;
    LineArg* argument;
    const char* text;
    const char* text_end;

    InfixToken infix[MaxExpressionTokens];
    int infix_count = 0;

    EvalToken created[MaxCreatedTokens];
    int created_count = 0;

    EvalToken begin{};  // the bottom of the operator stack
    EvalToken* stack[MaxExpressionTokens + 1];
    int stack_count = 0;

    EvalToken* postfix[MaxExpressionTokens + MaxCreatedTokens];
    int postfix_count = 0;

    // The call site of the innermost open call, bracket or brace; null at the top level and
    // inside grouping parentheses.
    CallSite* current_list = nullptr;
};

// Reports a load error against the line being compiled and returns Fail.
ResultCode CompileError(Compilation& compilation, Message message, const char* extra = nullptr);
// A call site in the load-time arena; null after reporting "Out of memory.".
CallSite* NewCallSite(Compilation& compilation, Func* function, int parameter_count, const char* text);

// Stage 1: the argument's text and references to infix tokens, ending with TkEnd.
[[nodiscard]] ResultCode ScanExpression(Compilation& compilation);
// Stage 2: infix to postfix, then the final array in the arena stored in the argument.
[[nodiscard]] ResultCode ConvertToPostfix(Compilation& compilation);

}  // namespace expression_compiler
