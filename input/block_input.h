// BlockInput: when Send and the mouse commands block the user's input while they run.
#pragma once

#include "exec/result_code.h"

struct Line;

enum class BlockInputMode { Default, Send, Mouse, SendAndMouse };
// Read by the key sender and the mouse commands.
extern BlockInputMode g_block_input_mode;

// The commands that block the user's input while they run, when the mode asks for it.
enum class BlockingCommand { Send, Mouse };
// Blocks input for an Event-mode Send or mouse command when the mode names it and input is
// not blocked already; true when this call blocked it, so that the caller ends the block.
bool BlockInputFor(BlockingCommand command);
void EndInputBlock();
// Whether the system's block is on now (by BlockInput On or by a command).
bool InputIsBlocked();
// Lifts the block around one event and puts it back; what the key sender does for Alt keys,
// which the system would otherwise swallow while input is blocked.
void PassThroughInputBlock(bool lift);

ResultCode RunBlockInput(Line& line);
// Windows only; natively BlockInput stays unavailable.
void RegisterBlockInputRoutine();
