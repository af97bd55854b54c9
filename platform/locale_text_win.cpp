// Locale text through the system: CharLowerBuff, CharUpperBuff, GetDateFormat, GetTimeFormat.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

namespace {

// Hands case conversion and date and time formatting to the Win32 ANSI calls. Both formatters turn
// the caller's CalendarTime into a SYSTEMTIME, let the system write into a stack buffer, and
// replace the caller's string only when that succeeds.
SYSTEMTIME ToSystemTime(const CalendarTime& time) {
    // Zeroed first because wMilliseconds is not filled below: time.millisecond is dropped and the
    // field stays 0.
    SYSTEMTIME parts{};
    parts.wYear = static_cast<WORD>(time.year);
    parts.wMonth = static_cast<WORD>(time.month);
    parts.wDay = static_cast<WORD>(time.day);
    parts.wDayOfWeek = static_cast<WORD>(time.weekday);
    parts.wHour = static_cast<WORD>(time.hour);
    parts.wMinute = static_cast<WORD>(time.minute);
    parts.wSecond = static_cast<WORD>(time.second);
    return parts;
}

// The formatting functions write at most this much per call.
constexpr int FormatBufferSize = 4010;

}  // namespace

// Goes by count, not by a terminator, so zero bytes inside the text do not stop it.
void ConvertLocaleCase(char* text, size_t length, LetterCase letter_case) {
    if (letter_case == LetterCase::Lower)
        CharLowerBuffA(text, static_cast<DWORD>(length));
    else
        CharUpperBuffA(text, static_cast<DWORD>(length));
}

bool TryFormatLocaleDate(const CalendarTime& time, uint32_t flags, uint32_t locale, const char* picture,
                         std::string* text) {
    SYSTEMTIME parts = ToSystemTime(time);
    char buffer[FormatBufferSize];
    int written = GetDateFormatA(locale, flags, &parts, picture, buffer, FormatBufferSize);
    // The count includes the terminator: picture "yyyy" for 2024 gives 5. Zero means failure and
    // leaves *text as it was.
    if (written <= 0)
        return false;
    text->assign(buffer);
    return true;
}

bool TryFormatLocaleTime(const CalendarTime& time, uint32_t flags, uint32_t locale, const char* picture,
                         std::string* text) {
    SYSTEMTIME parts = ToSystemTime(time);
    char buffer[FormatBufferSize];
    // Flag values overlap with the date ones: 0x1 drops minutes and seconds here but picks the
    // short date in GetDateFormatA.
    int written = GetTimeFormatA(locale, flags, &parts, picture, buffer, FormatBufferSize);
    if (written <= 0)
        return false;
    text->assign(buffer);
    return true;
}

}  // namespace platform
