// The OnMessage monitor: the table of window messages the script watches with a function of
// its own, the OnMessage built-in function that fills it, and RunMessageMonitor, which calls
// the function as a new pseudo-thread when such a message arrives.
#pragma once

#include <cstdint>

#include "lib/builtin_function_table.h"

struct EvalToken;
struct Func;
struct ThreadSettings;

struct MessageMonitor {
    uint32_t message;
    Func* function;
    uint8_t running_threads;
    uint8_t max_threads;
};

constexpr int MaxMessageMonitors = 500;

extern MessageMonitor g_message_monitors[MaxMessageMonitors];
extern int g_message_monitor_count;

// The monitor of `message`, or null.
MessageMonitor* FindMessageMonitor(uint32_t message);

// One message as the monitor sees it. The point and time come from the queue's message
// record, which sent messages do not have.
struct MonitoredMessage {
    void* window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    bool has_record = false;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t time = 0;
};

// Offers `message` to its monitor. Returns true when the function ran and returned a
// non-empty value, which is then the message's result (`*result`) and ends its processing.
// Nothing runs while interruption is forbidden or a popup menu shows, when #MaxThreads threads
// run (two more when the function starts with ExitApp or Reload), when the monitor already
// runs its maximum of threads, or when the current thread's priority is above 0.
bool RunMessageMonitor(const MonitoredMessage& message, intptr_t* result);

// OnMessage(MsgNumber [, FunctionName, MaxThreads]): with a function name, the function
// (a script function taking at most four required parameters) monitors the message, and the
// result is the name of the function that monitored it before, or the new one's when none
// did; an empty name stops monitoring and gives the name of the function that did. With only
// the number, the monitoring function's name. The empty string when the function is unusable
// or the table is full. MaxThreads (1 to 255, default 1) is how many threads of it may run.
void OnMessageFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);
// OnMessage's row of the built-in function table.
extern const BuiltInFunctionTable MessageMonitorFunctionTable;

// The GUI layer sets, for a window of a script GUI, the thread's last found window, A_Gui and
// A_GuiControl; without it those stay as the defaults leave them.
using MonitorWindowResolver = void (*)(ThreadSettings& thread, void* window);
void SetMonitorWindowResolver(MonitorWindowResolver resolver);

// Forgets every monitor; for tests that start afresh.
void ForgetMessageMonitors();
