// POSIX side of the file functions: folder searches with the Windows matching rules, file
// attributes and times, open files, and the ANSI code page's characters.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/platform.h"
#include "platform/platform_posix.h"

namespace platform {

namespace {

// Folds ASCII letters only; other bytes, such as those of accented letters, must match exactly.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Wildcard matching as FindFirstFile does it for long names: * any run of characters, ? any
// one character, letters ignoring case.
bool MatchesPattern(const char* name, const char* pattern) {
    // The last star seen and the name position where its run currently ends. On a mismatch the run
    // grows by one character and matching restarts after the star, so no recursion is needed.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && Fold(*pattern) == Fold(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // For name aab and pattern *ab, the first try fails at the second a; the star then
            // takes one character and ab matches the rest.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may match nothing, can remain in the pattern.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool NameMatches(const std::string& name, const std::string& pattern) {
    // "*.*" is the traditional "every name", dots or not.
    if (pattern == "*.*")
        return true;
    return MatchesPattern(name.c_str(), pattern.c_str());
}

uint64_t ToFileTime(const timespec& time) {
    constexpr uint64_t EpochDifference = 11644473600ull;  // seconds from 1601 to 1970
    // The result counts 100-nanosecond steps since 1601. A time before 1970 has negative seconds,
    // but the unsigned sum wraps back to the right count as long as it is not before 1601.
    return (static_cast<uint64_t>(time.tv_sec) + EpochDifference) * 10000000ull +
           static_cast<uint64_t>(time.tv_nsec) / 100;
}

uint32_t AttributesOf(const struct stat& status) {
    uint32_t attributes = S_ISDIR(status.st_mode) ? AttributeDirectory : AttributeArchive;
    // Read-only reflects the owner's write bit alone, whoever is running the program.
    if (!(status.st_mode & S_IWUSR))
        attributes |= AttributeReadOnly;
    return attributes;
}

bool TryDescribe(const std::string& path, const std::string& name, FileFindData* data) {
    struct stat status {};
    // stat follows symbolic links, so the data describes the target, and a link whose target is
    // gone fails here.
    if (stat(path.c_str(), &status) != 0)
        return false;
    data->name = name;
    data->short_name.clear();
    data->attributes = AttributesOf(status);
    // These POSIX fields hold no creation time, so the last status change stands in for it.
    data->creation_time = ToFileTime(status.st_ctim);
    data->last_access_time = ToFileTime(status.st_atim);
    data->last_write_time = ToFileTime(status.st_mtim);
    data->size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
    return true;
}

// The state behind FileSearch's handle_: TryFindFirst allocates it, TryFindNext reads through it
// and Close deletes it.
struct Search {
    // Stays null for a search without wildcards, which never opens a folder.
    DIR* folder = nullptr;
    std::string folder_path;  // ends with a slash, or empty for the current folder
    std::string name_pattern;
    bool single = false;  // a pattern without wildcards names one entry, already reported
};

}  // namespace

// Scripts write Windows paths; natively a backslash separates folders as a slash does.
std::string NativePath(const char* path) {
    // A null path is treated as an empty one.
    std::string native = path ? path : "";
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

// Translates errno to Win32 error numbers. Call it straight after the failure, since later library
// calls may change errno.
uint32_t LastSystemError() {
    switch (errno) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case EBADF: return 6;
    case EXDEV: return 17;
    case EROFS: return 19;
    case EWOULDBLOCK: return 32;  // another open of the file does not share it
    case ENOTSUP: return 50;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case ENOSPC: return 112;
    case ENOTEMPTY: return 145;
    case ENAMETOOLONG: return 206;
    default: return 31;  // a device attached to the system is not functioning
    }
}

// --- Folder searches ---

FileSearch& FileSearch::operator=(FileSearch&& other) noexcept {
    if (this != &other) {
        // Releases the search already held before taking the other one. Without the
        // self-assignment test, this would destroy the very search being assigned.
        Close();
        handle_ = other.handle_;
        // Leaves one owner, so the same search is not closed twice.
        other.handle_ = nullptr;
    }
    return *this;
}

bool FileSearch::TryFindFirst(const char* pattern, FileFindData* data) {
    Close();
    std::string native = NativePath(pattern);
    size_t slash = native.rfind('/');
    auto* search = new Search;
    search->folder_path = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    search->name_pattern = slash == std::string::npos ? native : native.substr(slash + 1);
    // Stored before anything can fail, so Close can free the search on each failing path below.
    handle_ = search;
    if (search->name_pattern.find_first_of("*?") == std::string::npos) {
        search->single = true;
        // An empty name means the path was empty or ended in a separator, and nothing is found.
        // The name is reported as the caller spelled it, not as stored on disk.
        if (search->name_pattern.empty() || !TryDescribe(native, search->name_pattern, data)) {
            Close();
            return false;
        }
        return true;
    }
    // An empty folder part means the current folder, which opendir must be given as a dot.
    search->folder = opendir(search->folder_path.empty() ? "." : search->folder_path.c_str());
    if (!search->folder) {
        Close();
        return false;
    }
    // The first match is found by the same loop as later ones, so a folder without matches ends as
    // a failed search.
    if (TryFindNext(data))
        return true;
    Close();
    return false;
}

// False means no further match, a search that names a single entry, or no open search. It does not
// close the search; Close, or the next TryFindFirst, does that. Entries come in the order readdir
// yields them, unsorted.
bool FileSearch::TryFindNext(FileFindData* data) {
    auto* search = static_cast<Search*>(handle_);
    if (!search || search->single || !search->folder)
        return false;
    while (dirent* entry = readdir(search->folder)) {
        std::string name = entry->d_name;
        if (!NameMatches(name, search->name_pattern))
            continue;
        // The folder is prepended because the entry name alone would be looked up in the current
        // folder. An entry that cannot be described, such as a dangling link, is skipped instead
        // of ending the search.
        if (TryDescribe(search->folder_path + name, name, data))
            return true;
    }
    return false;
}

// May be called repeatedly: the handle is cleared, so a second call does nothing.
void FileSearch::Close() {
    auto* search = static_cast<Search*>(handle_);
    if (!search)
        return;
    if (search->folder)
        closedir(search->folder);
    delete search;
    handle_ = nullptr;
}

// --- Attributes, times and names ---

uint32_t FileAttributes(const char* path) {
    struct stat status {};
    if (stat(NativePath(path).c_str(), &status) != 0)
        return InvalidFileAttributes;
    return AttributesOf(status);
}

std::string FileTimeToLocalStamp(uint64_t file_time) {
    constexpr uint64_t EpochDifference = 11644473600ull;
    uint64_t seconds = file_time / 10000000ull;
    // Times before 1970 give an empty string; the unsigned subtraction below would otherwise wrap
    // to a huge value.
    if (seconds < EpochDifference)
        return {};
    time_t unix_time = static_cast<time_t>(seconds - EpochDifference);
    tm local {};
    if (!localtime_r(&unix_time, &local))
        return {};
    char stamp[32];
    // tm counts years from 1900 and months from 0. The fixed-width fields make stamps sort by time
    // as plain text.
    snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

std::string FullPathName(const char* path) {
    std::string native = NativePath(path);
    if (native.empty())
        return native;
    if (native[0] != '/') {
        std::string directory = CurrentDirectory();
        // Without a current directory the path cannot be completed, so it is returned exactly as
        // given.
        if (directory.empty())
            return path;
        native = directory + "/" + native;
    }
    // "." and ".." are resolved by the text alone, as GetFullPathName does.
    std::string result;
    size_t position = 0;
    // The bound includes the size itself, where substr still yields an empty component. After the
    // last component, position becomes size + 1 and ends the loop.
    while (position <= native.size()) {
        size_t next = native.find('/', position);
        if (next == std::string::npos)
            next = native.size();
        std::string component = native.substr(position, next - position);
        // Drops the last component kept so far: /a/b/../c goes from /a/b to /a to /a/c. At the
        // root there is nothing to drop and the result stays empty.
        if (component == "..") {
            size_t last = result.rfind('/');
            result.erase(last == std::string::npos ? 0 : last);
        } else if (!component.empty() && component != ".") {
            result += '/';
            result += component;
        }
        position = next + 1;
    }
    // Repeated and trailing slashes vanish because empty components are skipped; if nothing is
    // left, the path is the root.
    return result.empty() ? "/" : result;
}

std::string ShortPathName(const char* path) { return path ? path : ""; }

// --- Open files ---

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

namespace {
// The handle holds the descriptor plus one, so that descriptor 0 is not taken for "closed".
int DescriptorOf(void* handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)) - 1; }
}  // namespace

