// The number formats that turn cached numbers into text: the thread's SetFormat settings,
// and whether the script ever changes them (which decides when text is produced).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MaxFloatFormatLength = 31;

struct NumberFormat {
    char float_format[MaxFloatFormatLength + 1] = "%0.6f";
    char integer_format = 'D';  // 'D' decimal, 'H' upper-case or 'h' lower-case hexadecimal
};

// The formats of the running thread. Points at a default record until the thread layer
// points it at the current thread's settings; never null.
extern NumberFormat* g_number_format;

// Set at load by a SetFormat line (the slow format mode): numbers assigned to variables then
// get their text at once, in the format in force at assignment time.
extern bool g_float_format_changed;
extern bool g_integer_format_changed;

// Room for FormatInteger's text: a sign, "0x" and 20 digits, and the terminator.
constexpr size_t IntegerTextSize = 32;
// The integer in the thread's integer format: decimal, or "0x" and hexadecimal digits (a
// minus sign first for negative numbers; upper-case digits for H, lower-case for h). Writes
// into `buffer` (at least IntegerTextSize bytes) and returns the length.
size_t FormatInteger(int64_t integer, char* buffer);
