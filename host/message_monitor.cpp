// The OnMessage monitor and its built-in function.
#include "host/message_monitor.h"

#include <cstring>

#include "exec/eval_token.h"
#include "exec/eval_value.h"
#include "exec/function_call.h"
#include "exec/object_seam.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "lib/builtin_function_table.h"
#include "loader/function.h"

// Keeps the table of watched messages and runs the watching function as a new pseudo-thread when
// one arrives. Only the first g_message_monitor_count entries are live, and OnMessageFunction
// adds, replaces or removes them. RunMessageMonitor looks the message up, starts the thread, calls
// the function and turns a non-empty return value into the message's answer. The script can edit
// the table during that call, so a pointer to an entry must not be kept across it.
MessageMonitor g_message_monitors[MaxMessageMonitors];
int g_message_monitor_count = 0;

namespace {

MonitorWindowResolver g_window_resolver = nullptr;

constexpr int MonitorParameterCount = 4;

// Closes the gap by shifting later entries down, which keeps their order. With 5 entries, removing
// index 1 moves 3. Pointers to the removed or later entries then refer to other data.
void RemoveMonitor(MessageMonitor* monitor) {
    MessageMonitor* end = g_message_monitors + g_message_monitor_count;
    memmove(monitor, monitor + 1, static_cast<size_t>(end - monitor - 1) * sizeof *monitor);
    --g_message_monitor_count;
}

void ReturnName(EvalToken& result, const Func* function) {
    result.kind = TkString;
    result.text = const_cast<char*>(function ? function->name : "");
}

// Clamps before narrowing to 8 bits: 300 becomes 255 instead of wrapping to 44, and 0 or a
// negative number becomes 1. A null parameter also gives 1.
uint8_t ThreadLimitOf(EvalToken* parameter) {
    int64_t limit = parameter ? TokenToInteger(*parameter) : 1;
    return static_cast<uint8_t>(limit < 1 ? 1 : limit > 255 ? 255 : limit);
}

}  // namespace

void OnMessageFunction(EvalToken& result, EvalToken* parameters[], int parameter_count) {
    uint32_t message = static_cast<uint32_t>(TokenToInteger(*parameters[0]));
    MessageMonitor* monitor = FindMessageMonitor(message);
    if (parameter_count < 2) {
        ReturnName(result, monitor ? monitor->function : nullptr);
        return;
    }

    char number_buffer[NumberBufferSize];
    const char* name = TokenToText(*parameters[1], number_buffer);
    if (!*name) {
        Func* previous = monitor ? monitor->function : nullptr;
        if (monitor)
            RemoveMonitor(monitor);
        ReturnName(result, previous);
        return;
    }

    Func* function = LookupFunction(name);
    // The function receives wParam, lParam, the message and the window: it must accept them.
    if (!function || function->is_built_in || function->minimum_parameters > MonitorParameterCount) {
        ReturnName(result, nullptr);
        return;
    }
    EvalToken* limit = parameter_count > 2 ? parameters[2] : nullptr;
    // Replacing the function keeps the entry's running_threads, so threads still running the
    // previous function count against the limit. The old limit stays unless a third parameter is
    // given.
    if (monitor) {
        Func* previous = monitor->function;
        monitor->function = function;
        if (limit)
            monitor->max_threads = ThreadLimitOf(limit);
        ReturnName(result, previous);
        return;
    }
    if (g_message_monitor_count >= MaxMessageMonitors) {
        ReturnName(result, nullptr);
        return;
    }
    g_message_monitors[g_message_monitor_count++] = MessageMonitor{message, function, 0, ThreadLimitOf(limit)};
    ReturnName(result, function);
}

// The first match is the only one, since OnMessageFunction updates an existing entry instead of
// adding a second for the same number.
MessageMonitor* FindMessageMonitor(uint32_t message) {
    for (int i = 0; i < g_message_monitor_count; ++i)
        if (g_message_monitors[i].message == message)
            return &g_message_monitors[i];
    return nullptr;
}

bool RunMessageMonitor(const MonitoredMessage& message, intptr_t* result) {
    if (!g_interruption_allowed || g_popup_menu_showing)
        return false;
    MessageMonitor* monitor = FindMessageMonitor(message.message);
    if (!monitor)
        return false;
    // Refers to the function itself, not the table entry, so it stays usable if the call shifts
    // the table.
    Func& function = *monitor->function;
    if (!ThreadLimitAllows(function.body, LimitExemption::Monitor) ||
        monitor->running_threads >= monitor->max_threads || g_thread->priority > 0)
        return false;

    InterruptedThread saved;
    // Every refusal comes before this succeeds, so none has anything to undo. From here on the
    // path must reach EndEventThread.
    if (!BeginEventThread(saved, StackMove::Push, 0, Uninterruptibility::Apply, function.body))
        return false;
    if (g_window_resolver)
        g_window_resolver(*g_thread, message.window);
    if (message.has_record) {
        g_thread->gui_point_x = message.x;
        g_thread->gui_point_y = message.y;
        g_thread->expression.event_info = message.time;
    }
    // Counted before the call so that the same message arriving meanwhile is refused at the limit.
    // The later decrement requires a count above 0, because an entry removed and added again
    // during the call starts at 0 and would wrap to 255.
    ++monitor->running_threads;

    // wParam is unsigned and lParam signed in the system's own declarations; the script sees
    // them as 64-bit integers of the same value.
    EvalToken arguments[MonitorParameterCount] = {
        IntegerToken(static_cast<int64_t>(static_cast<uint64_t>(message.wparam))),
        IntegerToken(static_cast<int64_t>(message.lparam)),
        IntegerToken(message.message),
        IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(message.window))),
    };
    EvalToken* parameters[MonitorParameterCount] = {&arguments[0], &arguments[1], &arguments[2], &arguments[3]};
    EvalToken value{};
    ResultCode code = Ok;
    FunctionCallState state;
    bool handled = false;
    if (CallFunction(function, value, code, parameters, MonitorParameterCount, CallKind::Plain, state)) {
        // Read before the locals are cleared: the value may be text held by one of them.
        char number_buffer[NumberBufferSize];
        // The test is on text, so a returned "0" handles the message with answer 0, while an empty
        // value leaves `*result` untouched.
        if (*TokenToText(value, number_buffer)) {
            handled = true;
            *result = static_cast<intptr_t>(TokenToInteger(value));
        }
        if (value.kind == TkObject)
            ReleaseObjectReference(value.object);
    }
    FinishFunctionCall(state);

    // The function may have changed the table: find its monitor again by the message.
    if (MessageMonitor* after = FindMessageMonitor(message.message); after && after->running_threads > 0)
        --after->running_threads;
    EndEventThread(saved);
    return handled;
}

namespace {

constexpr BuiltInFunctionRow MessageMonitorFunctionRows[] = {
    {"OnMessage", 1, 3, OnMessageFunction},
};

}  // namespace

const BuiltInFunctionTable MessageMonitorFunctionTable = MessageMonitorFunctionRows;

void SetMonitorWindowResolver(MonitorWindowResolver resolver) { g_window_resolver = resolver; }

// Resetting the count is enough, as lookups stop there and new entries overwrite the old ones.
void ForgetMessageMonitors() { g_message_monitor_count = 0; }
