// The routines of the file commands and functions, installed by RegisterFileRoutines. Each
// reads the line's expanded arguments.
#pragma once

#include <cstdint>

#include "exec/result_code.h"

struct EvalToken;
struct Line;

ResultCode RunFileRead(Line& line);
ResultCode RunFileReadLine(Line& line);
ResultCode RunFileEncoding(Line& line);

ResultCode RunFileCreateDir(Line& line);
ResultCode RunFileRemoveDir(Line& line);
ResultCode RunFileCopyDir(Line& line);
ResultCode RunFileMoveDir(Line& line);

ResultCode RunFileDelete(Line& line);
ResultCode RunFileCopy(Line& line);
ResultCode RunFileMove(Line& line);
ResultCode RunFileSetAttrib(Line& line);
ResultCode RunFileSetTime(Line& line);

ResultCode RunFileGetAttrib(Line& line);
ResultCode RunFileGetTime(Line& line);
ResultCode RunFileGetSize(Line& line);

ResultCode RunSplitPath(Line& line);
ResultCode RunSetWorkingDir(Line& line);
ResultCode RunDriveSpaceFree(Line& line);

// The commands that need the shell or the program's resources: real on Windows, refused
// natively with "This command requires Windows.".
ResultCode RunFileRecycle(Line& line);
ResultCode RunFileRecycleEmpty(Line& line);
ResultCode RunFileGetVersion(Line& line);
ResultCode RunFileGetShortcut(Line& line);
ResultCode RunFileCreateShortcut(Line& line);
ResultCode RunFileInstall(Line& line);

// FileExist(FilePattern): the attribute letters of the first match, or empty.
void FileExistFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);

// The attribute letters of `attributes` in their fixed order ("RASHNDOCT"); `letters` needs
// room for 10 bytes.
void AttributeLetters(uint32_t attributes, char* letters);
