// Calling functions from expressions: the interface of built-in routines, and the calling
// protocol of user functions (binding parameters with defaults, ByRef and variadic
// parameters, saving a running function's locals for recursion, running the body) with the
// channel through which Return hands back the function's value.
#pragma once

#include <memory>
#include <vector>

#include "exec/eval_token.h"
#include "exec/result_code.h"

struct Func;
struct Line;
struct Variable;

enum class CallKind {
    Plain,
    Variadic,  // f(args*): the last parameter is an array spread over the parameters
    // A native caller's call through a callback: for a variadic function the last parameter
    // is the value its variadic parameter receives as it is (the address of the native
    // parameters left unbound), not an item to collect into an array.
    NativeCallback,
};

// What a user-function call leaves to be undone once its caller has taken the result: the
// locals still hold the activation's values (a text result may point into one of them), and a
// recursive call's backup of the previous activation waits to be restored.
struct FunctionCallState {
    Func* function = nullptr;  // set while there is something to finish
    struct SavedLocal;
    // The backup lies on a stack shared by all calls, from this index on: calls finish in the
    // reverse order of their start, so each restores and drops the top of it.
    bool has_backup = false;
    size_t backup_base = 0;
    int backup_count = 0;
    // Texts of parameters that had to be turned into values before the locals were saved.
    std::vector<std::unique_ptr<char[]>> parameter_texts;

    FunctionCallState();
    ~FunctionCallState();
    FunctionCallState(const FunctionCallState&) = delete;
    FunctionCallState& operator=(const FunctionCallState&) = delete;
};

// Calls `function` with `count` parameter tokens. Returns true when the expression may go on,
// with the value in `result` (and, for a user function, `code` Returned when its body ended
// through Return, else Ok); false with `code` Ok when the call could not be made (the
// expression then yields the empty string without an error), or false with the failing code
// of the body (Fail, ThreadExit, Fatal).
//  - A built-in routine gets `result` as it arrives, with `scratch_buffer` set by the caller
//    (ResultScratchSize bytes); kind TkInteger and `function_name` are filled in here. Text it
//    hands over in a malloc'd heap block (`heap_block`) becomes the caller's to free.
//  - A user function's value is whatever its Return delivered, the empty string otherwise;
//    text may point into the function's locals, so the caller copies it before calling
//    FinishFunctionCall(state), which every user-function call needs, failed or not.
bool CallFunction(Func& function, EvalToken& result, ResultCode& code, EvalToken* parameters[], int count,
                  CallKind kind, FunctionCallState& state);
// Clears the locals of the finished call (objects released, large heap buffers freed, text
// emptied; statics untouched) and restores the activation that a recursive call set aside.
void FinishFunctionCall(FunctionCallState& state);

// --- Return ---

// The result token of the innermost user-function call whose body is running, where Return
// delivers the function's value; null outside every call. Running a label (Gosub, a new
// pseudo-thread) sets it aside and clears it, so that a Return there ends only the label.
extern EvalToken* g_function_result;

// What Return does with its expanded argument when `result` is still the empty string: a
// parameter that is a single ordinary variable gives that variable's value (numbers and
// objects keep their type; text points at the variable's contents), anything else the
// expanded text `expanded`. Both stay valid until the caller copies them.
void DeliverReturnValue(Line& line, EvalToken& result, const char* expanded);
// Return with a lone ordinary variable whose number has no text yet: the number goes into
// `result` as DeliverReturnValue would put it there, without the line being expanded (which
// would write the text only for it to go unused). False, with nothing done, for any other
// Return. Only while the script never changes the number formats, so that the text the
// variable gets later is the one it would have got now.
bool TryReturnCachedNumber(Line& line, EvalToken& result);
