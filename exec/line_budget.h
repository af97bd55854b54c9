// SetBatchLines state: lines run since the message loop last rested, and when it rested. The
// engine counts lines at every line and compares them with the thread's budget; every rest of
// the loop, and every new thread, resets both.
#pragma once

#include <cstdint>

extern uint64_t g_lines_executed;
extern uint32_t g_last_rest_tick;
void ResetLineBudget();
