// The commands that control pseudo-threads and timers: Sleep, Critical, Thread, Pause,
// Suspend and SetTimer. Each reads its expanded arguments (g_arg_text) and returns Ok, or Fail
// after reporting a run-time error.
#pragma once

#include "exec/result_code.h"

struct Line;

[[nodiscard]] ResultCode RunSleepCommand(Line& line);
[[nodiscard]] ResultCode RunSendModeCommand(Line& line);
[[nodiscard]] ResultCode RunCriticalCommand(Line& line);
[[nodiscard]] ResultCode RunThreadCommand(Line& line);
[[nodiscard]] ResultCode RunPauseCommand(Line& line);
[[nodiscard]] ResultCode RunSuspendCommand(Line& line);
[[nodiscard]] ResultCode RunSetTimerCommand(Line& line);

// Critical's message-check interval when it is turned on without a number, and the interval
// of every thread that is not critical.
constexpr int CriticalPeekFrequency = 16;
constexpr int NormalPeekFrequency = 5;
