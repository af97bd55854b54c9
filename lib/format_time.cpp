// FormatTime: a time stamp formatted by the locale's date and time formats, by a keyword, or
// by a picture translated into the system's date and time pictures.
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "lib/time_stamp.h"
#include "lib/transform.h"
#include "loader/ascii_text.h"
#include "platform/platform.h"
#include "vars/calendar_text.h"
#include "vars/variable.h"

namespace {

// Turns a time stamp, or the current local time, into text. RunFormatTime splits its second
// argument into stamp and options, and Formatted then chooses between the locale's default layout,
// a keyword and a picture. A picture goes to FormatPicture, because the system formats dates and
// times by separate calls and a mixed picture has to be cut in two. The options travel along as
// one TimeOptions value, whose "given" marks tell an explicit 0 from no option.
constexpr size_t MaxFormatLength = 2000;
constexpr size_t MaxTimeParameterLength = 255;
// These bits each choose one of the locale's named date formats. They are cleared before a picture
// or a keyword's own bit is applied, since a date call takes only one such choice.
constexpr uint32_t DateFormatBits = platform::DateShortDate | platform::DateLongDate | platform::DateYearMonth;

struct TimeOptions {
    uint32_t date_flags = 0;
    bool date_flags_given = false;
    uint32_t time_flags = 0;
    bool time_flags_given = false;
    uint32_t locale = platform::LocaleUserDefault;
    bool date_first = false;
};

TimeOptions ReadOptions(const char* text) {
    TimeOptions options;
    for (const char* p = text; *p;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        const char* word = p;
        while (*p && !IsBlank(*p))
            ++p;
        std::string rest(word + 1, p);
        switch (AsciiUpper(*word)) {
        case 'D':
            options.date_flags = static_cast<uint32_t>(TextToInteger(rest.c_str()));
            options.date_flags_given = true;
            break;
        case 'T':
            options.time_flags = static_cast<uint32_t>(TextToInteger(rest.c_str()));
            options.time_flags_given = true;
            break;
        case 'L':
            options.locale = AsciiEqualIgnoringCase(rest.c_str(), "Sys") ? platform::LocaleSystemDefault
                                                                         : static_cast<uint32_t>(TextToInteger(rest.c_str()));
            break;
        case 'R': options.date_first = true; break;
        default: break;
        }
    }
    return options;
}

// A null picture asks for the locale's own format, chosen by flags. A refusal by the system, for
// an impossible date for instance, becomes empty text and not an error.
std::string FormatDate(const platform::CalendarTime& time, uint32_t flags, uint32_t locale, const char* picture) {
    std::string text;
    return platform::TryFormatLocaleDate(time, flags, locale, picture, &text) ? text : std::string();
}

std::string FormatTimeOfDay(const platform::CalendarTime& time, uint32_t flags, uint32_t locale, const char* picture) {
    std::string text;
    return platform::TryFormatLocaleTime(time, flags, locale, picture, &text) ? text : std::string();
}

enum class ElementKind { None, Date, Time };

// Case matters: "M" is the month and "m" the minute.
ElementKind KindOf(char c) {
    switch (c) {
    case 'd':
    case 'M':
    case 'y':
    case 'g': return ElementKind::Date;
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 't': return ElementKind::Time;
    default: return ElementKind::None;
    }
}

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The picture in the system's terms, cut where the first element of the second kind starts.
// Literal text, quoted or not, is gathered into one quoted run: two quoted runs side by side
// would read as a quote character.
std::string FormatPicture(const platform::CalendarTime& time, const char* format, const TimeOptions& options) {
    std::string parts[2];
    ElementKind kinds[2] = {ElementKind::None, ElementKind::None};
    // Trace of "HH:mm dd/MM": the hours make part 0 a time, and the first "d" closes it as
    // HH':'mm' ' and opens part 1, which ends as dd'/'MM. Both are formatted separately and
    // joined, as in "14:05 07/03".
    int part = 0;
    std::string literal;
    auto flush = [&]() {
        // An empty run must write nothing, because a bare pair of quotes would itself read as a
        // quote character.
        if (literal.empty())
            return;
        parts[part] += '\'';
        for (char c : literal) {
            // A quote inside quoted text has to be doubled: o'clock is written as 'o''clock'.
            if (c == '\'')
                parts[part] += '\'';
            parts[part] += c;
        }
        parts[part] += '\'';
        literal.clear();
    };
    for (const char* p = format; *p; ++p) {
        if (*p == '\'') {
            // Inside quotes a doubled quote stands for one quote character and a single one ends
            // the text. Elements in between are gathered as literal text and not interpreted.
            for (++p; *p; ++p) {
                if (*p == '\'') {
                    if (p[1] != '\'')
                        break;
                    ++p;
                }
                literal += *p;
            }
            // An unclosed quote runs to the end of the format. The outer loop must stop here, or
            // its ++p would step past the terminator.
            if (!*p)
                break;
            continue;
        }
        ElementKind kind = KindOf(*p);
        if (kind == ElementKind::None && !IsLetterOrDigit(*p)) {
            literal += *p;
            continue;
        }
        // The first element settles the kind of part 0, and literals before it do not. The picture
        // is cut once at most: when part is 1, nothing starts another part.
        if (kind != ElementKind::None && kinds[part] != kind) {
            if (kinds[part] == ElementKind::None) {
                kinds[part] = kind;
            } else if (part == 0) {
                // The pending literal goes out before part changes, so text between the two kinds
                // stays at the end of the first part.
                flush();
                part = 1;
                kinds[1] = kind;
            }
        }
        flush();
        parts[part] += *p;
    }
    flush();
    uint32_t date_flags = options.date_flags & ~DateFormatBits;
    // The default of leaving out seconds, used in Formatted, does not apply here: the picture
    // itself says whether seconds appear.
    uint32_t time_flags = options.time_flags_given ? options.time_flags : 0;
    std::string result;
    for (int i = 0; i <= part; ++i) {
        // A picture of nothing but literals has no kind and goes through the date call.
        if (kinds[i] == ElementKind::Time)
            result += FormatTimeOfDay(time, time_flags, options.locale, parts[i].c_str());
        else
            result += FormatDate(time, date_flags, options.locale, parts[i].c_str());
    }
    return result;
}

std::string Formatted(const platform::CalendarTime& time, const char* format, const TimeOptions& options) {
    uint32_t time_flags = options.time_flags_given ? options.time_flags : platform::TimeNoSeconds;
    while (IsBlank(*format))
        ++format;
    if (!*format) {
        uint32_t date_flags = options.date_flags_given ? options.date_flags : platform::DateLongDate;
        std::string time_text = FormatTimeOfDay(time, time_flags, options.locale, nullptr);
        std::string date_text = FormatDate(time, date_flags, options.locale, nullptr);
        return options.date_first ? date_text + " " + time_text : time_text + " " + date_text;
    }
    if (AsciiEqualIgnoringCase(format, "Time"))
        return FormatTimeOfDay(time, time_flags, options.locale, nullptr);
    uint32_t kept = options.date_flags & ~DateFormatBits;
    if (AsciiEqualIgnoringCase(format, "ShortDate"))
        return FormatDate(time, kept | platform::DateShortDate, options.locale, nullptr);
    if (AsciiEqualIgnoringCase(format, "LongDate"))
        return FormatDate(time, kept | platform::DateLongDate, options.locale, nullptr);
    if (AsciiEqualIgnoringCase(format, "YearMonth"))
        return FormatDate(time, kept | platform::DateYearMonth, options.locale, nullptr);
    char text[32];
    if (AsciiEqualIgnoringCase(format, "YWeek"))
        return IsoYearWeek(time.year, time.month, time.day);
    if (AsciiEqualIgnoringCase(format, "YDay")) {
        snprintf(text, sizeof text, "%d", DayOfYear(time.year, time.month, time.day));
        return text;
    }
    if (AsciiEqualIgnoringCase(format, "YDay0")) {
        snprintf(text, sizeof text, "%03d", DayOfYear(time.year, time.month, time.day));
        return text;
    }
    if (AsciiEqualIgnoringCase(format, "WDay")) {
        snprintf(text, sizeof text, "%d", time.weekday + 1);
        return text;
    }
    return FormatPicture(time, format, options);
}

}  // namespace

