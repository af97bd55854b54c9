// The ErrorLevel setters that command implementations report ordinary failures through. Inside
// a Try block a value that means failure is raised as an exception instead of being stored.
#pragma once

#include <cstdint>

#include "exec/result_code.h"

enum class Outcome { Success, Failure };

// The thread's last system error when a setter is given this instead of a code.
constexpr int64_t ThreadLastError = -1;

// ErrorLevel "0" or "1". `what` names the raiser in an exception (null: the command's name).
// Each setter returns Ok, or Fail when the failure was raised as an exception: the command
// then returns Fail so that the thread unwinds to the Try.
[[nodiscard]] ResultCode SetErrorLevel(Outcome outcome, const char* what = nullptr);
// A text: failure is any text other than "0".
[[nodiscard]] ResultCode SetErrorLevelText(const char* value, const char* what = nullptr);
// An integer: failure is any value other than 0.
[[nodiscard]] ResultCode SetErrorLevelInteger(int64_t value, const char* what = nullptr);
// "0" or "1" together with A_LastError: `last_error` is the system's error code, or
// ThreadLastError for the value the thread already holds.
[[nodiscard]] ResultCode SetErrorLevelAndLastError(Outcome outcome, int64_t last_error);
