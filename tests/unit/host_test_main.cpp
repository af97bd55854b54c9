// The entry point of the unit tests that link the host: the native host is installed first,
// as every entry point of the program does, so that script code finds its loop and its exit.
#include <gtest/gtest.h>

#include "exec/host_interface.h"
#include "host/host_services.h"

int main(int argument_count, char* arguments[]) {
    InstallHostInterface(MakeHostInterface());
    testing::InitGoogleTest(&argument_count, arguments);
    return RUN_ALL_TESTS();
}
