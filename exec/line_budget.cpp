// The line budget's counters.
#include "exec/line_budget.h"

#include "platform/platform.h"

uint64_t g_lines_executed = 0;
uint32_t g_last_rest_tick = 0;

void ResetLineBudget() {
    g_lines_executed = 0;
    g_last_rest_tick = platform::TickCount();
}
