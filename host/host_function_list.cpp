// The whole built-in function table: the engine's tables followed by those of the host, the
// input, window and GUI code, which the engine cannot name.
#include "host/host_registration.h"

#include <vector>

#include "host/message_monitor.h"
#include "input/key_queries.h"
#include "ui/list_functions.h"
#include "windows/window_functions.h"

std::span<const BuiltInFunctionTable> AllBuiltInFunctionTables() {
    static const std::vector<BuiltInFunctionTable> tables = [] {
        std::span<const BuiltInFunctionTable> engine = EngineFunctionTables();
        std::vector<BuiltInFunctionTable> all(engine.begin(), engine.end());
        all.insert(all.end(), {MessageMonitorFunctionTable, KeyFunctionTable, WindowFunctionTable, ListFunctionTable});
        return all;
    }();
    return tables;
}
