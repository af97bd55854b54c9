// The engine's one door to the operating system: output, dialogs, clocks and the current
// directory. Each function has a Win32 body (platform_win.cpp) and a POSIX body
// (platform_posix.cpp); the build picks one, so no engine file ever includes <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Message-box styles and answers. The values are Win32's own so the Win32 side passes them
// through unchanged; the POSIX side only needs to know which button is the default.
enum MessageBoxStyle : unsigned {
    MessageBoxOk = 0x0,
    MessageBoxOkCancel = 0x1,
    MessageBoxYesNo = 0x4,
    MessageBoxIconError = 0x10,
    MessageBoxSetForeground = 0x10000,
};
enum MessageBoxAnswer : int {
    AnswerFailed = 0,  // the box could not be shown at all
    AnswerOk = 1,
    AnswerCancel = 2,
    AnswerYes = 6,
    AnswerNo = 7,
};

// Writes raw bytes to standard output, unbuffered and untranslated (no CR LF rewriting).
// False when not all of them could be written (no standard output, a closed pipe, a full
// disk), with LastSystemError() telling why.
[[nodiscard]] bool TryWriteStandardOutput(const char* data, size_t length);
// The same where nobody could be told of a failure (the output lost then, as on Windows).
inline void WriteStandardOutput(const char* data, size_t length) { (void)TryWriteStandardOutput(data, length); }
inline void WriteStandardOutput(const std::string& text) { WriteStandardOutput(text.data(), text.size()); }

// Shows a modal message box owned by the program's dialog owner and returns the answer.
// The POSIX side has no display: it writes "DIALOG <title> | <text>" to standard error and
// returns the default button's answer, the same contract the Wine test harness gives.
int ShowMessageBox(const char* text, const char* title, unsigned style);

// Milliseconds since an arbitrary start; wraps like the system tick count does.
uint32_t TickCount();

// Bytes of the calling thread's stack left below the caller's frame, or SIZE_MAX when the
// system does not say. Deep script recursion checks it so that it ends a thread, not the
// process.
size_t RemainingStackBytes();
// The current time as 100-nanosecond intervals since 1601-01-01 UTC.
uint64_t SystemTimeAsFileTime();

// The process's current directory in the system ANSI code page, empty when it cannot be read.
std::string CurrentDirectory();
[[nodiscard]] bool TrySetCurrentDirectory(const char* path);

// The value of the environment variable `name` (its name matched as the system matches it).
// False when there is no such variable or its value is empty.
[[nodiscard]] bool TryGetEnvironmentVariable(const char* name, std::string* value);
// Sets the variable for this process and the programs it starts afterwards.
[[nodiscard]] bool TrySetEnvironmentVariable(const char* name, const char* value);

// Hands text to an attached debugger (OutputDebugString). Natively, with no debugger to
// listen, it goes to standard error as "DEBUG <text>".
void WriteDebugOutput(const char* text);

// Code-page conversion to the system ANSI code page, in which every string of the interpreter
// is held. A character the code page lacks becomes '?', as does an invalid UTF-8 sequence.
// Natively the ANSI code page is taken to be Windows-1252.
std::string Utf8ToAnsi(const char* text, size_t length);
std::string WideToAnsi(const char16_t* text, size_t length);  // UTF-16 code units

// Compares two texts ignoring case by the rules of the user's locale (lstrcmpi): <0, 0 or
// >0 like strcmp. Natively, without locale tables, only the ASCII letters are folded.
int CompareTextLocaleIgnoringCase(const char* left, const char* right);

// The script text the executable carries: the RT_RCDATA resource ">QUILLSTONE SCRIPT<", or
// ">QLS WITH ICON<" when that is absent (kind 0 or 1). The bytes stay valid until exit.
struct ScriptResource {
    const char* bytes = nullptr;
    size_t size = 0;
    int kind = 0;
};
// False when neither resource exists or it is empty or cannot be loaded.
[[nodiscard]] bool TryFindScriptResource(ScriptResource* resource);

}  // namespace platform

