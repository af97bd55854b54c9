// The calendar arithmetic and the fixed-width texts of the time variables: the day of the
// year, the ISO 8601 week, and the YYYYMMDDHH24MISS stamp.
#pragma once

#include <string>

#include "platform/platform.h"

// 1 for January 1st, up to 366.
int DayOfYear(int year, int month, int day);
// The ISO 8601 year and week of a date as "%04d%02d" (the week-based year may differ from
// the calendar year near its ends).
std::string IsoYearWeek(int year, int month, int day);
// "%04d%02d%02d%02d%02d%02d".
std::string TimeStamp(const platform::CalendarTime& time);
