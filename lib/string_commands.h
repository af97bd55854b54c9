// The text commands and the settings commands of the text library.
#pragma once

#include "exec/result_code.h"

#include <cstddef>

struct Line;

// Title case in place: every letter after the start or a white-space character becomes upper
// case, every other letter lower case; hyphens and apostrophes do not start a word.
void ApplyTitleCase(char* text, size_t length);

// StringLeft, StringRight, StringMid, StringTrimLeft, StringTrimRight, StringLower,
// StringUpper, StringLen and StringGetPos.
[[nodiscard]] ResultCode RunStringLeft(Line& line);
[[nodiscard]] ResultCode RunStringRight(Line& line);
[[nodiscard]] ResultCode RunStringMid(Line& line);
[[nodiscard]] ResultCode RunStringTrimLeft(Line& line);
[[nodiscard]] ResultCode RunStringTrimRight(Line& line);
[[nodiscard]] ResultCode RunStringLower(Line& line);
[[nodiscard]] ResultCode RunStringUpper(Line& line);
[[nodiscard]] ResultCode RunStringLen(Line& line);
[[nodiscard]] ResultCode RunStringGetPos(Line& line);
// StringReplace: the first or every match; ErrorLevel "0"/"1" or the count.
[[nodiscard]] ResultCode RunStringReplace(Line& line);
// StringSplit: cuts the input into the array variables Name1, Name2, ... with the count in Name0.
[[nodiscard]] ResultCode RunStringSplit(Line& line);
// StringCaseSense and AutoTrim: settings of the current thread.
[[nodiscard]] ResultCode RunStringCaseSense(Line& line);
[[nodiscard]] ResultCode RunAutoTrim(Line& line);
