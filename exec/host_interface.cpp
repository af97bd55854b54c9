// The one installed host interface.
#include "exec/host_interface.h"

#include <cassert>

#include "loader/directives.h"
#include "loader/hotkey_definitions.h"
#include "vars/builtin_variables.h"
#include "vars/variable.h"

HostInterface g_host;

void InstallHostInterface(const HostInterface& host) {
    assert(host.pump_messages && host.message_is_waiting && host.exit_app);
    g_host = host;
    // The variables and the loader keep their own copies of these, read without a test of
    // the host.
    SetClipboardRoutines(host.clipboard ? *host.clipboard : ClipboardRoutines{});
    SetHotkeyLoaderServices(host.hotkey_loader ? *host.hotkey_loader : HotkeyLoaderServices{});
    SetMenuMaskKeyConverter(host.menu_mask_key_to_vk);
    g_builtin_variable_sources = host.variables ? *host.variables : BuiltInVariableSources{};
}
