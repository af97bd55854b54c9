// The file and folder commands: reading and writing whole files (FileRead, FileReadLine,
// FileAppend, FileEncoding), testing, creating, copying, moving, deleting and describing files
// and folders, splitting paths, the working directory and drive space.
#pragma once

#include <cstddef>
#include <string>

#include "exec/result_code.h"
#include "lib/builtin_function_table.h"
#include "lib/text_stream.h"

struct Line;

// Installs every file command.
void RegisterFileRoutines();
// The file built-in functions: FileExist and FileOpen.
extern const BuiltInFunctionTable FileFunctionTable;

// FileAppend [, Text, Filename, Encoding]: "*" writes to standard output; a leading "*"
// before a name writes without end-of-line translation; an empty name inside a file-reading
// loop appends to the loop's output file. ErrorLevel and A_LastError tell the outcome (a
// failure is raised instead inside Try).
[[nodiscard]] ResultCode RunFileAppend(Line& line);

// --- The file-reading loop's output file ---

// The stream of the innermost file-reading loop's output file, opened by the first FileAppend
// without a file name and closed by the loop; null outside every such loop.
struct ReadLoopStream {
    std::string file_name;  // as the loop names it; empty when it names none
    TextFile stream;
};
ReadLoopStream* InnermostReadLoopStream();

// --- Seam for the clipboard ---

