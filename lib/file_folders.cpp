// The folder commands: FileCreateDir (with every missing parent), FileRemoveDir, FileCopyDir
// and FileMoveDir.
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "lib/file_command_support.h"
#include "lib/file_routines.h"
#include "platform/platform.h"

namespace {

// Creates, removes, copies and moves whole folders for script commands, reporting each outcome
// through Succeeded or Failed. Remove, copy and move first make their paths absolute, then check
// the attributes of what is there, and only then let the platform layer change anything. Copying,
// and moving to another drive, share TryCreateFolderWithParents with FileCreateDir to make a
// missing target. System errors are read right after the call that failed, because a later
// platform call could replace them.
constexpr uint32_t ErrorDirectory = 267;  // the name is not a folder

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The invalid value is ruled out first, because its bits describe no file and must not be tested
// for the directory bit.
bool IsFolder(uint32_t attributes) {
    return attributes != platform::InvalidFileAttributes && (attributes & platform::AttributeDirectory);
}

// An absolute path without one trailing separator.
std::string AbsoluteFolderPath(const char* path) {
    std::string full = platform::FullPathName(path);
    // A path of one character, such as "/", keeps its separator, since nothing would be left
    // without it.
    if (full.size() > 1 && IsSeparator(full.back()))
        full.pop_back();
    return full;
}

// The drive letter of an absolute path, or 0 for a UNC path. Native absolute paths all lie
// under one root and count as one drive.
char DriveOf(const std::string& path) {
    // Setting bit 0x20 lower-cases the letter, so "C:\a" and "c:\b" both give 'c' and compare as
    // one drive.
    if (path.size() >= 2 && path[1] == ':')
        return static_cast<char>(path[0] | 0x20);
    if (!path.empty() && path[0] == '/')
        return '/';
    return 0;
}

// Fails with the system's reason when nothing is there, else with "not a folder".
ResultCode FailNotFolder(uint32_t attributes) {
    // Must follow the attribute query directly, because the system error it reads belongs to that
    // query.
    return Failed(attributes == platform::InvalidFileAttributes ? platform::LastSystemError() : ErrorDirectory);
}

}  // namespace

// Works from the deepest folder upwards by calling itself for the parent, then creates folders on
// the way back. With only "/a" present, "/a/b/c" asks for "/a/b", which asks for "/a"; that one
// exists, so "/a/b" and then "/a/b/c" are created. A file in the place of a parent ends the chain
// with false.
bool TryCreateFolderWithParents(const std::string& path, uint32_t* error) {
    uint32_t attributes = platform::FileAttributes(path.c_str());
    if (attributes != platform::InvalidFileAttributes) {
        *error = ErrorAlreadyExists;
        return (attributes & platform::AttributeDirectory) != 0;
    }
    // Tested after the existence check, so a long path that already exists is not refused. The
    // longest path that can be created has 259 characters.
    if (path.size() >= MaxPath) {
        *error = ErrorBufferOverflow;
        return false;
    }
    size_t separator = path.size() > 1 ? path.find_last_of("\\/") : std::string::npos;
    // A separator at position 0 is the root, which has no parent to create.
    if (separator != std::string::npos && separator > 0) {
        // An existing parent leaves ErrorAlreadyExists in *error; creating the folder below
        // replaces it with 0 or with the system's error.
        bool parent_ok = TryCreateFolderWithParents(path.substr(0, separator), error);
        // With a trailing separator, as in "a/b/", the parent "a/b" is the requested folder
        // itself, so the work is done and creating it again would fail.
        if (separator == path.size() - 1 || !parent_ok)
            return parent_ok;
    }
    if (!platform::TryCreateDirectory(path.c_str())) {
        *error = platform::LastSystemError();
        return false;
    }
    *error = 0;
    return true;
}

// FileCreateDir, DirName
ResultCode RunFileCreateDir(Line&) {
    if (!*g_arg_text[0])
        return Failed(ErrorInvalidParameter);
    uint32_t error = 0;
    if (!TryCreateFolderWithParents(g_arg_text[0], &error))
        return Failed(error);
    // An existing folder counts as success, yet A_LastError still carries ErrorAlreadyExists.
    return Succeeded(error);
}