// --- Files, folders and the registry, for loops and file commands ---
// Bodies in platform/files_*.cpp and platform/registry_*.cpp. Paths are the script's: natively
// a backslash is taken as the folder separator too.

namespace platform {

// File attributes, with Win32's values.
enum FileAttribute : uint32_t {
    AttributeReadOnly = 0x1,
    AttributeHidden = 0x2,
    AttributeSystem = 0x4,
    AttributeDirectory = 0x10,
    AttributeArchive = 0x20,
    AttributeNormal = 0x80,
    AttributeTemporary = 0x100,
    AttributeCompressed = 0x800,
    AttributeOffline = 0x1000,
};
constexpr uint32_t InvalidFileAttributes = 0xFFFFFFFF;

// The system error code of the last failed call, as Windows numbers them (natively errno is
// mapped: 2 file not found, 3 path not found, 5 access denied, 87 invalid parameter).
uint32_t LastSystemError();

// One entry found by a folder search.
struct FileFindData {
    std::string name;        // the entry's name, without its folder
    std::string short_name;  // its 8.3 name; empty when it has none
    uint32_t attributes = 0;
    uint64_t creation_time = 0;  // file times: 100-nanosecond intervals since 1601, UTC
    uint64_t last_access_time = 0;
    uint64_t last_write_time = 0;
    uint64_t size = 0;
};

// A search of one folder for the entries whose names match a pattern of * and ?, as
// FindFirstFile and FindNextFile make it: names match ignoring case, and "*.*" matches every
// name. The folder's "." and ".." entries are found too when they match. Move-only; the
// search is closed when its owner goes.
class FileSearch {
public:
    FileSearch() = default;
    ~FileSearch() { Close(); }
    FileSearch(FileSearch&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    FileSearch& operator=(FileSearch&& other) noexcept;
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // Starts a search for `pattern` (an optional folder and backslash, then the name
    // pattern). False when nothing matches or the folder cannot be read.
    [[nodiscard]] bool TryFindFirst(const char* pattern, FileFindData* data);
    // The next match; false when there are no more.
    [[nodiscard]] bool TryFindNext(FileFindData* data);
    void Close();

private:
    void* handle_ = nullptr;
};

// The attributes of a file or folder; InvalidFileAttributes when it cannot be read.
uint32_t FileAttributes(const char* path);
// A file time converted to local time, as YYYYMMDDHH24MISS; empty when it cannot be converted.
std::string FileTimeToLocalStamp(uint64_t file_time);
// The absolute form of `path` (GetFullPathNameA); `path` itself when that fails.
std::string FullPathName(const char* path);
// The 8.3 form of an existing path (GetShortPathNameA); natively, and on failure, `path` itself.
std::string ShortPathName(const char* path);

// An open file for the engine's own reading and writing. Move-only.
enum class FileAccess {
    Read,    // an existing file, shared with readers and writers
    Append,  // created when missing, written at its end, not shared
    Write,   // created, or emptied when it exists
};
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile() { Close(); }
    OpenFile(OpenFile&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // False on failure, with LastSystemError() telling why.
    [[nodiscard]] bool TryOpen(const char* path, FileAccess access);
    bool IsOpen() const { return handle_ != nullptr; }
    // The bytes read (0 at the end of the file), or -1 on failure.
    int64_t Read(void* buffer, size_t size);
    [[nodiscard]] bool TryWrite(const void* data, size_t size);
    // The file's length in bytes; -1 on failure.
    int64_t Length();
    void Close();

private:
    void* handle_ = nullptr;
};

// Code-page conversion from the system ANSI code page (the reverse of WideToAnsi).
std::u16string AnsiToWide(const char* text, size_t length);

// --- Character classes of the user's locale (IsCharAlphaA and its siblings) ---
// Natively, without locale tables, only ASCII letters and digits belong to the classes.
enum class LocaleCharClass { Alpha, AlphaNumeric, Upper, Lower };
bool IsInLocaleCharClass(char c, LocaleCharClass char_class);

// --- The registry (Win32 only) ---

enum class RegistryRoot { None, LocalMachine, ClassesRoot, CurrentConfig, CurrentUser, Users };

// Whether this build can reach a registry at all; natively it cannot.
bool RegistryIsAvailable();

// One open registry key, for enumerating its values and subkeys. Move-only.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(RegistryKey&& other) noexcept : handle_(other.handle_), remote_root_(other.remote_root_) {
        other.handle_ = other.remote_root_ = nullptr;
    }
    RegistryKey& operator=(RegistryKey&&) = delete;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens `subkey` of `root` (on `computer` when not empty) with query and enumerate rights.
    [[nodiscard]] bool TryOpen(RegistryRoot root, const char* computer, const char* subkey);
    // The number of values and subkeys; false when the key cannot be queried.
    [[nodiscard]] bool TryCount(uint32_t* value_count, uint32_t* subkey_count);
    // Value `index`: its name (at most 1024 characters) and type. False when there is none.
    [[nodiscard]] bool TryValueAt(uint32_t index, std::string* name, uint32_t* type);
    // Subkey `index`: its name and last-write time (a file time). False when there is none.
    [[nodiscard]] bool TrySubkeyAt(uint32_t index, std::string* name, uint64_t* last_write_time);
    void Close();

private:
    void* handle_ = nullptr;
    void* remote_root_ = nullptr;  // a connection to another computer's root, closed with the key
};

}  // namespace platform

