// libFuzzer target: hotstring option strings, and recognition of a typed text (after the
// first newline) against a hotstring with those options.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/hotstrings.h"
#include "input/input_collector.h"

// Splits the input at its first newline, registers one hotstring with the left part as its
// options, feeds the right part to a typing buffer, and traps if the buffer length or a match's
// backspace count leaves its range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string options = text, typed;
    if (size_t newline = text.find('\n'); newline != std::string::npos) {
        options = text.substr(0, newline);
        typed = text.substr(newline + 1);
    }
    HotstringOptions parsed;
    ParseHotstringOptions(options.c_str(), &parsed);
    // g_hotstrings outlives a call, so it is emptied first; the checks below expect this input's
    // hotstring at index 0.
    ClearHotstringsForTesting();
    CurrentHotkeyCriterion none;
    CreateHotstring(nullptr, "btw", "", options.c_str(), "by the way", false, none, 1);
    HotstringBuffer buffer;
    // At most 200 bytes are passed: a 300-byte tail is cut to 200.
    AppendToBuffer(buffer, typed.data(), static_cast<int>(typed.size() > 200 ? 200 : typed.size()));
    if (buffer.length >= CollectorBufferSize)
        __builtin_trap();
    HotstringMatch match = FindHotstringMatch(buffer, nullptr);
    if (match.index == 0) {
        HotstringReplacement replacement = PrepareReplacement(g_hotstrings[0], match.end_char, match.case_mode);
        // The upper bound equals the three characters of "btw".
        if (replacement.backspaces < 0 || replacement.backspaces > 3)
            __builtin_trap();
    }
    return 0;
}
