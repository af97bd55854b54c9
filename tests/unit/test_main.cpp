// The unit tests' entry point: the native host is installed first, as every entry point of the
// program does, so that tests which run script code find its message loop and exit.
#include <gtest/gtest.h>

#include "exec/host_interface.h"
#include "host/host_services.h"

int main(int argument_count, char* arguments[]) {
    InstallHostInterface(MakeHostInterface());
    testing::InitGoogleTest(&argument_count, arguments);
    return RUN_ALL_TESTS();
}
