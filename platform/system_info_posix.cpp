// The system facts of the built-in variables on POSIX: the clock, the host and user names,
// the temporary folder and the host's addresses. Windows-only facts answer empty.
#include "platform/platform.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

enum class Zone { Local, Utc };

// One clock reading supplies the seconds and the milliseconds alike, so the two cannot come from
// different moments.
CalendarTime FromClock(Zone zone) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    if (zone == Zone::Local)
        localtime_r(&now.tv_sec, &parts);
    else
        gmtime_r(&now.tv_sec, &parts);
    CalendarTime time;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. Its weekday
    // already starts at Sunday as 0 and is copied unchanged.
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.weekday = parts.tm_wday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    // Truncates rather than rounds: 999999999 nanoseconds gives 999, so the value stays below
    // 1000.
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return time;
}

}  // namespace

CalendarTime LocalCalendarTime() { return FromClock(Zone::Local); }
CalendarTime UtcCalendarTime() { return FromClock(Zone::Utc); }

// The names are fixed English, whatever locale the process runs in.
std::string LocaleDateName(const CalendarTime& time, DateName name) {
    static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    static const char* const Weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Both fields are checked whichever name is wanted, as they index the tables: a month of 0
    // gives an empty answer even for a weekday name.
    if (time.month < 1 || time.month > 12 || time.weekday < 0 || time.weekday > 6)
        return "";
    switch (name) {
    case DateName::Month: return Months[time.month - 1];
    // The abbreviation is the first three letters, "September" giving "Sep"; no name in either
    // table is shorter than that.
    case DateName::MonthAbbreviation: return std::string(Months[time.month - 1], 3);
    case DateName::Weekday: return Weekdays[time.weekday];
    case DateName::WeekdayAbbreviation: return std::string(Weekdays[time.weekday], 3);
    }
    return "";
}

std::string ComputerName() {
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name stays
    // terminated even if it is cut off without a terminator.
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

std::string UserName() {
    // The password database entry of the effective user wins; the USER variable counts only when
    // there is no such entry.
    if (const passwd* entry = getpwuid(geteuid()))
        return entry->pw_name;
    const char* name = getenv("USER");
    return name ? name : "";
}

std::string WindowsDirectory() { return ""; }

std::string TempDirectory() {
    const char* directory = getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp, so path is never empty and back() below
    // is valid.
    std::string path = directory && *directory ? directory : "/tmp";
    // Callers can append a file name directly: "/var/tmp" becomes "/var/tmp/", while a path that
    // already ends in a slash is left alone.
    if (path.back() != '/')
        path += '/';
    return path;
}

// Paths are built from HOME without checking that they exist. Folders with no counterpart here, or
// a missing HOME, answer empty.
std::string SpecialFolderPath(SpecialFolder folder) {
    const char* home = getenv("HOME");
    if (!home || !*home)
        return "";
    switch (folder) {
    case SpecialFolder::Documents: return std::string(home) + "/Documents";
    case SpecialFolder::Desktop: return std::string(home) + "/Desktop";
    case SpecialFolder::AppData: return std::string(home) + "/.config";
    default: return "";
    }
}

SystemVersion ReadSystemVersion() { return {}; }

// Tests the effective user, so a program running set-uid root counts as administrator.
bool IsAdministrator() { return geteuid() == 0; }

int ScreenWidth() { return 0; }
int ScreenHeight() { return 0; }

std::vector<std::string> HostAddresses(size_t limit) {
    std::vector<std::string> addresses;
    std::string host = ComputerName();
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the sockaddr_in cast below valid; fixing the
    // socket type keeps an address from being listed once for each type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    // The limit is tested before each entry, so a limit of 0 gives an empty list.
    for (const addrinfo* entry = found; entry && addresses.size() < limit; entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] = "";
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses.push_back(text);
    }
    // Frees the whole list at once; the addresses were already copied out as text.
    freeaddrinfo(found);
    return addresses;
}

bool TryReadMachineRegistryString(const char*, const char*, std::string*) { return false; }

// The same answer the Win32 side gives for a cursor it does not recognise.
std::string CursorName() { return "Unknown"; }

uint32_t IdleMilliseconds() { return 0; }

}  // namespace platform
