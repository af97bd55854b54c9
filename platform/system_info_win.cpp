// The system facts of the built-in variables on Win32: the clock and locale names, the
// computer, user and folders, the version, the administrator test, the screen, the host's
// addresses (wsock32, loaded by name), the registry, the cursor and the idle time.
#include "platform/platform.h"

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

namespace platform {

namespace {

// SYSTEMTIME already holds the full year, months from 1 and Sunday as 0, so nothing needs
// adjusting, unlike tm on POSIX.
CalendarTime FromSystemTime(const SYSTEMTIME& parts) {
    CalendarTime time;
    time.year = parts.wYear;
    time.month = parts.wMonth;
    time.day = parts.wDay;
    time.weekday = parts.wDayOfWeek;
    time.hour = parts.wHour;
    time.minute = parts.wMinute;
    time.second = parts.wSecond;
    time.millisecond = parts.wMilliseconds;
    return time;
}

// Gives null when the module has no export of that name, so the result must be tested before it is
// called. Function must match the export's real signature and calling convention, since the cast
// checks neither.
template <typename Function>
Function LookUp(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

CalendarTime LocalCalendarTime() {
    SYSTEMTIME parts;
    GetLocalTime(&parts);
    return FromSystemTime(parts);
}

CalendarTime UtcCalendarTime() {
    SYSTEMTIME parts;
    GetSystemTime(&parts);
    return FromSystemTime(parts);
}

// Names come in the user's locale. GetDateFormatA derives the weekday from year, month and day, so
// the whole date must be valid even when only a weekday name is wanted; an invalid one answers
// empty.
std::string LocaleDateName(const CalendarTime& time, DateName name) {
    SYSTEMTIME parts{};
    parts.wYear = static_cast<WORD>(time.year);
    parts.wMonth = static_cast<WORD>(time.month);
    parts.wDay = static_cast<WORD>(time.day);
    parts.wDayOfWeek = static_cast<WORD>(time.weekday);
    // The number of letters picks the form: four give the full name, three the abbreviation.
    // WeekdayAbbreviation is the final fallback.
    const char* format = name == DateName::Month               ? "MMMM"
                         : name == DateName::MonthAbbreviation ? "MMM"
                         : name == DateName::Weekday           ? "dddd"
                                                               : "ddd";
    char text[128] = "";
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, 0, &parts, format, text, sizeof text))
        return "";
    return text;
}

std::string ComputerName() {
    // MAX_COMPUTERNAME_LENGTH leaves out the terminator, hence the extra byte.
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) ? name : "";
}

std::string UserName() {
    char name[257] = "";
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? name : "";
}

std::string WindowsDirectory() {
    char path[MAX_PATH] = "";
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    // Zero means failure, and a length of MAX_PATH or more is the size that would have been
    // needed, with no usable path in the buffer. Both answer empty.
    return length && length < MAX_PATH ? path : "";
}

std::string TempDirectory() {
    char path[MAX_PATH + 1] = "";
    DWORD length = GetTempPathA(sizeof path, path);
    // The same length test as in WindowsDirectory. A path that GetTempPathA returns ends in a
    // backslash, as the POSIX one ends in a slash.
    return length && length < sizeof path ? path : "";
}

std::string SpecialFolderPath(SpecialFolder folder) {
    // Indexed by the numeric value of SpecialFolder, so the order here must follow the enum's
    // declaration; a new folder needs its entry at the matching position.
    static const int Ids[] = {
        CSIDL_PROGRAM_FILES, CSIDL_PERSONAL,       CSIDL_APPDATA,  CSIDL_COMMON_APPDATA,
        CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU,
        CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP,  CSIDL_COMMON_STARTUP,
    };
    char path[MAX_PATH] = "";
    // SHGFP_TYPE_CURRENT asks for the folder's present location, which the user may have moved,
    // rather than its default.
    if (FAILED(SHGetFolderPathA(nullptr, Ids[static_cast<int>(folder)], nullptr, SHGFP_TYPE_CURRENT, path)))
        return "";
    return path;
}

SystemVersion ReadSystemVersion() {
    OSVERSIONINFOA info{};
    // The size must be set before the call, which uses it to tell which structure it was given and
    // fails otherwise.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return {};
    return {info.dwMajorVersion, info.dwMinorVersion};
}

// Tests for the right by trying to use it: opening the service manager with lock access is refused
// to ordinary users, and that refusal is the answer no.
bool IsAdministrator() {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_LOCK);
    if (!manager)
        return false;
    bool administrator = false;
    if (SC_LOCK lock = LockServiceDatabase(manager)) {
        // The lock was only a probe, so it is given back at once to keep from holding up service
        // starts.
        UnlockServiceDatabase(lock);
        administrator = true;
    } else if (GetLastError() == ERROR_SERVICE_DATABASE_LOCKED) {
        // Someone else holds the lock, but the request got past the access check, so the caller
        // still counts as administrator.
        administrator = true;
    }
    CloseServiceHandle(manager);
    return administrator;
}

