// The calendar arithmetic of the time variables.
#include "vars/calendar_text.h"

#include <cstdio>

#include "platform/calendar_rules.h"

namespace {

// 0 for Sunday (Zeller's congruence in the form Sakamoto gave it).
int DayOfWeek(int year, int month, int day) {
    static const int Offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + Offsets[month - 1] + day) % 7;
}

// The number of ISO weeks of a year: 53 when it begins on a Thursday, or on a Wednesday in a
// leap year.
int IsoWeeksIn(int year) {
    int january_first = DayOfWeek(year, 1, 1);
    return january_first == 4 || (january_first == 3 && platform::IsLeapYear(year)) ? 53 : 52;
}

}  // namespace

int DayOfYear(int year, int month, int day) {
    static const int DaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month < 1 || month > 12)
        return 0;
    return DaysBefore[month - 1] + day + (month > 2 && platform::IsLeapYear(year) ? 1 : 0);
}

std::string IsoYearWeek(int year, int month, int day) {
    int iso_weekday = (DayOfWeek(year, month, day) + 6) % 7 + 1;  // Monday 1 to Sunday 7
    int week = (DayOfYear(year, month, day) - iso_weekday + 10) / 7;
    if (week < 1) {
        --year;
        week = IsoWeeksIn(year);
    } else if (week > IsoWeeksIn(year)) {
        ++year;
        week = 1;
    }
    char text[16];
    snprintf(text, sizeof text, "%04d%02d", year, week);
    return text;
}

std::string TimeStamp(const platform::CalendarTime& time) {
    char text[32];
    snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", time.year, time.month, time.day, time.hour, time.minute,
             time.second);
    return text;
}
