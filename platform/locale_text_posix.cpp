// Locale text without the system's locale tables: ASCII case conversion, and the date and time
// pictures of GetDateFormat and GetTimeFormat with the English (United States) names and
// formats, so that native runs read as the run-time does on such a system.
#include <cctype>
#include <cstdio>

#include "platform/calendar_rules.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Indexed from 0, so calendar months are looked up as month - 1, while WeekdayNames takes
// Weekday's result directly.
const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const WeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// 0 for Sunday, counted from the days since 1970-01-01 in the civil calendar.
int Weekday(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    int y = month <= 2 ? year - 1 : year;
    int era = y / 400;
    int year_of_era = y - era * 400;
    // Days since March 1. The formula reproduces the 31 and 30 day months from March on: March 1
    // gives 0, April 1 gives 31.
    int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era is 400 years, always 146097 days. For 2000-03-01 the era is 5 and the other terms are
    // 0, giving 11017.
    long days = static_cast<long>(era) * 146097 + day_of_era - 719468;  // since 1970-01-01, a Thursday
    // The remainder may be -6 to 6 for dates before 1970, and adding 11 keeps it positive. Day 0
    // gives 4, Thursday; day 11017 leaves 6, and 17 % 7 is 3, Wednesday.
    return static_cast<int>(((days % 7) + 11) % 7);
}

void AppendNumber(std::string& out, int value, int width) {
    char text[16];
    // The width is a minimum filled with zeros: 5 gives 5 at width 1 and 05 at width 2, while 12
    // is never cut.
    snprintf(text, sizeof text, "%0*d", width, value);
    out += text;
}

// Selects which letters FormatPicture treats as elements; letters of the other kind are copied as
// text.
enum class Elements { Date, Time };

// Runs of one picture letter; quoted text is literal, two quotes inside make one.
std::string FormatPicture(const CalendarTime& time, const char* picture, Elements elements, uint32_t time_flags) {
    std::string out;
    for (const char* p = picture; *p;) {
        char c = *p;
        if (c == '\'') {
            for (++p; *p; ++p) {
                if (*p == '\'') {
                    // A doubled quote adds one quote and goes on: 'o''clock' gives o'clock. A
                    // single one ends the literal.
                    if (p[1] != '\'')
                        break;
                    ++p;
                }
                out += *p;
            }
            // An unclosed quote runs to the end of the picture, and then p must not step past the
            // terminator.
            if (*p)
                ++p;
            continue;
        }
        int run = 0;
        while (p[run] == c)
            ++run;
        bool handled = true;
        if (elements == Elements::Date) {
            switch (c) {
            case 'd':
                // One or two letters give the number, three the first three letters of the name,
                // four or more the full name: 5, 05, Tue, Tuesday.
                if (run <= 2)
                    AppendNumber(out, time.day, run);
                else
                    out += run == 3 ? std::string(WeekdayNames[Weekday(time.year, time.month, time.day)], 3)
                                    : WeekdayNames[Weekday(time.year, time.month, time.day)];
                break;
            case 'M':
                if (run <= 2)
                    AppendNumber(out, time.month, run);
                else
                    out += run == 3 ? std::string(MonthNames[time.month - 1], 3) : MonthNames[time.month - 1];
                break;
            case 'y':
                // For 2007, y gives 7, yy gives 07 and any longer run gives 2007.
                if (run <= 2)
                    AppendNumber(out, time.year % 100, run);
                else
                    AppendNumber(out, time.year, 4);
                break;
            case 'g': out += "A.D."; break;
            default: handled = false;
            }
        } else {
            // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
            int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
            switch (c) {
            case 'h': AppendNumber(out, (time_flags & TimeForce24HourFormat) ? time.hour : hour12, run > 1 ? 2 : 1); break;
            case 'H': AppendNumber(out, time.hour, run > 1 ? 2 : 1); break;
            case 'm': AppendNumber(out, time.minute, run > 1 ? 2 : 1); break;
            case 's': AppendNumber(out, time.second, run > 1 ? 2 : 1); break;
            case 't':
                if (!(time_flags & TimeNoTimeMarker))
                    out += run > 1 ? (time.hour < 12 ? "AM" : "PM") : (time.hour < 12 ? "A" : "P");
                break;
            default: handled = false;
            }
        }
        // Separators and letters that are not elements are copied as they stand, the whole run at
        // once.
        if (!handled)
            out.append(p, static_cast<size_t>(run));
        p += run;
    }
    return out;
}

}  // namespace

// Changes the buffer in place and touches ASCII letters only, so its length never changes.
void ConvertLocaleCase(char* text, size_t length, LetterCase letter_case) {
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (letter_case == LetterCase::Lower && c >= 'A' && c <= 'Z')
            text[i] = static_cast<char>(c + 32);
        else if (letter_case == LetterCase::Upper && c >= 'a' && c <= 'z')
            text[i] = static_cast<char>(c - 32);
    }
}

bool TryFormatLocaleDate(const CalendarTime& time, uint32_t flags, uint32_t, const char* picture, std::string* text) {
    if (!IsValidCalendarTime(time))
        return false;
    uint32_t format_bits = flags & (DateShortDate | DateLongDate | DateYearMonth);
    if (picture && format_bits)
        return false;
    if (!picture)
        picture = format_bits & DateLongDate ? "dddd, MMMM d, yyyy" : format_bits & DateYearMonth ? "MMMM yyyy" : "M/d/yyyy";
    *text = FormatPicture(time, picture, Elements::Date, 0);
    return true;
}

bool TryFormatLocaleTime(const CalendarTime& time, uint32_t flags, uint32_t, const char* picture, std::string* text) {
    if (!IsValidCalendarTime(time))
        return false;
    std::string chosen = picture ? picture : "h:mm:ss tt";
    // The flags remove elements from any picture, together with the separator before them.
    auto remove = [&chosen](char letter) {
        for (size_t at = chosen.find(letter); at != std::string::npos; at = chosen.find(letter)) {
            size_t end = at;
            while (end < chosen.size() && chosen[end] == letter)
                ++end;
            size_t start = at;
            while (start > 0 && !isalpha(static_cast<unsigned char>(chosen[start - 1])))
                --start;
            chosen.erase(start, end - start);
        }
    };
    if (flags & (TimeNoSeconds | TimeNoMinutesOrSeconds))
        remove('s');
    if (flags & TimeNoMinutesOrSeconds)
        remove('m');
    if (flags & TimeForce24HourFormat)
        for (char& c : chosen)
            if (c == 'h')
                c = 'H';
    if (flags & TimeNoTimeMarker) {
        remove('t');
    }
    *text = FormatPicture(time, chosen.c_str(), Elements::Time, flags);
    return true;
}

}  // namespace platform
