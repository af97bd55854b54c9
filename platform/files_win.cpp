// Win32 side of the file functions: FindFirstFile searches, attributes and times, open files,
// and the ANSI code page's characters.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

// FILETIME splits one 64-bit count of 100-nanosecond steps into two halves; the widening cast must
// come before the shift, which would otherwise exceed 32 bits.
uint64_t ToUint64(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void Describe(const WIN32_FIND_DATAA& found, FileFindData* data) {
    data->name = found.cFileName;
    // Empty when the system supplies no separate short name for the entry.
    data->short_name = found.cAlternateFileName;
    data->attributes = found.dwFileAttributes;
    data->creation_time = ToUint64(found.ftCreationTime);
    data->last_access_time = ToUint64(found.ftLastAccessTime);
    data->last_write_time = ToUint64(found.ftLastWriteTime);
    // A high part of 1 with a low part of 0 is 4 GiB.
    data->size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

}  // namespace

// Windows keeps this value per thread and later calls may overwrite it, so read it straight after
// the failure.
uint32_t LastSystemError() { return GetLastError(); }

// --- Folder searches ---

FileSearch& FileSearch::operator=(FileSearch&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        // Leaves one owner, so the handle is not closed twice.
        other.handle_ = nullptr;
    }
    return *this;
}

bool FileSearch::TryFindFirst(const char* pattern, FileFindData* data) {
    Close();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    // The system reports failure as INVALID_HANDLE_VALUE, while handle_ uses null for no search;
    // the failure value must never be stored.
    if (search == INVALID_HANDLE_VALUE)
        return false;
    handle_ = search;
    Describe(found, data);
    return true;
}

// False means the end of the matches, an error or no open search. The handle stays open until
// Close or the next TryFindFirst.
bool FileSearch::TryFindNext(FileFindData* data) {
    if (!handle_)
        return false;
    WIN32_FIND_DATAA found;
    if (!FindNextFileA(static_cast<HANDLE>(handle_), &found))
        return false;
    Describe(found, data);
    return true;
}

void FileSearch::Close() {
    if (handle_)
        FindClose(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

// --- Attributes, times and names ---

uint32_t FileAttributes(const char* path) { return GetFileAttributesA(path); }

std::string FileTimeToLocalStamp(uint64_t file_time) {
    FILETIME utc{static_cast<DWORD>(file_time), static_cast<DWORD>(file_time >> 32)};
    FILETIME local;
    SYSTEMTIME parts;
    // If either conversion refuses the time, the stamp is empty.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts))
        return {};
    char stamp[32];
    snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", parts.wYear, parts.wMonth, parts.wDay, parts.wHour,
             parts.wMinute, parts.wSecond);
    return stamp;
}

std::string FullPathName(const char* path) {
    char buffer[MAX_PATH];
    char* file_part = nullptr;
    DWORD length = GetFullPathNameA(path, sizeof buffer, buffer, &file_part);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed. A length at or above the buffer size therefore means no usable text, and the path is
    // returned as given.
    if (length == 0 || length >= sizeof buffer)
        return path;
    return std::string(buffer, length);
}

std::string ShortPathName(const char* path) {
    char buffer[MAX_PATH];
    DWORD length = GetShortPathNameA(path, buffer, sizeof buffer);
    // The call also fails for a path that does not exist, which then comes back unchanged.
    if (length == 0 || length >= sizeof buffer)
        return path;
    return std::string(buffer, length);
}

// --- Open files ---

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

bool OpenFile::TryOpen(const char* path, FileAccess access) {
    Close();
    // Starts as a failure, so an access value that no case handles makes TryOpen return false.
    HANDLE file = INVALID_HANDLE_VALUE;
    switch (access) {
    case FileAccess::Read:
        // Others may read and write the file meanwhile. The scan flag only hints to the cache that
        // reading goes front to back.
        file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        break;
    case FileAccess::Append:
        // Creates the file if it is missing and keeps existing content. Sharing mode 0 refuses
        // other opens while this one lasts.
        file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The position is moved to the end once, not before each write; with sharing refused,
        // later writes continue from there.
        if (file != INVALID_HANDLE_VALUE)
            SetFilePointer(file, 0, nullptr, FILE_END);
        break;
    case FileAccess::Write:
        // CREATE_ALWAYS empties an existing file.
        file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    handle_ = file;
    return true;
}

int64_t OpenFile::Read(void* buffer, size_t size) {
    DWORD count = 0;
    // ReadFile takes a 32-bit count, so one call reads at most 1 GiB; a caller wanting more must
    // read again.
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!handle_ || !ReadFile(static_cast<HANDLE>(handle_), buffer, chunk, &count, nullptr))
        return -1;
    return count;
}

bool OpenFile::TryWrite(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // Writes go out in chunks of at most 1 GiB. A successful call that writes nothing counts as
    // failure, since the loop would otherwise never end.
    while (handle_ && size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    // A closed file gives false, while an empty write to an open one succeeds.
    return handle_ != nullptr;
}

int64_t OpenFile::Length() {
    LARGE_INTEGER length;
    if (!handle_ || !GetFileSizeEx(static_cast<HANDLE>(handle_), &length))
        return -1;
    return length.QuadPart;
}

void OpenFile::Close() {
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

// --- The ANSI code page ---

std::u16string AnsiToWide(const char* text, size_t length) {
    // The conversion call treats a zero length as an error, so empty text is answered here.
    if (length == 0)
        return {};
    // The first call, without a buffer, only counts units; the second fills a string of that size.
    // The count can be below the byte count where the code page uses two-byte characters.
    int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    std::u16string wide(static_cast<size_t>(count > 0 ? count : 0), u'\0');
    if (count > 0)
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), reinterpret_cast<wchar_t*>(wide.data()), count);
    return wide;
}

// The system decides what counts as a letter, so characters beyond A-Z can qualify.
bool IsInLocaleCharClass(char c, LocaleCharClass char_class) {
    switch (char_class) {
    case LocaleCharClass::Alpha: return IsCharAlphaA(c) != 0;
    case LocaleCharClass::AlphaNumeric: return IsCharAlphaNumericA(c) != 0;
    case LocaleCharClass::Upper: return IsCharUpperA(c) != 0;
    case LocaleCharClass::Lower: return IsCharLowerA(c) != 0;
    }
    return false;
}

}  // namespace platform
