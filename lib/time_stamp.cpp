// Time stamps and the calendar arithmetic behind date addition and subtraction.
#include "lib/time_stamp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns stamps of year, month, day, hour, minute and second digits into counts of 100-nanosecond
// intervals since 1601-01-01, and such counts back into calendar times. Text is split into fields,
// checked, and converted through a day number; the way back divides the count into days and a
// rest. The two civil-date helpers count days from 1970, and DaysBefore1970 shifts them to the
// 1601 origin. Splitting the text does not check it, so the range check has to run before the
// arithmetic, as TryStampToIntervals does.
constexpr int64_t IntervalsPerSecond = 10000000;
constexpr int64_t SecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t DaysBefore1970 = 134774;

// Days since 1970-01-01 of a civil date (any year).
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // The year is counted from March, so a leap day falls at its end and 400 years make 146097
    // days. 1970-01-01 becomes day 306 of year 1969, and the result is 0.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t year_of_era = year - era * 400;
    int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The inverse of DaysFromCivil: day 0 gives year 1969 and month index 10, which is 1970-01-01
// again.
void CivilFromDays(int64_t days, int* year, int* month, int* day) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t day_of_era = days - era * 146097;
    int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int64_t month_index = (5 * day_of_year + 2) / 153;
    *day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    *month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    *year = static_cast<int>(year_of_era + era * 400 + (*month <= 2));
}

int ReadPart(const char* text, size_t length, size_t start, size_t width, int missing) {
    // A part with one character left is still read: the second byte copied is the terminator, so
    // "20243" gives month 3.
    if (length < start + 1)
        return missing;
    char part[8] = {};
    memcpy(part, text + start, width);
    return atoi(part);
}

}  // namespace

platform::CalendarTime ReadTimeStamp(const char* text) {
    size_t length = strlen(text);
    platform::CalendarTime time;
    char year[5] = {};
    memcpy(year, text, length < 4 ? length : 4);
    time.year = atoi(year);
    time.month = ReadPart(text, length, 4, 2, 1);
    time.day = ReadPart(text, length, 6, 2, 1);
    time.hour = ReadPart(text, length, 8, 2, 0);
    time.minute = ReadPart(text, length, 10, 2, 0);
    time.second = ReadPart(text, length, 12, 2, 0);
    return time;
}

int64_t CalendarTimeToIntervals(const platform::CalendarTime& time) {
    int64_t days = DaysFromCivil(time.year, time.month, time.day) + DaysBefore1970;
    int64_t seconds = days * SecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
    return seconds * IntervalsPerSecond + static_cast<int64_t>(time.millisecond) * 10000;
}

bool TryIntervalsToCalendarTime(int64_t intervals, platform::CalendarTime* time) {
    if (intervals < 0)
        return false;
    int64_t seconds = intervals / IntervalsPerSecond;
    int64_t days = seconds / SecondsPerDay;
    int64_t rest = seconds % SecondsPerDay;
    platform::CalendarTime result;
    CivilFromDays(days - DaysBefore1970, &result.year, &result.month, &result.day);
    result.weekday = static_cast<int>((days + 1) % 7);  // 1601-01-01 was a Monday
    result.hour = static_cast<int>(rest / 3600);
    result.minute = static_cast<int>(rest / 60 % 60);
    result.second = static_cast<int>(rest % 60);
    result.millisecond = static_cast<int>(intervals % IntervalsPerSecond / 10000);
    if (!platform::IsValidCalendarTime(result))
        return false;
    *time = result;
    return true;
}

bool TryStampToIntervals(const char* text, int64_t* intervals) {
    platform::CalendarTime time;
    if (*text) {
        time = ReadTimeStamp(text);
    } else {
        time = platform::LocalCalendarTime();
        time.millisecond = 0;
    }
    if (!platform::IsValidCalendarTime(time))
        return false;
    *intervals = CalendarTimeToIntervals(time);
    return true;
}
