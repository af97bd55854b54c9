// The entry point of the engine's own unit tests, which link the engine alone: a host that
// has no messages and ends the process on ExitApp stands in for the program's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "exec/host_interface.h"

int main(int argument_count, char* arguments[]) {
    HostInterface host;
    host.pump_messages = [](int, PumpMode) { return false; };
    host.message_is_waiting = [] { return false; };
    host.exit_app = [](ExitReason, const char*, int exit_code) { exit(exit_code); };
    InstallHostInterface(host);
    testing::InitGoogleTest(&argument_count, arguments);
    return RUN_ALL_TESTS();
}