// FileRemoveDir, DirName [, Recurse]
ResultCode RunFileRemoveDir(Line&) {
    if (!*g_arg_text[0])
        return Failed(ErrorInvalidParameter);
    std::string folder = AbsoluteFolderPath(g_arg_text[0]);
    uint32_t attributes = platform::FileAttributes(folder.c_str());
    if (!IsFolder(attributes))
        return FailNotFolder(attributes);
    // Only the value 1 removes the whole tree; other numbers choose the plain removal.
    bool removed = TextToInteger(g_arg_text[1]) == 1 ? platform::TryRemoveTree(folder.c_str())
                                                     : platform::TryRemoveDirectory(folder.c_str());
    return removed ? Succeeded() : Failed(platform::LastSystemError());
}

// FileCopyDir, Source, Dest [, Overwrite]
ResultCode RunFileCopyDir(Line&) {
    if (!*g_arg_text[0] || !*g_arg_text[1])
        return Failed(ErrorInvalidParameter);
    std::string source = AbsoluteFolderPath(g_arg_text[0]);
    std::string target = AbsoluteFolderPath(g_arg_text[1]);
    uint32_t source_attributes = platform::FileAttributes(source.c_str());
    if (!IsFolder(source_attributes))
        return FailNotFolder(source_attributes);
    uint32_t target_attributes = platform::FileAttributes(target.c_str());
    if (target_attributes == platform::InvalidFileAttributes) {
        uint32_t error = 0;
        if (!TryCreateFolderWithParents(target, &error))
            return Failed(error);
    } else if (!(target_attributes & platform::AttributeDirectory) || TextToInteger(g_arg_text[2]) != 1) {
        // A file in the target's place is refused even when Overwrite is 1.
        return Failed(ErrorAlreadyExists);
    }
    return platform::TryCopyTree(source.c_str(), target.c_str()) ? Succeeded() : Failed(platform::LastSystemError());
}

// FileMoveDir, Source, Dest [, Flag]: Flag "R" renames; 1 moves into an existing Dest, 2
// merges into it; otherwise an existing Dest is an error.
ResultCode RunFileMoveDir(Line&) {
    if (!*g_arg_text[0] || !*g_arg_text[1])
        return Failed(ErrorInvalidParameter);
    const char* flag = g_arg_text[2];
    // Any flag starting with R or r takes this way, with the names as given and without the folder
    // and drive checks below.
    if ((flag[0] | 0x20) == 'r')
        return platform::TryMoveFile(g_arg_text[0], g_arg_text[1]) ? Succeeded() : Failed(platform::LastSystemError());
    std::string source = AbsoluteFolderPath(g_arg_text[0]);
    std::string target = AbsoluteFolderPath(g_arg_text[1]);
    uint32_t source_attributes = platform::FileAttributes(source.c_str());
    if (!IsFolder(source_attributes))
        return FailNotFolder(source_attributes);
    int64_t mode = TextToInteger(flag);
    uint32_t target_attributes = platform::FileAttributes(target.c_str());
    if (target_attributes != platform::InvalidFileAttributes &&
        (!(target_attributes & platform::AttributeDirectory) || (mode != 1 && mode != 2)))
        return Failed(ErrorAlreadyExists);
    char source_drive = DriveOf(source);
    // A UNC source gives 0 and is treated as another volume, even when the target lies on the same
    // share.
    if (source_drive == 0 || source_drive != DriveOf(target)) {
        // Another volume: the tree is copied, then the original removed.
        if (target_attributes == platform::InvalidFileAttributes) {
            uint32_t error = 0;
            if (!TryCreateFolderWithParents(target, &error))
                return Failed(error);
        }
        // The original is removed only after the copy has succeeded, because || goes on to the
        // second test only then.
        if (!platform::TryCopyTree(source.c_str(), target.c_str()) || !platform::TryRemoveTree(source.c_str()))
            return Failed(platform::LastSystemError());
        return Succeeded();
    }
    // Into serves Flag 1 and also a target that does not exist yet, whatever the flag.
    platform::TreeMove how = mode == 2 ? platform::TreeMove::Merge : platform::TreeMove::Into;
    return platform::TryMoveTree(source.c_str(), target.c_str(), how) ? Succeeded()
                                                                      : Failed(platform::LastSystemError());
}
