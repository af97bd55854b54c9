// The program's one clipboard state: opening with retries under #ClipboardTimeout, reading text
// and file lists, writing text at once or through a write block filled in place, and the saved
// form of ClipboardAll with its save and restore.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "exec/host_interface.h"
#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "lib/clipboard_win.h"
#include "loader/directives.h"
#include "loader/script_model.h"

namespace {

struct ClipboardState {
    HGLOBAL read_handle = nullptr;
    char* read_pointer = nullptr;  // the locked read handle
    size_t read_length = 0;
    bool read_is_file_list = false;
    HGLOBAL write_handle = nullptr;
    char* write_pointer = nullptr;  // non-null: a write is pending
    size_t write_capacity = 0;
    bool open = false;
    // While set, the close that the message loop makes at each pass is held off: a retry that
    // waits in the loop keeps the clipboard it has open.
    bool busy = false;
};
ClipboardState g_clipboard;
bool g_read_error_reported = false;
bool g_read_failure_pending = false;

// The clipboard's errors end the thread but have never said so.
void ReportReadError(Message message) {
    if (!g_read_error_reported)
        ReportError(g_script.current_line, message, Severity::Error);
    g_read_error_reported = true;
    g_read_failure_pending = true;
}

ResultCode Report(Message message) { return ReportError(g_script.current_line, message, Severity::Error); }

// One short pass of the message loop in which no pseudo-thread may start, so that no script
// code finds the clipboard half-used.
void WaitOnceWithoutInterruption() {
    bool was_allowed = g_interruption_allowed;
    bool was_busy = g_clipboard.busy;
    g_interruption_allowed = false;
    g_clipboard.busy = true;
    g_host.pump_messages(SleepUnspecified, PumpMode::ReturnAfterMessages);
    g_clipboard.busy = was_busy;
    g_interruption_allowed = was_allowed;
}

// Whether a failed attempt begun at `start` may be tried again under #ClipboardTimeout.
bool MayRetry(DWORD start) {
    int timeout = g_load_settings.clipboard_timeout;
    if (timeout == 0)
        return false;
    if (timeout < 0)
        return true;
    DWORD elapsed = GetTickCount() - start;
    return elapsed + 6 <= static_cast<DWORD>(timeout);
}

void UnlockRead() {
    if (g_clipboard.read_pointer && g_clipboard.read_handle)
        GlobalUnlock(g_clipboard.read_handle);
    g_clipboard.read_pointer = nullptr;
}

void FreeWriteBlock() {
    if (g_clipboard.write_handle) {
        if (g_clipboard.write_pointer)
            GlobalUnlock(g_clipboard.write_handle);
        GlobalFree(g_clipboard.write_handle);
    }
    g_clipboard.write_handle = nullptr;
    g_clipboard.write_pointer = nullptr;
    g_clipboard.write_capacity = 0;
}

// Registered formats that name an embedding's source are never read: asking for them makes
// some owners start a server.
bool IsNeverReadFormat(UINT format) {
    if (format < 0xC000 || format > 0xFFFF)
        return false;
    char name[260];
    if (!GetClipboardFormatNameA(format, name, sizeof name))
        return false;
    if (_strnicmp(name, "Link Source", 11) == 0)
        return true;
    for (const char* listed : {"ObjectLink", "OwnerLink", "Native", "Embed Source"})
        if (_stricmp(name, listed) == 0)
            return true;
    return false;
}

// The formats a saved clipboard keeps: handles that are not memory blocks are skipped, and of
// formats the system synthesises from each other only the first one met is kept.
struct FormatChooser {
    bool text_seen = false;
    UINT dib_seen = 0;

    bool Keep(UINT format) {
        switch (format) {
        case CF_BITMAP:
        case CF_ENHMETAFILE:
        case CF_DSPENHMETAFILE: return false;
        case CF_TEXT:
        case CF_OEMTEXT:
        case CF_UNICODETEXT:
            if (text_seen)
                return false;
            text_seen = true;
            return true;
        case CF_DIB:
        case CF_DIBV5:
            if (dib_seen && dib_seen != format)
                return false;
            dib_seen = format;
            return true;
        default: return true;
        }
    }
};

void PutU32(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }

}  // namespace

void AllowReadErrorReport() {
    g_read_error_reported = false;
    g_read_failure_pending = false;
}

bool TakeReadFailure() {
    bool pending = g_read_failure_pending;
    g_read_failure_pending = false;
    return pending;
}

