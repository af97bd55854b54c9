// The texts of the built-in variables that are pure functions of their input: calendar
// arithmetic, the time stamp, integer and float formats, encodings and system versions.
#include <gtest/gtest.h>

#include "vars/builtin_variable_text.h"
#include "vars/calendar_text.h"

namespace {

struct DateCase {
    int year, month, day;
    int day_of_year;
    const char* iso_week;
};

TEST(CalendarText, DayOfYearAndIsoWeek) {
    const DateCase Cases[] = {
        {2024, 1, 1, 1, "202401"},     // a Monday: week 1 begins with it
        {2024, 3, 1, 61, "202409"},    // after a leap day
        {2023, 3, 1, 60, "202309"},
        {1900, 3, 1, 60, "190009"},    // not a leap year
        {2000, 12, 31, 366, "200052"}, // a leap year by the 400 rule
        {2021, 1, 3, 3, "202053"},     // early January in the previous year's last week
        {2021, 1, 4, 4, "202101"},
        {2010, 1, 3, 3, "200953"},
        {2024, 12, 30, 365, "202501"}, // late December in the next year's first week
        {2008, 12, 29, 364, "200901"},
        {2020, 12, 31, 366, "202053"}, // a 53-week year
        {2023, 6, 15, 166, "202324"},
    };
    for (const DateCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(DayOfYear(c.year, c.month, c.day), c.day_of_year);
        EXPECT_EQ(IsoYearWeek(c.year, c.month, c.day), c.iso_week);
    }
}

TEST(CalendarText, TimeStampIsFourteenDigits) {
    platform::CalendarTime time;
    time.year = 2009;
    time.month = 2;
    time.day = 3;
    time.hour = 4;
    time.minute = 5;
    time.second = 6;
    time.millisecond = 789;
    EXPECT_EQ(TimeStamp(time), "20090203040506");
}

TEST(BuiltInVariableText, IntegerFormats) {
    EXPECT_EQ(IntegerInFormat(255, 'D'), "255");
    EXPECT_EQ(IntegerInFormat(255, 'H'), "0xFF");
    EXPECT_EQ(IntegerInFormat(255, 'h'), "0xff");
    EXPECT_EQ(IntegerInFormat(0, 'h'), "0x0");
    EXPECT_EQ(IntegerInFormat(4294967295u, 'D'), "4294967295");
}

TEST(BuiltInVariableText, FloatFormatSetting) {
    EXPECT_EQ(FloatFormatSetting("%0.6f"), "0.6");
    EXPECT_EQ(FloatFormatSetting("%0.2f"), "0.2");
    EXPECT_EQ(FloatFormatSetting("%.3e"), ".3e");
}

TEST(BuiltInVariableText, FileEncodingNames) {
    const struct {
        uint32_t encoding;
        const char* name;
    } Cases[] = {
        {0, ""}, {65001, "UTF-8"}, {65001 | 0x80000000u, "UTF-8-RAW"}, {1200, "UTF-16"},
        {1200 | 0x80000000u, "UTF-16-RAW"}, {1252, "CP1252"},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(FileEncodingName(c.encoding), c.name) << c.encoding;
}

TEST(BuiltInVariableText, OsVersionNames) {
    const struct {
        uint32_t major, minor;
        const char* name;
    } Cases[] = {
        {5, 1, "WIN_XP"}, {6, 1, "WIN_7"}, {6, 3, "WIN_7"}, {6, 0, "WIN_VISTA"}, {5, 2, "WIN_2003"},
        {5, 0, "WIN_2000"}, {4, 0, "WIN_NT4"}, {10, 0, "WIN_NT4"},
    };
    for (const auto& c : Cases)
        EXPECT_STREQ(OsVersionName(c.major, c.minor), c.name) << c.major << "." << c.minor;
}

TEST(BuiltInVariableText, TrailingSeparatorRemovedOnce) {
    EXPECT_EQ(WithoutTrailingSeparator("C:\\Temp\\"), "C:\\Temp");
    EXPECT_EQ(WithoutTrailingSeparator("/tmp/"), "/tmp");
    EXPECT_EQ(WithoutTrailingSeparator("C:\\Temp"), "C:\\Temp");
    EXPECT_EQ(WithoutTrailingSeparator(""), "");
}

}  // namespace
