// The Hotkey command.
#pragma once

#include "exec/result_code.h"

struct Line;

ResultCode RunHotkeyCommand(Line& line);
