// The engine's one door to the operating system: output, dialogs, clocks and the current
// directory. Each function has a Win32 body (platform_win.cpp) and a POSIX body
// (platform_posix.cpp); the build picks one, so no engine file ever includes <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Message-box styles and answers. The values are Win32's own so the Win32 side passes them
// through unchanged; the POSIX side only needs to know which button is the default.
enum MessageBoxStyle : unsigned {
    MessageBoxOk = 0x0,
    MessageBoxOkCancel = 0x1,
    MessageBoxYesNo = 0x4,
    MessageBoxIconError = 0x10,
    MessageBoxSetForeground = 0x10000,
};
enum MessageBoxAnswer : int {
    AnswerFailed = 0,  // the box could not be shown at all
    AnswerOk = 1,
    AnswerCancel = 2,
    AnswerYes = 6,
    AnswerNo = 7,
};

// Writes raw bytes to standard output, unbuffered and untranslated (no CR LF rewriting).
void WriteStandardOutput(const char* data, size_t length);
inline void WriteStandardOutput(const std::string& text) { WriteStandardOutput(text.data(), text.size()); }

// Shows a modal message box owned by the program's dialog owner and returns the answer.
// The POSIX side has no display: it writes "DIALOG <title> | <text>" to standard error and
// returns the default button's answer, the same contract the Wine test harness gives.
int ShowMessageBox(const char* text, const char* title, unsigned style);

// Milliseconds since an arbitrary start; wraps like the system tick count does.
uint32_t TickCount();
// The current time as 100-nanosecond intervals since 1601-01-01 UTC.
uint64_t SystemTimeAsFileTime();

// The process's current directory in the system ANSI code page, empty when it cannot be read.
std::string CurrentDirectory();
[[nodiscard]] bool TrySetCurrentDirectory(const char* path);

// The value of the environment variable `name` (its name matched as the system matches it).
// False when there is no such variable or its value is empty.
[[nodiscard]] bool TryGetEnvironmentVariable(const char* name, std::string* value);

// Hands text to an attached debugger (OutputDebugString). Natively, with no debugger to
// listen, it goes to standard error as "DEBUG <text>".
void WriteDebugOutput(const char* text);

// Code-page conversion to the system ANSI code page, in which every string of the interpreter
// is held. A character the code page lacks becomes '?', as does an invalid UTF-8 sequence.
// Natively the ANSI code page is taken to be Windows-1252.
std::string Utf8ToAnsi(const char* text, size_t length);
std::string WideToAnsi(const char16_t* text, size_t length);  // UTF-16 code units

// The script text the executable carries: the RT_RCDATA resource ">QUILLSTONE SCRIPT<", or
// ">QLS WITH ICON<" when that is absent (kind 0 or 1). The bytes stay valid until exit.
struct ScriptResource {
    const char* bytes = nullptr;
    size_t size = 0;
    int kind = 0;
};
// False when neither resource exists or it is empty or cannot be loaded.
[[nodiscard]] bool TryFindScriptResource(ScriptResource* resource);

}  // namespace platform