// --- System facts read by the built-in variables ---
// Bodies in platform/system_info_*.cpp. Natively, where the system has no such thing, the
// answer is the empty text (or zero), which the variables show as their failure value.

namespace platform {

// A moment broken into calendar parts; weekday 0 is Sunday.
struct CalendarTime {
    int year = 0, month = 0, day = 0, weekday = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
CalendarTime LocalCalendarTime();
CalendarTime UtcCalendarTime();

// The month's or the weekday's name in the user's locale (GetDateFormatA with "MMMM", "MMM",
// "dddd" or "ddd"); natively the English names.
enum class DateName { Month, MonthAbbreviation, Weekday, WeekdayAbbreviation };
std::string LocaleDateName(const CalendarTime& time, DateName name);

std::string ComputerName();      // empty on failure
std::string UserName();          // empty on failure
std::string WindowsDirectory();
std::string TempDirectory();     // as the system gives it, with its trailing separator

// Folders of the shell (SHGetFolderPathA), the user's own or the common (all users) one.
enum class SpecialFolder {
    ProgramFiles, Documents, AppData, AppDataCommon, Desktop, DesktopCommon, StartMenu, StartMenuCommon,
    Programs, ProgramsCommon, Startup, StartupCommon,
};
std::string SpecialFolderPath(SpecialFolder folder);  // empty on failure

// The system's version as GetVersionExA reports it; 0.0 when it cannot be read.
struct SystemVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
};
SystemVersion ReadSystemVersion();
// Whether the system is at least major.minor. A version that cannot be read counts as new:
// the checks guard workarounds for old systems only.
inline bool IsSystemVersionAtLeast(uint32_t major, uint32_t minor) {
    SystemVersion version = ReadSystemVersion();
    if (version.major == 0)
        return true;
    return version.major > major || (version.major == major && version.minor >= minor);
}

// Whether the process may lock the service control manager's database (or finds it locked
// by another): the administrator test.
bool IsAdministrator();

int ScreenWidth();   // GetSystemMetrics(SM_CXSCREEN); 0 without a display
int ScreenHeight();

// Up to `limit` addresses of the computer's host name as dotted text, in the order the
// resolver gives them.
std::vector<std::string> HostAddresses(size_t limit);

// A string value under HKEY_LOCAL_MACHINE; false when the key or value is missing.
[[nodiscard]] bool TryReadMachineRegistryString(const char* subkey, const char* value_name, std::string* text);

// The current mouse cursor's name ("Arrow", "IBeam", ... or "Unknown").
std::string CursorName();

// Milliseconds since the last user input (GetLastInputInfo); 0 when unknown.
uint32_t IdleMilliseconds();

}  // namespace platform

