// Script exceptions: the value a Throw, or a failure inside a Try block, leaves pending on the
// thread; how Catch receives it; and how it is released when nobody catches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "exec/result_code.h"

struct IObject;
struct Line;
struct ThreadSettings;
struct Variable;

enum class ThrownKind {
    Text,
    Integer,
    Float,
    Object,
    // A run-time error or a command's failure raised inside Try. The object model turns it
    // into an exception object with these fields; until it exists the record is kept as is.
    Error,
};

// An exception in flight. The thread's settings record owns it (its thrown_value) from the
// throw until a Catch takes it or the thread ends.
struct ThrownValue {
    ThrownKind kind = ThrownKind::Text;
    std::string text;  // Text: the value; Error: the message
    int64_t integer = 0;
    double number = 0;
    IObject* object = nullptr;  // Object: one counted reference
    // Error only: the exception object's What, Extra and the line it names (File and Line).
    std::string what;
    std::string extra;
    Line* line = nullptr;
};

bool IsInsideTry();
bool IsExceptionPending();

// Makes `value` the current thread's pending exception, thrown by `line`; a value already
// pending is released first.
void SetThrownValue(std::unique_ptr<ThrownValue> value, Line* line);

// Releases `thread`'s pending exception (its object reference, its text) and clears it. The
// pseudo-thread layer calls this for an exception nobody caught.
void ReleaseThrownValue(ThreadSettings& thread);

// What Catch does with its output variable: the pending value is assigned (numbers and
// objects keep their type; an Error becomes an exception object when the object model can
// make one, else its message text). Fail after the variable layer reported an error.
[[nodiscard]] ResultCode AssignThrownValue(Variable& variable);

// A run-time error or an ErrorLevel failure inside Try: becomes the pending exception instead
// of being shown. `what` is the raiser's name, or null for the name of `line`'s command.
// Returns Fail, so that every enclosing run of lines unwinds to the Try.
ResultCode ThrowError(Line* line, const char* message, const char* extra = nullptr, const char* what = nullptr);

// --- Seam for the object model ---

// Builds an exception object with the keys What, File, Line, Message and Extra (Extra only
// when not empty); returns it with one reference, or null when memory runs out.
using ExceptionObjectFactory = IObject* (*)(const char* what, const char* file, int64_t line_number,
                                            const char* message, const char* extra);
void SetExceptionObjectFactory(ExceptionObjectFactory factory);

// The exception object for `line` (its file and number), as Exception() makes it; null when
// memory runs out or no factory is installed.
IObject* MakeExceptionObject(const char* message, const char* what, const char* extra, const Line* line);
