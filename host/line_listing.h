// One script line written back as text, the way the line log and the error dialogs show it.
#pragma once

#include <string>

struct Line;

enum class WithCarriageReturn { No, Yes };

// "%03u: " and the line's text, ended by "\n" or "\r\n".
std::string FormatLogLine(const Line* line, WithCarriageReturn with_carriage_return);
