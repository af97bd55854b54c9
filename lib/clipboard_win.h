// The clipboard state's operations, for the clipboard's variables, commands and events. Only
// the main thread calls them. Each failure is reported as a run-time error before it returns.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// Opens the clipboard for the main window, retrying under #ClipboardTimeout with the message
// loop running (no pseudo-thread may start meanwhile). True at once when it is already open.
[[nodiscard]] bool OpenClipboardRetry();
// Unlocks what a read left locked and closes the clipboard; done after every line and at each
// pass of the message loop, so that the clipboard is never kept open across lines.
void CloseClipboardState();
// A line reads the clipboard several times (measure, copy, again for each reference): its read
// error is shown once, until this is called before the next line, and ends the thread.
void AllowReadErrorReport();
// Both of the above: what the host has done before every line and at each pass of its loop.
void CloseClipboardBeforeLine();
// "Can't open clipboard for reading.", once per line as above.
void ReportClipboardReadError();
// Whether a read error was reported since the last call (or the line's start); clears it, so
// the reader ends its thread once.
bool TakeReadFailure();
// The data of `format` (null for the formats never read), retried like the opening except
// for file lists.
HGLOBAL GetClipboardDataRetry(UINT format);
// Without a buffer: opens the clipboard and measures its text (a file list as its names
// joined by CR LF), leaving it open. With a buffer, after such a call: copies. -1 after an
// error.
long long ReadClipboardText(char* buffer);
// A writable block of `size` bytes that will become clipboard data; null for size 0 or after
// an error. A pending block is returned as it is.
char* PrepareClipboardWrite(size_t size);
// Hands the pending block (if any) to the clipboard as `format`; an empty text leaves the
// clipboard empty.
bool CommitClipboardWrite(UINT format);
bool ClipboardWritePending();
// Puts `text` on the clipboard (length -1: up to its terminator); false while a write is
// pending or after an error.
bool SetClipboardText(const char* text, size_t length);
// The clipboard in its saved form (records of format, size and data, ended by format 0);
// empty when the clipboard holds nothing that is kept.
bool SaveClipboardAll(std::string* data);
// Puts saved data back, replacing the clipboard's contents.
bool RestoreClipboardAll(const char* data, size_t length);
