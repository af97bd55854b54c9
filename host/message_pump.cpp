// The parts of the message loop that do not depend on the system's queue: the event handlers
// and hooks that other subsystems install, and when the main timer is needed.
#include "host/message_pump.h"

#include "host/script_timers.h"

int g_sleeping_layer_count = 0;
MessageLoopHooks g_message_loop_hooks;

namespace {

constexpr int EventMessageCount = static_cast<int>(EventMessage::ClipboardChange) + 1;
EventMessageHandler g_event_handlers[EventMessageCount] = {};

}  // namespace

void SetEventMessageHandler(EventMessage event, EventMessageHandler handler) {
    g_event_handlers[static_cast<int>(event)] = handler;
}

EventMessageHandler EventMessageHandlerFor(EventMessage event) { return g_event_handlers[static_cast<int>(event)]; }

bool MainTimerNeeded() {
    return g_enabled_timer_count > 0 || g_sleeping_layer_count > 0 ||
           (g_message_loop_hooks.joystick_polling_needed && g_message_loop_hooks.joystick_polling_needed());
}