bool OpenFile::TryOpen(const char* path, FileAccess access) {
    Close();
    int flags = O_RDONLY;
    if (access == FileAccess::Append)
        flags = O_WRONLY | O_CREAT | O_APPEND;
    else if (access == FileAccess::Write)
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    // O_CLOEXEC keeps the descriptor from passing to programs started with exec. The process's
    // umask reduces the 0666 permissions of a new file.
    int descriptor = open(NativePath(path).c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    // Opening a folder read-only succeeds on POSIX, so it has to be detected afterwards.
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        // Closed before errno is set, since close may change errno; LastSystemError then reports
        // 5.
        close(descriptor);
        errno = EACCES;  // a folder cannot be opened as a file, as on Windows
        return false;
    }
    handle_ = reinterpret_cast<void*>(static_cast<intptr_t>(descriptor) + 1);
    return true;
}

// Returns the bytes read, possibly fewer than asked, 0 at the end of the file, or -1 on an error
// or a closed file.
int64_t OpenFile::Read(void* buffer, size_t size) {
    if (!handle_)
        return -1;
    ssize_t count = read(DescriptorOf(handle_), buffer, size);
    return count < 0 ? -1 : count;
}

bool OpenFile::TryWrite(const void* data, size_t size) {
    if (!handle_)
        return false;
    const char* bytes = static_cast<const char*>(data);
    // write may accept only part of the data, so the loop continues with the rest. After a false
    // return, some of the data may already be in the file.
    while (size > 0) {
        ssize_t written = write(DescriptorOf(handle_), bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int64_t OpenFile::Length() {
    struct stat status {};
    if (!handle_ || fstat(DescriptorOf(handle_), &status) != 0)
        return -1;
    return status.st_size;
}

void OpenFile::Close() {
    if (handle_)
        close(DescriptorOf(handle_));
    handle_ = nullptr;
}

// --- The ANSI code page ---

std::u16string AnsiToWide(const char* text, size_t length) {
    // Windows-1252's bytes 0x80 to 0x9F; 0 marks the five it leaves undefined, which map to the
    // control character of the same value as on Windows.
    static constexpr char16_t High[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
    };
    std::u16string wide;
    wide.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        char16_t unit = byte;
        // Byte 0x80 becomes U+20AC. Byte 0x81 has a 0 in the table and keeps its value, as 0xE9
        // does outside the table's range, so each byte gives exactly one unit.
        if (byte >= 0x80 && byte <= 0x9F && High[byte - 0x80])
            unit = High[byte - 0x80];
        wide += unit;
    }
    return wide;
}

// Classifies by ASCII ranges alone, so a byte above 0x7F belongs to no class.
bool IsInLocaleCharClass(char c, LocaleCharClass char_class) {
    bool upper = c >= 'A' && c <= 'Z';
    bool lower = c >= 'a' && c <= 'z';
    switch (char_class) {
    case LocaleCharClass::Alpha: return upper || lower;
    case LocaleCharClass::AlphaNumeric: return upper || lower || (c >= '0' && c <= '9');
    case LocaleCharClass::Upper: return upper;
    case LocaleCharClass::Lower: return lower;
    }
    return false;
}

}  // namespace platform
