// Win32 side of raw file handles and file-system changes: CreateFile and its kin, and the
// shell's file operations for whole folder trees.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

// Carries out file handles and file-system changes with the ANSI Win32 calls. Handle functions
// convert the opaque FileHandle back with AsHandle and split large transfers by Clamp. Single
// files and folders map to one system call, while whole trees go through RunShellOperation, which
// prepares the name lists the shell expects. Failure shows in the return value with the reason in
// GetLastError, so functions that clean up after a call save that code and set it again.
HANDLE AsHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// The system calls take 32-bit sizes. A plain cast would turn 4 GiB into 0, so a single transfer
// is held to 1 GiB.
DWORD Clamp(size_t size) { return size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size); }

// SHFileOperation takes lists of names, each ended by a zero, the list by a second one.
std::string DoubleTerminated(const char* path) {
    std::string list = path;
    // Only one zero is added, as c_str() supplies the second: C:\a is followed by two zeros.
    list += '\0';
    return list;
}

// The shell reports its own codes, not system errors; a failure is told as access denied
// unless the system has a more precise reason at hand.
bool RunShellOperation(UINT operation, const char* from, const char* to, FILEOP_FLAGS flags) {
    // The request holds bare pointers into these strings, so they must live until the shell call
    // has returned.
    std::string from_list = DoubleTerminated(from);
    std::string to_list = to ? DoubleTerminated(to) : std::string();
    SHFILEOPSTRUCTA request{};
    request.wFunc = operation;
    request.pFrom = from_list.c_str();
    request.pTo = to ? to_list.c_str() : nullptr;
    request.fFlags = flags;
    int result = SHFileOperationA(&request);
    // The shell can return zero although an operation was aborted, so both are checked; that case
    // is reported as ERROR_CANCELLED.
    if (result == 0 && !request.fAnyOperationsAborted)
        return true;
    SetLastError(result ? static_cast<DWORD>(result) : ERROR_CANCELLED);
    return false;
}

// No progress window, questions or error boxes: the shell answers yes to its own prompts, so
// existing files are replaced without asking.
constexpr FILEOP_FLAGS TreeFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;

}  // namespace

// --- Raw handles ---

FileHandle OpenFileHandle(const char* path, uint32_t access, uint32_t share_mode, FileDisposition disposition,
                          ScanHint hint) {
    DWORD desired = ((access & HandleRead) ? GENERIC_READ : 0) | ((access & HandleWrite) ? GENERIC_WRITE : 0);
    // CREATE_ALWAYS empties an existing file, while OPEN_ALWAYS keeps its contents and creates the
    // file only if it is missing.
    DWORD creation = disposition == FileDisposition::OpenExisting   ? OPEN_EXISTING
                     : disposition == FileDisposition::CreateAlways ? CREATE_ALWAYS
                                                                    : OPEN_ALWAYS;
    DWORD attributes = hint == ScanHint::Sequential ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_ATTRIBUTE_NORMAL;
    // share_mode goes to the system unchanged, so the Share constants must have the values of the
    // FILE_SHARE flags.
    HANDLE file = CreateFileA(path, desired, share_mode, nullptr, creation, attributes, nullptr);
    return file == INVALID_HANDLE_VALUE ? NoFileHandle : reinterpret_cast<FileHandle>(file);
}

// Pipes and consoles count as usable too, not just disk files.
bool IsFileHandleUsable(FileHandle handle) { return GetFileType(AsHandle(handle)) != FILE_TYPE_UNKNOWN; }

int64_t ReadFileHandle(FileHandle handle, void* buffer, size_t size) {
    DWORD count = 0;
    // One call may deliver less than `size`, and no more than Clamp allows; 0 means end of file.
    if (!ReadFile(AsHandle(handle), buffer, Clamp(size), &count, nullptr))
        return -1;
    return count;
}

int64_t WriteFileHandle(FileHandle handle, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        // A write that succeeds with no bytes also ends the loop, which would otherwise never
        // finish. As long as something was written, that count is returned instead of -1. Writing
        // 3 GiB takes at least three passes.
        if (!WriteFile(AsHandle(handle), bytes + done, Clamp(size - done), &written, nullptr) || written == 0)
            return done ? static_cast<int64_t>(done) : -1;
        done += written;
    }
    return static_cast<int64_t>(done);
}

int64_t SeekFileHandle(FileHandle handle, int64_t distance, int origin) {
    LARGE_INTEGER move, position;
    move.QuadPart = distance;
    // Origin 1 counts from the current position and 2 from the end; any other value counts from
    // the start.
    DWORD method = origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : FILE_BEGIN;
    if (!SetFilePointerEx(AsHandle(handle), move, &position, method))
        return -1;
    return position.QuadPart;
}

int64_t FileHandleLength(FileHandle handle) {
    LARGE_INTEGER length;
    if (!GetFileSizeEx(AsHandle(handle), &length))
        return -1;
    return length.QuadPart;
}

// The file is cut or extended at the current file pointer, so callers seek there first.
bool TrySetEndOfFile(FileHandle handle) { return SetEndOfFile(AsHandle(handle)) != 0; }

void CloseFileHandle(FileHandle handle) {
    if (handle != NoFileHandle)
        CloseHandle(AsHandle(handle));
}

