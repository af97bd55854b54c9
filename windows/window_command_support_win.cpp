// What the window and control commands share: criteria from the line's arguments, storing
// results into output variables, and the window and control delays.
#include "exec/argument_expansion.h"
#include "host/message_pump.h"
#include "exec/thread_settings.h"
#include "vars/variable.h"
#include "windows/window_commands_win.h"

ResultCode StoreOutput(int index, const std::string& text) {
    Variable* output = g_arg_variable[index];
    return output ? output->Assign(text.data(), text.size()) : Ok;
}

ResultCode StoreOutput(int index, int64_t number) {
    Variable* output = g_arg_variable[index];
    return output ? output->Assign(number) : Ok;
}

void WaitWindowDelay() {
    if (g_thread->window_delay >= 0)
        PumpMessages(g_thread->window_delay, PumpMode::ReturnAfterMessages);
}

void WaitControlDelay() {
    if (g_thread->control_delay >= 0)
        PumpMessages(g_thread->control_delay, PumpMode::ReturnAfterMessages);
}
