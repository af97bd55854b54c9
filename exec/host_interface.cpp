// The one installed host interface.
#include "exec/host_interface.h"

#include <cassert>

HostInterface g_host;

void InstallHostInterface(const HostInterface& host) {
    assert(host.pump_messages && host.message_is_waiting && host.exit_app);
    g_host = host;
}
