// The settings of the running pseudo-thread that expressions and argument expansion read:
// StringCaseSense, AutoTrim, the loop index, the event information and a pending thrown
// value. They belong to the thread's settings record; until the thread layer points
// g_expression_thread_state at its own fields, a record of default values answers.
#pragma once

#include <cstdint>

enum class StringCaseSense : uint8_t {
    Off,     // case-insensitive, locale-independent (ASCII letters folded)
    On,      // case-sensitive
    Locale,  // the system's locale-aware case-insensitive comparison
};

struct ExpressionThreadState {
    StringCaseSense string_case_sense = StringCaseSense::Off;
    bool auto_trim = true;
    int64_t loop_index = 0;    // A_Index
    uint32_t event_info = 0;   // A_EventInfo
    // Set when a built-in routine or a called function raised a script exception that is
    // still waiting for a Try; the evaluator then stops with a failure.
    bool exception_pending = false;
};

// Never null; points at a record of defaults until the thread layer installs the current
// thread's record (and switches it with every pseudo-thread).
extern ExpressionThreadState* g_expression_thread_state;

inline StringCaseSense CurrentStringCaseSense() { return g_expression_thread_state->string_case_sense; }
inline bool CurrentAutoTrim() { return g_expression_thread_state->auto_trim; }
inline int64_t CurrentLoopIndex() { return g_expression_thread_state->loop_index; }
inline uint32_t CurrentEventInfo() { return g_expression_thread_state->event_info; }
inline bool ExceptionIsPending() { return g_expression_thread_state->exception_pending; }
