// Time stamps (YYYYMMDDHH24MISS): reading their parts, checking them as the system checks a
// date, converting to and from a count of 100-nanosecond intervals, and writing them back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/calendar_rules.h"
#include "platform/platform.h"

// The parts of a stamp; a part the text is too short to hold is 1 (month, day) or 0.
// Each part is read as a decimal number without any check.
platform::CalendarTime ReadTimeStamp(const char* text);
// 100-nanosecond intervals since 1601-01-01 of a valid time (no time zone is involved).
int64_t CalendarTimeToIntervals(const platform::CalendarTime& time);
// The reverse; false when the count lies outside the valid range.
[[nodiscard]] bool TryIntervalsToCalendarTime(int64_t intervals, platform::CalendarTime* time);
// A stamp text as intervals: an empty text is the current local time. False when invalid.
[[nodiscard]] bool TryStampToIntervals(const char* text, int64_t* intervals);
