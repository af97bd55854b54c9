// The commands that describe one file: FileGetAttrib, FileGetTime and FileGetSize. An empty
// name means the current file of the innermost file loop.
#include <string>

#include "exec/argument_expansion.h"
#include "exec/loops.h"
#include "exec/thread_settings.h"
#include "lib/file_command_support.h"
#include "lib/file_routines.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// The name a describing command works on, and its output variable emptied.
std::string TargetOf(const char* name, Variable* output) {
    if (output)
        output->AssignEmpty();
    if (*name || !g_thread->loop_file)
        return name;
    return g_thread->loop_file->path;
}

ResultCode Deliver(Variable* output, const std::string& text) {
    if (output && output->Assign(text.data(), text.size()) != Ok)
        return Fail;
    return Succeeded();
}

}  // namespace

// FileGetAttrib, OutputVar [, Filename]
ResultCode RunFileGetAttrib(Line&) {
    Variable* output = g_arg_variable[0];
    std::string name = TargetOf(g_arg_text[1], output);
    if (name.empty())
        return Failed(ErrorInvalidParameter);
    uint32_t attributes = platform::FileAttributes(name.c_str());
    if (attributes == platform::InvalidFileAttributes)
        return Failed(platform::LastSystemError());
    char letters[16];
    AttributeLetters(attributes, letters);
    return Deliver(output, letters);
}

// FileGetTime, OutputVar [, Filename, WhichTime]
ResultCode RunFileGetTime(Line&) {
    Variable* output = g_arg_variable[0];
    std::string name = TargetOf(g_arg_text[1], output);
    if (name.empty())
        return Failed(ErrorInvalidParameter);
    platform::FileSearch search;
    platform::FileFindData found;
    if (!search.TryFindFirst(name.c_str(), &found))
        return Failed(platform::LastSystemError());
    uint64_t time = found.last_write_time;
    switch (g_arg_text[2][0] | 0x20) {
    case 'c': time = found.creation_time; break;
    case 'a': time = found.last_access_time; break;
    default: break;
    }
    std::string stamp = platform::FileTimeToLocalStamp(time);
    if (stamp.empty())
        return Failed(platform::LastSystemError());
    return Deliver(output, stamp);
}

// FileGetSize, OutputVar [, Filename, Units]
ResultCode RunFileGetSize(Line&) {
    Variable* output = g_arg_variable[0];
    std::string name = TargetOf(g_arg_text[1], output);
    if (name.empty())
        return Failed(ErrorInvalidParameter);
    // Through a handle: a folder entry's size lags behind a file that is still open for writing.
    uint64_t size = 0;
    platform::FileHandle file = platform::OpenFileHandle(
        name.c_str(), 0, platform::ShareRead | platform::ShareWrite | platform::ShareDelete,
        platform::FileDisposition::OpenExisting, platform::ScanHint::None);
    int64_t length = file == platform::NoFileHandle ? -1 : platform::FileHandleLength(file);
    platform::CloseFileHandle(file);
    if (length >= 0) {
        size = static_cast<uint64_t>(length);
    } else {
        platform::FileFindData found;
        platform::FileSearch search;
        if (!search.TryFindFirst(name.c_str(), &found))
            return Failed(platform::LastSystemError());
        size = found.size;
    }
    switch (g_arg_text[2][0] | 0x20) {
    case 'k': size /= 1024; break;
    case 'm': size /= 1048576; break;
    default: break;
    }
    if (output && output->Assign(static_cast<int64_t>(size)) != Ok)
        return Fail;
    return Succeeded();
}
