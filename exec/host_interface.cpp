// The one installed host interface.
#include "exec/host_interface.h"

#include <cassert>

#include "vars/variable.h"

HostInterface g_host;

void InstallHostInterface(const HostInterface& host) {
    assert(host.pump_messages && host.message_is_waiting && host.exit_app);
    g_host = host;
    // The variables keep their own copy of the clipboard's routines, read without a test of
    // the host.
    SetClipboardRoutines(host.clipboard ? *host.clipboard : ClipboardRoutines{});
}
