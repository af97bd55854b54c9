// The embedded script reader: finds the script text the executable carries, decodes it to the
// ANSI code page and turns physical lines into logical lines (comments, comment blocks,
// continuation lines and sections), each handed on with the number of its first line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "exec/result_code.h"

// A physical line is read into a buffer of this many characters plus a terminating zero;
// a logical line never grows beyond it either.
constexpr size_t LineBufferLength = 16384;

// Decodes the resource bytes: UTF-8 unless they begin with FF FE (UTF-16 little-endian); a
// byte-order mark (FF FE or EF BB BF) is skipped. The text ends at the first NUL (the resource
// carries one at its end). Every CR LF and lone CR becomes one LF, and the text is converted
// to the system ANSI code page.
std::string DecodeScriptText(const char* bytes, size_t size);

// The decoded text, read line by line.
class ScriptTextStream {
public:
    explicit ScriptTextStream(std::string text) : text_(std::move(text)) {}
    // Copies characters of the current line up to and including its LF, but at most
    // `capacity` of them (the LF counts); the rest of a longer line stays for the next call.
    // Returns the number copied, 0 at the end of the text. Does not terminate the buffer.
    size_t Read(char* buffer, size_t capacity);

private:
    std::string text_;
    size_t position_ = 0;
};

// Where ReadPhysicalLine stands: outside a continuation section, inside one, or inside one
// whose options allow comments.
enum SectionMode : int {
    OutsideSection = 0,
    InsideSection = 1,
    InsideSectionWithComments = 2,
};

enum PhysicalLineResult : int {
    EndOfText = -1,
    SectionCommentLine = -2,  // a comment line inside a section that allows comments
};

// Reads one physical line into `buffer` (LineBufferLength + 1 characters) and returns its
// length (0 for a line that became empty) or a PhysicalLineResult. Outside a section the line
// is trimmed and comments removed; inside one it is returned as read unless it ends the section.
int ReadPhysicalLine(ScriptTextStream& stream, char* buffer, SectionMode mode);

// Receives each logical line (modifiable in place) with the number of its first physical
// line; returns Fail after reporting a load error, which ends reading.
using LineHandler = std::function<ResultCode(char* line, size_t length, uint32_t line_number)>;

// Locates, decodes and reads the whole script, handing each logical line to ClassifyLine and
// finishing any pending definition at the end. Returns false when an error has been reported
// (the load fails). Physical lines are numbered from 0, the resource's compiler comment line.
[[nodiscard]] bool ReadEmbeddedScript(const char* file_spec);
// The same with another receiver of the logical lines.
[[nodiscard]] bool ReadEmbeddedScript(const char* file_spec, const LineHandler& handler);