ResultCode RunFormatTime(Line&) {
    Variable& output = *g_arg_variable[0];
    const char* format = g_arg_text[2];
    if (strlen(format) > MaxFormatLength) {
        output.AssignEmpty();
        return Ok;
    }
    const char* parameter = g_arg_text[1];
    while (IsBlank(*parameter))
        ++parameter;
    std::string taken(parameter, strnlen(parameter, MaxTimeParameterLength));
    platform::CalendarTime time;
    TimeOptions options;
    if (taken.empty() || taken[0] < '0' || taken[0] > '9') {
        time = platform::LocalCalendarTime();
        options = ReadOptions(taken.c_str());
    } else {
        size_t stamp_end = taken.find_first_of(" \t");
        std::string stamp = taken.substr(0, stamp_end);
        time = ReadTimeStamp(stamp.c_str());
        platform::CalendarTime checked;
        // The weekday comes from the calendar; an impossible date keeps none, and the
        // system's formatting refuses it.
        if (platform::IsValidCalendarTime(time) && TryIntervalsToCalendarTime(CalendarTimeToIntervals(time), &checked))
            time.weekday = checked.weekday;
        options = ReadOptions(stamp_end == std::string::npos ? "" : taken.c_str() + stamp_end);
    }
    std::string result = Formatted(time, format, options);
    return output.Assign(result.data(), result.size());
}
