// POSIX side of raw file handles and file-system changes. Windows rules the engine relies on
// are kept: a read-only file (no owner write bit) can be neither written nor deleted, even by
// root; share modes are flock locks; a target that exists stops a move.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/platform_posix.h"

namespace platform {

namespace {

// Carries out file handles and file-system changes with POSIX calls, after turning paths into
// native ones with NativePath. Opening checks the mode bits, then locks, and only then empties the
// file; the other handle functions work on the descriptor it returned. Single-file copies and
// moves share CopyOneFile, while the tree functions walk folders recursively and carry on past a
// failed entry, reporting failure at the end. Failure shows in the return value, with the reason
// left in errno, which is why errno is saved around clean-up calls.
bool IsReadOnly(const struct stat& status) { return !(status.st_mode & S_IWUSR); }

// Lets a refusal decided in this code look to the caller like a failed system call.
bool Fail(int error) {
    errno = error;
    return false;
}

// Copies the bytes, permissions and modification time of one file.
bool CopyOneFile(const std::string& source, const std::string& target, ReplaceExisting replace) {
    struct stat status {};
    if (stat(source.c_str(), &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
        return Fail(EACCES);
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        if (replace == ReplaceExisting::No)
            return Fail(EEXIST);
        // The read-only bit is tested explicitly because root could open such a file for writing
        // anyway.
        if (S_ISDIR(existing.st_mode) || IsReadOnly(existing))
            return Fail(EACCES);
    }
    int input = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        return false;
    int output = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, status.st_mode & 0777);
    if (output < 0) {
        int error = errno;
        close(input);
        return Fail(error);
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t count = read(input, buffer, sizeof buffer);
        if (count <= 0) {
            // A count of zero is the end of the file and means success; a negative one is a read
            // error.
            ok = count == 0;
            break;
        }
        if (write(output, buffer, static_cast<size_t>(count)) != count) {
            ok = false;
            break;
        }
    }
    // Saved before the calls below, which may change errno.
    int error = errno;
    // The times are set after the last write, since writing would move the modification time to
    // now. The mode is set again because the umask may have removed bits at creation, and an
    // existing target keeps its old mode on open.
    timespec times[2] = {status.st_atim, status.st_mtim};
    futimens(output, times);
    fchmod(output, status.st_mode & 0777);
    close(input);
    close(output);
    return ok ? true : Fail(error);
}

bool RemoveTreeNative(const std::string& path) {
    struct stat status {};
    // lstat does not follow links, so a link to a folder is unlinked itself and the folder it
    // points to keeps its contents.
    if (lstat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return unlink(path.c_str()) == 0;
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return false;
    bool ok = true;
    while (dirent* entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        // The recursive call stands before `&& ok`, so the remaining entries are still removed
        // after a failure.
        ok = RemoveTreeNative(path + "/" + entry->d_name) && ok;
    }
    closedir(folder);
    // rmdir accepts only an empty folder, so it is tried only if every entry went.
    return ok && rmdir(path.c_str()) == 0;
}

// Copies the contents of `source` into the existing folder `target`.
bool CopyTreeNative(const std::string& source, const std::string& target) {
    DIR* folder = opendir(source.c_str());
    if (!folder)
        return false;
    bool ok = true;
    while (dirent* entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        std::string from = source + "/" + entry->d_name;
        std::string to = target + "/" + entry->d_name;
        struct stat status {};
        // stat follows links, so what a link points to is copied, not the link.
        if (stat(from.c_str(), &status) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            // A folder already there is merged into. If a file has that name instead, opendir
            // fails in the recursive call and the copy reports failure.
            if (mkdir(to.c_str(), 0777) != 0 && errno != EEXIST)
                ok = false;
            else
                ok = CopyTreeNative(from, to) && ok;
        } else {
            ok = CopyOneFile(from, to, ReplaceExisting::Yes) && ok;
        }
    }
    closedir(folder);
    return ok;
}

// Moves every entry of `source` into `target`, merging folders and replacing files.
bool MergeTreeNative(const std::string& source, const std::string& target) {
    DIR* folder = opendir(source.c_str());
    if (!folder)
        return false;
    bool ok = true;
    while (dirent* entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        std::string from = source + "/" + entry->d_name;
        std::string to = target + "/" + entry->d_name;
        struct stat from_status {}, to_status {};
        bool target_exists = stat(to.c_str(), &to_status) == 0;
        // Only a folder meeting a folder needs merging, as rename cannot replace a folder that has
        // entries. Anything else is renamed in one step: moving a into b, file a/y replaces file
        // b/y, while a/x and b/x, both folders, are merged.
        if (stat(from.c_str(), &from_status) == 0 && S_ISDIR(from_status.st_mode) && target_exists &&
            S_ISDIR(to_status.st_mode))
            ok = MergeTreeNative(from, to) && ok;
        else
            ok = rename(from.c_str(), to.c_str()) == 0 && ok;
    }
    closedir(folder);
    // The source folder goes only once it has been emptied; after a failed entry it stays with
    // what is left in it.
    return ok && rmdir(source.c_str()) == 0;
}

}  // namespace

// --- Raw handles ---

FileHandle OpenFileHandle(const char* path, uint32_t access, uint32_t share_mode, FileDisposition disposition,
                          ScanHint hint) {
    std::string native = NativePath(path);
    // Without HandleWrite the file is opened for reading, even when no access at all was asked
    // for, since open has no mode for that.
    int flags = (access & HandleWrite) ? ((access & HandleRead) ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (disposition != FileDisposition::OpenExisting)
        flags |= O_CREAT;
    struct stat status {};
    bool exists = stat(native.c_str(), &status) == 0;
    // Folders are refused here because open would accept one for reading.
    if (exists && (S_ISDIR(status.st_mode) || ((access & HandleWrite) && IsReadOnly(status)))) {
        errno = EACCES;
        return NoFileHandle;
    }
    int descriptor = open(native.c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return NoFileHandle;
    // Readers and writers that share both ways take a shared lock; anything stricter an
    // exclusive one, so that it and a conflicting open exclude each other.
    // A handle without access only asks questions and conflicts with nobody.
    bool shares_both = (share_mode & (ShareRead | ShareWrite)) == (ShareRead | ShareWrite);
    // LOCK_NB makes a conflict fail at once instead of waiting. Two opens that share reading and
    // writing both hold LOCK_SH and coexist; one that shares reading only asks for LOCK_EX and is
    // refused while either is open. These locks bind only programs that use flock too.
    if (access != 0 && flock(descriptor, (shares_both ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        close(descriptor);
        errno = EWOULDBLOCK;
        return NoFileHandle;
    }
    // Emptied only once the lock is held: a refused open must not cost the file its contents.
    if (disposition == FileDisposition::CreateAlways && ftruncate(descriptor, 0) != 0) {
        int error = errno;
        close(descriptor);
        errno = error;
        return NoFileHandle;
    }
    // Advice to the system's read-ahead only; its result does not matter to the open.
    if (hint == ScanHint::Sequential)
        posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    return descriptor;
}

bool IsFileHandleUsable(FileHandle handle) {
    // The range is checked before the cast to int, which could otherwise turn a large value into
    // the number of some open descriptor. F_GETFD then fails if the descriptor is not open.
    return handle >= 0 && handle <= 0x7FFFFFFF && fcntl(static_cast<int>(handle), F_GETFD) != -1;
}

int64_t ReadFileHandle(FileHandle handle, void* buffer, size_t size) {
    for (;;) {
        // Retried only when a signal interrupted the read. A count below `size` is passed on as it
        // is, and 0 means end of file.
        ssize_t count = read(static_cast<int>(handle), buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

int64_t WriteFileHandle(FileHandle handle, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t count = write(static_cast<int>(handle), bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return done ? static_cast<int64_t>(done) : -1;
        done += static_cast<size_t>(count);
    }
    return static_cast<int64_t>(done);
}

int64_t SeekFileHandle(FileHandle handle, int64_t distance, int origin) {
    // Origin 1 counts from the current position and 2 from the end; any other value counts from
    // the start.
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    off_t position = lseek(static_cast<int>(handle), static_cast<off_t>(distance), whence);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t FileHandleLength(FileHandle handle) {
    struct stat status {};
    if (fstat(static_cast<int>(handle), &status) != 0)
        return -1;
    return status.st_size;
}

bool TrySetEndOfFile(FileHandle handle) {
    // The file is cut or extended at the current position, so callers seek there first. A pipe has
    // no position and fails here.
    off_t position = lseek(static_cast<int>(handle), 0, SEEK_CUR);
    return position >= 0 && ftruncate(static_cast<int>(handle), position) == 0;
}

void CloseFileHandle(FileHandle handle) {
    // Closing the last descriptor of the open file also gives up its flock lock.
    if (handle != NoFileHandle)
        close(static_cast<int>(handle));
}

// --- Changes ---

bool TryDeleteFile(const char* path) {
    std::string native = NativePath(path);
    struct stat status {};
    if (lstat(native.c_str(), &status) != 0)
        return false;
    // unlink looks at the folder's permissions, not the file's, so a read-only file has to be
    // refused here.
    if (S_ISDIR(status.st_mode) || IsReadOnly(status))
        return Fail(EACCES);
    return unlink(native.c_str()) == 0;
}

bool TryCopyFile(const char* source, const char* target, ReplaceExisting replace) {
    return CopyOneFile(NativePath(source), NativePath(target), replace);
}

bool TryMoveFile(const char* source, const char* target, ReplaceExisting replace) {
    std::string from = NativePath(source), to = NativePath(target);
    struct stat status {};
    if (lstat(from.c_str(), &status) != 0)
        return false;
    struct stat target_status {};
    if (lstat(to.c_str(), &target_status) == 0) {
        if (replace == ReplaceExisting::No)
            return Fail(EEXIST);
        // Only a file replaces a file, and not a read-only one (rename() would replace an
        // empty folder and ignores the read-only attribute).
        if (S_ISDIR(status.st_mode) || S_ISDIR(target_status.st_mode) || IsReadOnly(target_status))
            return Fail(EACCES);
    }
    // rename() replaces an existing target in one step: a failure leaves both as they were.
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    // Another volume: a file is copied and the original deleted, as MoveFile does.
    if (errno != EXDEV || S_ISDIR(status.st_mode))
        return false;
    return CopyOneFile(from, to, replace) && unlink(from.c_str()) == 0;
}

// Creates one level only; a missing parent or an existing name is a failure.
bool TryCreateDirectory(const char* path) { return mkdir(NativePath(path).c_str(), 0777) == 0; }

bool TryRemoveDirectory(const char* path) { return rmdir(NativePath(path).c_str()) == 0; }

bool TryRemoveTree(const char* path) { return RemoveTreeNative(NativePath(path)); }

bool TryCopyTree(const char* source, const char* target) { return CopyTreeNative(NativePath(source), NativePath(target)); }

bool TryMoveTree(const char* source, const char* target, TreeMove how) {
    std::string from = NativePath(source), to = NativePath(target);
    struct stat status {};
    // With no target, the tree simply takes the new name. That works within one volume only, as
    // rename does not cross volumes.
    if (stat(to.c_str(), &status) != 0)
        return rename(from.c_str(), to.c_str()) == 0;
    if (!S_ISDIR(status.st_mode))
        return Fail(EEXIST);
    if (how == TreeMove::Merge)
        return MergeTreeNative(from, to);
    size_t slash = from.find_last_of('/');
    // Without Merge an existing folder receives the source under its own name: moving /a/docs to
    // /b gives /b/docs. If that exists too, the two are merged.
    std::string into = to + "/" + (slash == std::string::npos ? from : from.substr(slash + 1));
    if (stat(into.c_str(), &status) == 0)
        return MergeTreeNative(from, into);
    return rename(from.c_str(), into.c_str()) == 0;
}

bool TrySetFileAttributes(const char* path, uint32_t attributes) {
    std::string native = NativePath(path);
    struct stat status {};
    if (stat(native.c_str(), &status) != 0)
        return false;
    // Only read-only has a native counterpart: the write bits.
    mode_t mode = status.st_mode & 07777;
    // Clearing restores only the owner's write bit, the one IsReadOnly tests: 0664 becomes 0444
    // when set and 0644 when cleared.
    if (attributes & AttributeReadOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return chmod(native.c_str(), mode) == 0;
}

bool TrySetFileTime(const char* path, FileTimeKind kind, uint64_t file_time) {
    if (kind == FileTimeKind::Created)
        return Fail(ENOTSUP);  // the system keeps no creation time that could be set
    constexpr uint64_t EpochDifference = 11644473600ull;
    // File times count 100-nanosecond steps from 1601, Unix times seconds from 1970.
    // 116444736000000000 gives 11644473600 seconds, which becomes 0 after the subtraction; earlier
    // times are refused, as the unsigned subtraction would wrap.
    uint64_t seconds = file_time / 10000000ull;
    if (seconds < EpochDifference)
        return Fail(EINVAL);
    timespec times[2];
    // UTIME_OMIT leaves a time as it is, so only the chosen one changes.
    times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
    timespec& chosen = times[kind == FileTimeKind::Accessed ? 0 : 1];
    chosen.tv_sec = static_cast<time_t>(seconds - EpochDifference);
    chosen.tv_nsec = static_cast<long>(file_time % 10000000ull) * 100;
    return utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) == 0;
}

bool TryLocalTimeToFileTime(const CalendarTime& local, uint64_t* file_time) {
    tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    // A negative value lets mktime find out whether daylight saving applied on that date.
    parts.tm_isdst = -1;
    time_t seconds = mktime(&parts);
    if (seconds == static_cast<time_t>(-1) && local.year != 1969)
        return Fail(EINVAL);
    constexpr int64_t EpochDifference = 11644473600ll;
    int64_t since_1601 = static_cast<int64_t>(seconds) + EpochDifference;
    // A time before 1601 would become a huge number in the unsigned result.
    if (since_1601 < 0)
        return Fail(EINVAL);
    *file_time = static_cast<uint64_t>(since_1601) * 10000000ull + static_cast<uint64_t>(local.millisecond) * 10000ull;
    return true;
}

bool TryGetFreeDiskSpace(const char* path, uint64_t* bytes) {
    struct statvfs status {};
    // f_bavail leaves out blocks reserved for root and is counted in units of f_frsize. `bytes` is
    // written only on success.
    if (statvfs(NativePath(path).c_str(), &status) != 0)
        return false;
    *bytes = static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
    return true;
}

// The working folder belongs to the whole process, so relative paths in every thread change with
// it.
bool TrySetWorkingFolder(const char* path) { return chdir(NativePath(path).c_str()) == 0; }

}  // namespace platform
