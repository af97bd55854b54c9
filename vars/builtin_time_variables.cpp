// The time variables: the parts of the local time, its month and weekday names, A_Now,
// A_NowUTC and A_TickCount.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "loader/ascii_text.h"
#include "platform/platform.h"
#include "vars/builtin_variable_delivery.h"
#include "vars/builtin_variable_table.h"
#include "vars/builtin_variables.h"
#include "vars/calendar_text.h"

namespace {

// Reads within this many milliseconds of each other share one reading of the local time, so
// that a script combining A_Hour and A_Min never mixes two different minutes.
constexpr uint32_t SnapshotLifetime = 50;

// Returns a reference to one static object that a later call may overwrite in place, so callers
// use its fields at once and do not keep it.
const platform::CalendarTime& LocalSnapshot() {
    static platform::CalendarTime snapshot;
    static uint32_t taken_at = 0;
    static bool taken = false;
    uint32_t now = platform::TickCount();
    // The unsigned difference stays right when the tick count wraps: 10 after 0xFFFFFFF6 gives 20,
    // still within the lifetime. The flag forces the first reading, when taken_at means nothing
    // yet.
    if (!taken || now - taken_at > SnapshotLifetime) {
        snapshot = platform::LocalCalendarTime();
        taken_at = now;
        taken = true;
    }
    return snapshot;
}

std::string TwoDigits(int value) {
    char text[16];
    snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Month and weekday names: the longest a locale is expected to give, so that a change of
// day between measuring and copying cannot outgrow the measure.
constexpr size_t NameBound = 64;

size_t GetDateName(char* buffer, const char* name) {
    // Skips the "A_" prefix, so the name must have one. Whole names are compared, which keeps
    // "mmm" apart from "mmmm", and whatever matches none of the three counts as the abbreviated
    // weekday.
    const char* part = name + 2;
    platform::DateName which = AsciiEqualIgnoringCase(part, "mmmm")  ? platform::DateName::Month
                               : AsciiEqualIgnoringCase(part, "mmm") ? platform::DateName::MonthAbbreviation
                               : AsciiEqualIgnoringCase(part, "dddd") ? platform::DateName::Weekday
                                                                      : platform::DateName::WeekdayAbbreviation;
    return DeliverChanging(buffer, platform::LocaleDateName(LocalSnapshot(), which), NameBound);
}

size_t GetYear(char* buffer, const char*) {
    char text[16];
    snprintf(text, sizeof text, "%d", LocalSnapshot().year);
    // The measuring call reports at least the bound, here four digits, while the copying call
    // returns the length really written.
    return DeliverChanging(buffer, text, 4);
}
// Padded with a leading zero, so 7 becomes "07" and the bound of 2 is exact for this getter and
// the four below it.
size_t GetMonth(char* buffer, const char*) { return DeliverChanging(buffer, TwoDigits(LocalSnapshot().month), 2); }
size_t GetDay(char* buffer, const char*) { return DeliverChanging(buffer, TwoDigits(LocalSnapshot().day), 2); }
size_t GetHour(char* buffer, const char*) { return DeliverChanging(buffer, TwoDigits(LocalSnapshot().hour), 2); }
size_t GetMinute(char* buffer, const char*) { return DeliverChanging(buffer, TwoDigits(LocalSnapshot().minute), 2); }
size_t GetSecond(char* buffer, const char*) { return DeliverChanging(buffer, TwoDigits(LocalSnapshot().second), 2); }

size_t GetWeekday(char* buffer, const char*) {
    // The snapshot's weekday is shifted by one, so a stored 0 reads as 1, and one digit is enough
    // for seven days.
    return DeliverChanging(buffer, std::to_string(LocalSnapshot().weekday + 1), 1);
}

size_t GetYearDay(char* buffer, const char*) {
    const platform::CalendarTime& time = LocalSnapshot();
    // Not padded: day 5 measures as 3 but copies as "5" with length 1. Three digits are needed for
    // day 366.
    return DeliverChanging(buffer, std::to_string(DayOfYear(time.year, time.month, time.day)), 3);
}

size_t GetYearWeek(char* buffer, const char*) {
    const platform::CalendarTime& time = LocalSnapshot();
    // Year and week come from one computation, since around New Year an ISO week can belong to the
    // neighbouring year.
    return DeliverChanging(buffer, IsoYearWeek(time.year, time.month, time.day), 6);
}

// Always a fresh reading: milliseconds are what a script times with.
size_t GetMillisecond(char* buffer, const char*) {
    char text[16];
    snprintf(text, sizeof text, "%03d", platform::LocalCalendarTime().millisecond);
    return DeliverChanging(buffer, text, 3);
}

// Bypasses the snapshot, so that successive reads can show less than its lifetime passing. Twenty
// characters hold any unsigned 64-bit number.
size_t GetTickCount(char* buffer, const char*) {
    return DeliverChanging(buffer, std::to_string(platform::TickCount()), 20);
}

// Uses the same snapshot as the single parts, so A_Now and A_Hour agree when read within its
// lifetime.
size_t GetNow(char* buffer, const char*) { return DeliverChanging(buffer, TimeStamp(LocalSnapshot()), 14); }
size_t GetNowUtc(char* buffer, const char*) {
    // Read from the clock on each call, because the snapshot holds local time only.
    return DeliverChanging(buffer, TimeStamp(platform::UtcCalendarTime()), 14);
}

}  // namespace

// A name needs a row in the built-in table to take effect; the false returned for an unknown one
// is not looked at here. Names that share a getter are synonyms, apart from the four date names,
// which GetDateName tells apart itself.
void RegisterBuiltInTimeVariables() {
    for (const char* name : {"A_MMMM", "A_MMM", "A_DDDD", "A_DDD"})
        SetBuiltInVariableGetter(name, GetDateName);
    SetBuiltInVariableGetter("A_YYYY", GetYear);
    SetBuiltInVariableGetter("A_Year", GetYear);
    SetBuiltInVariableGetter("A_MM", GetMonth);
    SetBuiltInVariableGetter("A_Mon", GetMonth);
    SetBuiltInVariableGetter("A_DD", GetDay);
    SetBuiltInVariableGetter("A_MDay", GetDay);
    SetBuiltInVariableGetter("A_WDay", GetWeekday);
    SetBuiltInVariableGetter("A_YDay", GetYearDay);
    SetBuiltInVariableGetter("A_YWeek", GetYearWeek);
    SetBuiltInVariableGetter("A_Hour", GetHour);
    SetBuiltInVariableGetter("A_Min", GetMinute);
    SetBuiltInVariableGetter("A_Sec", GetSecond);
    SetBuiltInVariableGetter("A_MSec", GetMillisecond);
    SetBuiltInVariableGetter("A_TickCount", GetTickCount);
    SetBuiltInVariableGetter("A_Now", GetNow);
    SetBuiltInVariableGetter("A_NowUTC", GetNowUtc);
}