void ReportClipboardReadError() { ReportReadError(Message::CantOpenClipboardForReading); }

bool OpenClipboardRetry() {
    if (g_clipboard.open)
        return true;
    DWORD start = GetTickCount();
    HWND owner = g_host.main_window ? static_cast<HWND>(g_host.main_window()) : nullptr;
    while (!OpenClipboard(owner)) {
        if (!MayRetry(start))
            return false;
        WaitOnceWithoutInterruption();
    }
    g_clipboard.open = true;
    return true;
}

void CloseClipboardBeforeLine() {
    AllowReadErrorReport();
    CloseClipboardState();
}

void CloseClipboardState() {
    if (g_clipboard.busy)
        return;
    UnlockRead();
    if (g_clipboard.open) {
        CloseClipboard();
        g_clipboard.open = false;
    }
    g_clipboard.read_handle = nullptr;
}

HGLOBAL GetClipboardDataRetry(UINT format) {
    if (IsNeverReadFormat(format))
        return nullptr;
    DWORD start = GetTickCount();
    for (;;) {
        if (HANDLE data = GetClipboardData(format))
            return data;
        if (format == CF_HDROP || !MayRetry(start))
            return nullptr;
        WaitOnceWithoutInterruption();
    }
}

long long ReadClipboardText(char* buffer) {
    if (buffer)
        *buffer = '\0';
    bool file_list_available = IsClipboardFormatAvailable(CF_HDROP);
    if (!file_list_available && !IsClipboardFormatAvailable(CF_TEXT))
        return 0;
    if (!g_clipboard.open) {
        if (buffer)
            return 0;  // a measuring call comes first
        if (!OpenClipboardRetry()) {
            CloseClipboardState();
            ReportReadError(Message::CantOpenClipboardForReading);
            return -1;
        }
        g_clipboard.read_is_file_list = file_list_available;
        g_clipboard.read_handle = GetClipboardDataRetry(file_list_available ? CF_HDROP : CF_TEXT);
        if (!g_clipboard.read_handle) {
            CloseClipboardState();
            return 0;
        }
        g_clipboard.read_pointer = static_cast<char*>(GlobalLock(g_clipboard.read_handle));
        if (!g_clipboard.read_pointer) {
            CloseClipboardState();
            ReportReadError(Message::GlobalLockFailed);
            return -1;
        }
        if (g_clipboard.read_is_file_list) {
            HDROP drop = static_cast<HDROP>(g_clipboard.read_handle);
            UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            size_t length = 0;
            for (UINT i = 0; i < count; ++i)
                length += DragQueryFileA(drop, i, nullptr, 0) + (i ? 2 : 0);
            g_clipboard.read_length = length;
        } else {
            g_clipboard.read_length = strlen(g_clipboard.read_pointer);
        }
        return static_cast<long long>(g_clipboard.read_length);
    }
    if (!buffer)
        return static_cast<long long>(g_clipboard.read_length);
    if (!g_clipboard.read_pointer)
        return 0;
    if (g_clipboard.read_is_file_list) {
        HDROP drop = static_cast<HDROP>(g_clipboard.read_handle);
        UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        char* out = buffer;
        char* end = buffer + g_clipboard.read_length;
        for (UINT i = 0; i < count; ++i) {
            char name[1000];
            UINT length = DragQueryFileA(drop, i, name, sizeof name);
            if (i) {
                if (out + 2 > end)
                    break;
                *out++ = '\r';
                *out++ = '\n';
            }
            if (out + length > end)
                length = static_cast<UINT>(end - out);
            memcpy(out, name, length);
            out += length;
        }
        *out = '\0';
        return out - buffer;
    }
    memcpy(buffer, g_clipboard.read_pointer, g_clipboard.read_length);
    buffer[g_clipboard.read_length] = '\0';
    return static_cast<long long>(g_clipboard.read_length);
}

char* PrepareClipboardWrite(size_t size) {
    if (size == 0)
        return nullptr;
    if (g_clipboard.write_pointer)
        return g_clipboard.write_pointer;
    g_clipboard.write_handle = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!g_clipboard.write_handle) {
        Report(Message::GlobalAllocFailed);
        return nullptr;
    }
    g_clipboard.write_pointer = static_cast<char*>(GlobalLock(g_clipboard.write_handle));
    if (!g_clipboard.write_pointer) {
        FreeWriteBlock();
        Report(Message::GlobalLockFailed);
        return nullptr;
    }
    *g_clipboard.write_pointer = '\0';
    g_clipboard.write_capacity = size;
    return g_clipboard.write_pointer;
}