// Both sizes are those of the primary monitor, in pixels.
int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

std::vector<std::string> HostAddresses(size_t limit) {
    std::vector<std::string> addresses;
    // Loaded by name so that a program that never reads an address never loads the DLL.
    static HMODULE sockets = LoadLibraryA("wsock32.dll");
    // The handle is static, so the load is tried once per process; a failure is remembered too,
    // and later calls return empty straight away.
    if (!sockets)
        return addresses;
    using Startup = int(WSAAPI*)(WORD, LPWSADATA);
    using HostName = int(WSAAPI*)(char*, int);
    using HostByName = hostent*(WSAAPI*)(const char*);
    using Cleanup = int(WSAAPI*)();
    auto startup = LookUp<Startup>(sockets, "WSAStartup");
    auto host_name = LookUp<HostName>(sockets, "gethostname");
    auto host_by_name = LookUp<HostByName>(sockets, "gethostbyname");
    auto cleanup = LookUp<Cleanup>(sockets, "WSACleanup");
    // All four functions are needed, so this is settled before startup, while there is nothing yet
    // to undo.
    if (!startup || !host_name || !host_by_name || !cleanup)
        return addresses;
    WSADATA data;
    // Asks for Winsock 1.1. A failed startup must not be matched by a cleanup, so this returns
    // directly; after a successful one, control always reaches the cleanup call below.
    if (startup(MAKEWORD(1, 1), &data) != 0)
        return addresses;
    char name[256] = "";
    if (host_name(name, sizeof name) == 0) {
        if (const hostent* host = host_by_name(name)) {
            // The address list ends with a null pointer. It belongs to Winsock, so each entry is
            // turned into text before cleanup.
            for (int i = 0; host->h_addr_list[i] && addresses.size() < limit; ++i) {
                const auto* bytes = reinterpret_cast<const unsigned char*>(host->h_addr_list[i]);
                char text[16];
                wsprintfA(text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
                addresses.push_back(text);
            }
        }
    }
    cleanup();
    return addresses;
}

// Reads string values only, and leaves text untouched on failure.
bool TryReadMachineRegistryString(const char* subkey, const char* value_name, std::string* text) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char value[1024];
    // One byte is held back because the registry may store a string without its terminator. Even a
    // full read of 1023 bytes leaves value[1023] free for the one added below; a longer value
    // makes the query fail.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    LONG status = RegQueryValueExA(key, value_name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    // Closed before the status is examined, so both outcomes release the key.
    RegCloseKey(key);
    // A REG_EXPAND_SZ value is returned as stored, with references such as %SystemRoot% left
    // unexpanded.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The size counts a stored terminator: "abc" saved with one gives 4, and this adds a second
    // zero that the string assignment ignores.
    value[size] = '\0';
    *text = value;
    return true;
}

std::string CursorName() {
    HCURSOR current = nullptr;
    CURSORINFO info{};
    info.cbSize = sizeof info;
    if (GetCursorInfo(&info)) {
        current = info.hCursor;
    } else {
        // When the cursor cannot be queried directly, the class cursor of the window under the
        // pointer stands in for it.
        POINT point;
        if (GetCursorPos(&point))
            if (HWND window = WindowFromPoint(point))
                current = reinterpret_cast<HCURSOR>(GetClassLongPtrA(window, GCLP_HCURSOR));
    }
    if (!current)
        return "Unknown";
    static const struct {
        LPCSTR id;
        const char* name;
    } Cursors[] = {
        {IDC_APPSTARTING, "AppStarting"}, {IDC_ARROW, "Arrow"},       {IDC_CROSS, "Cross"},
        {IDC_HELP, "Help"},               {IDC_IBEAM, "IBeam"},       {IDC_ICON, "Icon"},
        {IDC_NO, "No"},                   {IDC_SIZE, "Size"},         {IDC_SIZEALL, "SizeAll"},
        {IDC_SIZENESW, "SizeNESW"},       {IDC_SIZENS, "SizeNS"},     {IDC_SIZENWSE, "SizeNWSE"},
        {IDC_SIZEWE, "SizeWE"},           {IDC_UPARROW, "UpArrow"},   {IDC_WAIT, "Wait"},
    };
    // With a null module LoadCursorA returns the shared system cursor, so equal handles mean the
    // same cursor and nothing has to be destroyed. A program's own cursor matches no row and ends
    // as "Unknown".
    for (const auto& row : Cursors)
        if (LoadCursorA(nullptr, row.id) == current)
            return row.name;
    return "Unknown";
}

uint32_t IdleMilliseconds() {
    LASTINPUTINFO info{};
    info.cbSize = sizeof info;
    if (!GetLastInputInfo(&info))
        return 0;
    // Both are 32-bit tick counts, and unsigned subtraction stays right when the counter wraps
    // after about 49.7 days: input at 0xFFFFFFF0 and now 0x10 gives 0x20, or 32 ms.
    return GetTickCount() - info.dwTime;
}

}  // namespace platform
