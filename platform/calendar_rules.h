// The rules of the civil calendar that the time stamps, the time variables and the native
// date pictures share: leap years, the lengths of the months and the dates the system accepts.
#pragma once

#include "platform/platform.h"

namespace platform {

inline bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Month 1 to 12.
inline int DaysInMonth(int year, int month) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// A real day of a month within the years 1601 to 30827, hour below 24, minute and second
// below 60: the dates the system's own conversions accept.
inline bool IsValidCalendarTime(const CalendarTime& time) {
    return time.year >= 1601 && time.year <= 30827 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
           time.day <= DaysInMonth(time.year, time.month) && time.hour >= 0 && time.hour < 24 && time.minute >= 0 &&
           time.minute < 60 && time.second >= 0 && time.second < 60;
}

}  // namespace platform
