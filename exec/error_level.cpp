// Setting ErrorLevel, and A_LastError with it, from a command's outcome; inside Try a failure
// becomes the pending exception instead.
#include "exec/error_level.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "exec/exceptions.h"
#include "exec/thread_settings.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// The exception's message is the value ErrorLevel would have received.
ResultCode Store(const char* value, bool is_failure, const char* what) {
    if (is_failure && IsInsideTry())
        return ThrowError(g_script.current_line, value, nullptr, what);
    if (!g_error_level)
        return Ok;
    // The variable layer reports its own failure; a command still ends normally then.
    (void)g_error_level->Assign(value);
    return Ok;
}

}  // namespace

ResultCode SetErrorLevel(Outcome outcome, const char* what) {
    bool failed = outcome == Outcome::Failure;
    return Store(failed ? "1" : "0", failed, what);
}

ResultCode SetErrorLevelText(const char* value, const char* what) {
    if (!value)
        value = "";
    return Store(value, strcmp(value, "0") != 0, what);
}

ResultCode SetErrorLevelInteger(int64_t value, const char* what) {
    char text[24];
    snprintf(text, sizeof text, "%" PRId64, value);
    return Store(text, value != 0, what);
}

ResultCode SetErrorLevelAndLastError(Outcome outcome, int64_t last_error) {
    if (last_error != ThreadLastError)
        g_thread->last_error = static_cast<uint32_t>(last_error);
    return SetErrorLevel(outcome);
}