bool CommitClipboardWrite(UINT format) {
    if (!OpenClipboardRetry()) {
        CloseClipboardState();
        FreeWriteBlock();
        Report(Message::CantOpenClipboardForWriting);
        return false;
    }
    UnlockRead();
    g_clipboard.read_handle = nullptr;
    if (!EmptyClipboard()) {
        CloseClipboardState();
        FreeWriteBlock();
        Report(Message::EmptyClipboardFailed);
        return false;
    }
    if (g_clipboard.write_handle) {
        const char* text = g_clipboard.write_pointer;
        bool empty = format == CF_UNICODETEXT ? g_clipboard.write_capacity < 2 || (text[0] == '\0' && text[1] == '\0')
                                              : text[0] == '\0';
        if (g_clipboard.write_pointer)
            GlobalUnlock(g_clipboard.write_handle);
        g_clipboard.write_pointer = nullptr;
        if (empty) {
            FreeWriteBlock();
        } else if (!SetClipboardData(format, g_clipboard.write_handle)) {
            CloseClipboardState();
            FreeWriteBlock();
            Report(Message::SetClipboardDataFailed);
            return false;
        } else {
            g_clipboard.write_handle = nullptr;  // the system owns it now
            g_clipboard.write_capacity = 0;
        }
    }
    CloseClipboardState();
    return true;
}

bool ClipboardWritePending() { return g_clipboard.write_pointer != nullptr; }

bool SetClipboardText(const char* text, size_t length) {
    if (g_clipboard.write_pointer)
        return false;
    if (length == static_cast<size_t>(-1))
        length = strlen(text);
    if (length) {
        char* block = PrepareClipboardWrite(length + 1);
        if (!block)
            return false;
        memcpy(block, text, length);
        block[length] = '\0';
    }
    return CommitClipboardWrite(CF_TEXT);
}

bool SaveClipboardAll(std::string* data) {
    data->clear();
    if (!OpenClipboardRetry()) {
        CloseClipboardState();
        ReportReadError(Message::CantOpenClipboardForReading);
        return false;
    }
    // Two passes, as the size is reserved before any data is copied: the second never writes
    // more than the first measured, since the clipboard may change in between.
    size_t total = 4;
    {
        FormatChooser chooser;
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
            if (!chooser.Keep(format))
                continue;
            if (HGLOBAL handle = GetClipboardDataRetry(format))
                total += GlobalSize(handle) + 8;
        }
    }
    if (total == 4) {
        CloseClipboardState();
        return true;
    }
    data->reserve(total);
    FormatChooser chooser;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        if (!chooser.Keep(format))
            continue;
        HGLOBAL handle = GetClipboardDataRetry(format);
        if (!handle)
            continue;
        size_t size = GlobalSize(handle);
        const char* bytes = nullptr;
        if (size) {
            bytes = static_cast<const char*>(GlobalLock(handle));
            if (!bytes)
                continue;
        }
        if (data->size() + 8 + size + 4 <= total) {
            PutU32(*data, format);
            PutU32(*data, static_cast<uint32_t>(size));
            data->append(bytes ? bytes : "", size);
        }
        if (bytes)
            GlobalUnlock(handle);
    }
    CloseClipboardState();
    PutU32(*data, 0);
    return true;
}

bool RestoreClipboardAll(const char* data, size_t length) {
    if (!OpenClipboardRetry()) {
        CloseClipboardState();
        Report(Message::CantOpenClipboardForWriting);
        return false;
    }
    UnlockRead();
    EmptyClipboard();
    size_t position = 0;
    while (position + 4 <= length) {
        uint32_t format;
        memcpy(&format, data + position, 4);
        if (format == 0 || position + 8 > length)
            break;
        uint32_t size;
        memcpy(&size, data + position + 4, 4);
        if (size > length - position - 8)
            break;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!block) {
            CloseClipboardState();
            Report(Message::OutOfMemory);
            return false;
        }
        if (size) {
            void* target = GlobalLock(block);
            if (!target) {
                GlobalFree(block);
                CloseClipboardState();
                Report(Message::GlobalLockFailed);
                return false;
            }
            memcpy(target, data + position + 8, size);
            GlobalUnlock(block);
        }
        if (!SetClipboardData(format, block))
            GlobalFree(block);
        position += 8 + size;
    }
    CloseClipboardState();
    return true;
}