// --- Changes ---

bool TryDeleteFile(const char* path) { return DeleteFileA(path) != 0; }

bool TryCopyFile(const char* source, const char* target, ReplaceExisting replace) {
    // The last argument of CopyFile means "fail if the target exists", hence the comparison with
    // No.
    return CopyFileA(source, target, replace == ReplaceExisting::No) != 0;
}

bool TryMoveFile(const char* source, const char* target, ReplaceExisting replace) {
    if (replace == ReplaceExisting::No)
        return MoveFileA(source, target) != 0;
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

bool TryCreateDirectory(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

bool TryRemoveDirectory(const char* path) { return RemoveDirectoryA(path) != 0; }

// The flags do not ask for undo, so the tree is deleted for good rather than put in the recycle
// bin.
bool TryRemoveTree(const char* path) { return RunShellOperation(FO_DELETE, path, nullptr, FOF_NO_UI); }

bool TryCopyTree(const char* source, const char* target) {
    // The wildcard selects the contents, not the folder itself: C:\a\*.* copied to C:\b gives
    // C:\b\x, not C:\b\a\x. It also matches names without a dot.
    std::string pattern = std::string(source) + "\\*.*";
    return RunShellOperation(FO_COPY, pattern.c_str(), target, TreeFlags);
}

bool TryMoveTree(const char* source, const char* target, TreeMove how) {
    // With FOF_MULTIDESTFILES the target is the destination of the source itself, not a folder to
    // put it in. Moving C:\a to an existing C:\b merges into C:\b; without the flag it becomes
    // C:\b\a.
    return RunShellOperation(FO_MOVE, source, target, static_cast<FILEOP_FLAGS>(TreeFlags | (how == TreeMove::Merge ? FOF_MULTIDESTFILES : 0)));
}

// The given set replaces the settable attributes, so a caller changing one must pass the others
// along to keep them.
bool TrySetFileAttributes(const char* path, uint32_t attributes) { return SetFileAttributesA(path, attributes) != 0; }

bool TrySetFileTime(const char* path, FileTimeKind kind, uint64_t file_time) {
    // Folders open only with backup semantics; the time is all that is written.
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // A FILETIME holds the 64-bit count as two 32-bit halves, low half first.
    FILETIME time{static_cast<DWORD>(file_time), static_cast<DWORD>(file_time >> 32)};
    // A null pointer leaves that time unchanged, so just the one named by `kind` is written.
    BOOL ok = SetFileTime(file, kind == FileTimeKind::Created ? &time : nullptr,
                          kind == FileTimeKind::Accessed ? &time : nullptr,
                          kind == FileTimeKind::Modified ? &time : nullptr);
    // Read before CloseHandle, which could replace the error code of SetFileTime.
    DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok != 0;
}

bool TryLocalTimeToFileTime(const CalendarTime& local, uint64_t* file_time) {
    SYSTEMTIME parts{};
    parts.wYear = static_cast<WORD>(local.year);
    parts.wMonth = static_cast<WORD>(local.month);
    parts.wDay = static_cast<WORD>(local.day);
    parts.wHour = static_cast<WORD>(local.hour);
    parts.wMinute = static_cast<WORD>(local.minute);
    parts.wSecond = static_cast<WORD>(local.second);
    parts.wMilliseconds = static_cast<WORD>(local.millisecond);
    FILETIME local_time, utc;
    // The first call refuses impossible dates such as month 13; the second converts local time to
    // UTC. `file_time` is written only if both succeed.
    if (!SystemTimeToFileTime(&parts, &local_time) || !LocalFileTimeToFileTime(&local_time, &utc))
        return false;
    *file_time = (static_cast<uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    return true;
}

bool TryGetFreeDiskSpace(const char* path, uint64_t* bytes) {
    // Keeps the system from showing a box when a drive has no disk in it. The mode applies to the
    // whole process, so the previous one is restored below.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    // Looked up at run time, so the program still starts on a system whose kernel32 lacks the
    // function; the cluster count below then serves instead.
    auto get_free_space = reinterpret_cast<FreeSpaceEx>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "GetDiskFreeSpaceExA")));
    bool ok = false;
    if (get_free_space) {
        ULARGE_INTEGER available, total, free;
        // The first figure is what the calling user may use, which a quota can make smaller than
        // the total free space.
        ok = get_free_space(path, &available, &total, &free) != 0;
        if (ok)
            *bytes = available.QuadPart;
    } else {
        DWORD sectors_per_cluster, bytes_per_sector, free_clusters, clusters;
        // Free space is clusters times sectors times bytes: 1000 clusters of 8 sectors of 512
        // bytes are 4096000. The first factor is widened to 64 bits so that the product of a large
        // disk does not wrap.
        ok = GetDiskFreeSpaceA(path, &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters) != 0;
        if (ok)
            *bytes = static_cast<uint64_t>(free_clusters) * sectors_per_cluster * bytes_per_sector;
    }
    DWORD error = GetLastError();
    SetErrorMode(previous);
    SetLastError(error);
    return ok;
}

// Applies to the whole process, so relative paths used by other threads change too.
bool TrySetWorkingFolder(const char* path) { return SetCurrentDirectoryA(path) != 0; }

}  // namespace platform