// --- Code pages, raw file handles and file-system changes, for the text streams and the
// file commands ---
// Bodies in platform/files_code_pages_*.cpp and platform/files_changes_*.cpp. Natively the ANSI
// code page is Windows-1252, and the code pages known besides it are UTF-8 (65001), ISO-8859-1
// (28591) and US-ASCII (20127); conversions from or to any other fail.

namespace platform {

// The system's ANSI code page (GetACP).
uint32_t AnsiCodePage();

// A code page's character size and lead-byte ranges (GetCPInfo): up to five pairs of first and
// last lead byte, ended by a pair of zeros.
struct CodePageInfo {
    uint32_t max_char_size = 1;
    uint8_t lead_byte_ranges[12] = {};
};
// False (with `info` left with no lead bytes) when the code page is unknown.
[[nodiscard]] bool TryGetCodePageInfo(uint32_t code_page, CodePageInfo* info);
inline bool IsLeadByte(const CodePageInfo& info, unsigned char byte) {
    for (int i = 0; i < 10 && info.lead_byte_ranges[i]; i += 2)
        if (byte >= info.lead_byte_ranges[i] && byte <= info.lead_byte_ranges[i + 1])
            return true;
    return false;
}

// What a conversion does with a sequence the code page does not define.
enum class InvalidCharacters { Fail, Replace };
// MultiByteToWideChar: the units written to `out`, 0 when the text cannot be converted (or is
// empty, or `out` is too small). With InvalidCharacters::Fail an invalid sequence fails it all.
size_t MultiByteToWide(uint32_t code_page, const char* bytes, size_t length, char16_t* out, size_t capacity,
                       InvalidCharacters invalid);
// WideCharToMultiByte: the bytes written to `out`, 0 when it fails. A character the code page
// lacks becomes '?' (best-fit mappings are not used).
size_t WideToMultiByte(uint32_t code_page, const char16_t* units, size_t length, char* out, size_t capacity);

// A raw file handle: a Win32 HANDLE's value, natively a file descriptor.
using FileHandle = intptr_t;
constexpr FileHandle NoFileHandle = -1;

enum FileHandleAccess : uint32_t { HandleRead = 1, HandleWrite = 2 };
// Share modes, with Win32's values.
enum FileShareMode : uint32_t { ShareRead = 1, ShareWrite = 2, ShareDelete = 4 };
enum class FileDisposition { OpenExisting, CreateAlways, OpenAlways };
enum class ScanHint { None, Sequential };

// CreateFile: NoFileHandle on failure, with LastSystemError() telling why. Natively share
// modes are advisory locks: a file opened without ShareWrite refuses other writers.
FileHandle OpenFileHandle(const char* path, uint32_t access, uint32_t share_mode, FileDisposition disposition,
                          ScanHint hint);
// Whether a handle given by the script refers to something open (GetFileType is not 0).
bool IsFileHandleUsable(FileHandle handle);
// The bytes read (0 at the end), or -1 on failure.
int64_t ReadFileHandle(FileHandle handle, void* buffer, size_t size);
// The bytes written, or -1 on failure.
int64_t WriteFileHandle(FileHandle handle, const void* data, size_t size);
// SetFilePointerEx; origin 0 start, 1 current, 2 end. The new position, or -1 on failure.
int64_t SeekFileHandle(FileHandle handle, int64_t distance, int origin);
// GetFileSizeEx; -1 on failure.
int64_t FileHandleLength(FileHandle handle);
// SetEndOfFile at the handle's position.
[[nodiscard]] bool TrySetEndOfFile(FileHandle handle);
void CloseFileHandle(FileHandle handle);

// File-system changes. Each is false on failure, with LastSystemError() telling why.
enum class ReplaceExisting { No, Yes };
[[nodiscard]] bool TryDeleteFile(const char* path);
[[nodiscard]] bool TryCopyFile(const char* source, const char* target, ReplaceExisting replace);
// MoveFile: renames a file or a folder; an existing target is an error. With
// ReplaceExisting::Yes a file replaces an existing target file in the same single move (also
// across volumes), so that a move that fails leaves both files as they were.
[[nodiscard]] bool TryMoveFile(const char* source, const char* target, ReplaceExisting replace = ReplaceExisting::No);
[[nodiscard]] bool TryCreateDirectory(const char* path);
// RemoveDirectory: only an empty folder.
[[nodiscard]] bool TryRemoveDirectory(const char* path);
// The folder and everything in it, without asking and without the recycle bin.
[[nodiscard]] bool TryRemoveTree(const char* path);
// Copies the contents of folder `source` into the existing folder `target`, replacing files
// of the same name, without asking.
[[nodiscard]] bool TryCopyTree(const char* source, const char* target);
// Moves folder `source` on its volume: into `target` (which then holds it as a subfolder
// when it exists already), or with TreeMove::Merge its contents into `target`.
enum class TreeMove { Into, Merge };
[[nodiscard]] bool TryMoveTree(const char* source, const char* target, TreeMove how);
[[nodiscard]] bool TrySetFileAttributes(const char* path, uint32_t attributes);
enum class FileTimeKind { Modified, Created, Accessed };
// Sets one of a file's or a folder's times (a file time, UTC).
[[nodiscard]] bool TrySetFileTime(const char* path, FileTimeKind kind, uint64_t file_time);
// YYYYMMDDHH24MISS parts in local time, converted to a file time in UTC.
[[nodiscard]] bool TryLocalTimeToFileTime(const CalendarTime& local, uint64_t* file_time);
// The bytes of the volume holding `path` that are available to the caller.
[[nodiscard]] bool TryGetFreeDiskSpace(const char* path, uint64_t* bytes);
// SetCurrentDirectory with the script's path form.
[[nodiscard]] bool TrySetWorkingFolder(const char* path);

}  // namespace platform

