// Shared services of the file commands: the wildcard test and the message breaks of loops
// over many files.
#include "lib/file_command_support.h"

#include <cstring>

#include "exec/host_interface.h"
#include "exec/thread_settings.h"
#include "platform/platform.h"

bool HasWildcards(const char* path) { return strpbrk(path, "*?") != nullptr; }

void AllowMessageBreak(uint32_t& last_check) {
    uint32_t now = platform::TickCount();
    if (now - last_check <= static_cast<uint32_t>(g_thread->peek_frequency))
        return;
    if (g_host.message_is_waiting())
        (void)g_host.pump_messages(-1, PumpMode::ReturnAfterMessages);
    last_check = platform::TickCount();
}
