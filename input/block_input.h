// BlockInput: when Send and the mouse commands block the user's input while they run.
#pragma once

#include "exec/result_code.h"

struct Line;

enum class BlockInputMode { Default, Send, Mouse, SendAndMouse };
// Read by the key sender and the mouse commands.
extern BlockInputMode g_block_input_mode;

ResultCode RunBlockInput(Line& line);
// Windows only; natively BlockInput stays unavailable.
void RegisterBlockInputRoutine();