// --- Locale text: case conversion and the locale's date and time formats ---
// Bodies in platform/locale_text_*.cpp. Natively, without locale tables, only the ASCII
// letters change case and dates and times read as in English (United States).

namespace platform {

enum class LetterCase { Lower, Upper };
// CharLowerBuffA or CharUpperBuffA over `length` bytes, in place.
void ConvertLocaleCase(char* text, size_t length, LetterCase letter_case);

// The flags of GetDateFormat and GetTimeFormat that the engine names.
enum LocaleFormatFlag : uint32_t {
    DateShortDate = 0x1,
    DateLongDate = 0x2,
    DateYearMonth = 0x8,
    TimeNoMinutesOrSeconds = 0x1,
    TimeNoSeconds = 0x2,
    TimeNoTimeMarker = 0x4,
    TimeForce24HourFormat = 0x8,
};
constexpr uint32_t LocaleUserDefault = 0x400;
constexpr uint32_t LocaleSystemDefault = 0x800;

// GetDateFormatA and GetTimeFormatA: `time` formatted by `picture`, or by the locale's format
// that `flags` choose when `picture` is null. False when the system refuses (an impossible
// date, flags that do not go with a picture, an unknown locale).
[[nodiscard]] bool TryFormatLocaleDate(const CalendarTime& time, uint32_t flags, uint32_t locale, const char* picture,
                                       std::string* text);
[[nodiscard]] bool TryFormatLocaleTime(const CalendarTime& time, uint32_t flags, uint32_t locale, const char* picture,
                                       std::string* text);

}  // namespace platform
