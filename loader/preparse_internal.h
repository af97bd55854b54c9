// What the two preparse passes share: the error flag that keeps a failure from being reported
// twice, and the classification of lines that take a body.
#pragma once

#include "exec/messages.h"
#include "exec/result_code.h"
#include "loader/script_model.h"

namespace preparse {

// Set by the first error of either pass.
extern bool g_failed;

// Reports a load error at `line` and sets the flag; returns Fail.
ResultCode Failure(Line* line, Message message, const char* extra = nullptr);

// A link that the passes themselves should have made is missing or made twice: a fault of the
// loader, never of the script, so it is a debug check rather than a message. Loading stops.
std::nullptr_t BrokenLink();

// The statements whose next line is their body: the legacy IF forms and IfWin... to IfMsgBox,
// Else, Repeat, Loop, For and While.
bool TakesSingleLineBody(ActionType action);

// The opening brace of a function's body (the argument parser marks it).
bool IsFunctionBodyBrace(const Line* line);

}  // namespace preparse
