// Installing the file commands, and the file built-in functions' rows of the function table.
#include "exec/command_dispatch.h"
#include "lib/builtin_function_table.h"
#include "lib/file_commands.h"
#include "lib/file_object.h"
#include "lib/file_routines.h"
#include "loader/command_table.h"

void RegisterFileRoutines() {
    static const struct {
        ActionType action;
        CommandRoutine routine;
    } Commands[] = {
        {ActionFileAppend, RunFileAppend},
        {ActionFileRead, RunFileRead},
        {ActionFileReadLine, RunFileReadLine},
        {ActionFileEncoding, RunFileEncoding},
        {ActionFileDelete, RunFileDelete},
        {ActionFileRecycle, RunFileRecycle},
        {ActionFileRecycleEmpty, RunFileRecycleEmpty},
        {ActionFileInstall, RunFileInstall},
        {ActionFileCopy, RunFileCopy},
        {ActionFileMove, RunFileMove},
        {ActionFileCopyDir, RunFileCopyDir},
        {ActionFileMoveDir, RunFileMoveDir},
        {ActionFileCreateDir, RunFileCreateDir},
        {ActionFileRemoveDir, RunFileRemoveDir},
        {ActionFileGetAttrib, RunFileGetAttrib},
        {ActionFileSetAttrib, RunFileSetAttrib},
        {ActionFileGetTime, RunFileGetTime},
        {ActionFileSetTime, RunFileSetTime},
        {ActionFileGetSize, RunFileGetSize},
        {ActionFileGetVersion, RunFileGetVersion},
        {ActionFileGetShortcut, RunFileGetShortcut},
        {ActionFileCreateShortcut, RunFileCreateShortcut},
        {ActionSplitPath, RunSplitPath},
        {ActionSetWorkingDir, RunSetWorkingDir},
        {ActionDriveSpaceFree, RunDriveSpaceFree},
    };
    for (const auto& row : Commands)
        SetCommandRoutine(row.action, row.routine);
}

namespace {

constexpr BuiltInFunctionRow FileFunctionRows[] = {
    {"FileExist", 1, 1, FileExistFunction},
    {"FileOpen", 2, 3, FileOpenFunction},
};

}  // namespace

const BuiltInFunctionTable FileFunctionTable = FileFunctionRows;
