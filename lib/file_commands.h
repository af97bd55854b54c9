// The whole-file commands of the text-file area: FileAppend, with its encodings and the
// output file of a file-reading loop.
#pragma once

#include "exec/result_code.h"

struct Line;

// FileAppend [, Text, Filename, Encoding]: "*" writes to standard output; a leading "*"
// before a name writes without end-of-line translation; an empty name inside a file-reading
// loop appends to the loop's output file. ErrorLevel and A_LastError tell the outcome (a
// failure is raised instead inside Try).
[[nodiscard]] ResultCode RunFileAppend(Line& line);
