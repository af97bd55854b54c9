// One script line written back as text, the way the line log and the error dialogs show it.
#pragma once

#include <cstdint>
#include <string>

struct Line;

enum class WithCarriageReturn { No, Yes };

// How long a logged line took: the line log shows it after the line, or, for a line whose
// thread was interrupted and is still waiting, before it.
struct LogLineTiming {
    bool timed = false;
    uint32_t elapsed_milliseconds = 0;
    bool still_waiting = false;
};

// "%03u: " and the line's text, ended by "\n" or "\r\n"; with a timing, "STILL WAITING
// (%0.2f): " before the text or " (%0.2f)" after it.
std::string FormatLogLine(const Line* line, WithCarriageReturn with_carriage_return, LogLineTiming timing = {});
