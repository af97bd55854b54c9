// Win32 side of the platform layer.
#include "platform/platform.h"

#include <windows.h>

#include <utility>

#include "platform/dialog_owner_win.h"

namespace platform {

bool TryWriteStandardOutput(const char* data, size_t length) {
    // Raw WriteFile: the C run-time's text mode would turn every LF into CR LF.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);  // a program started without standard output
        return false;
    }
    while (length > 0) {
        DWORD chunk = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(output, data, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

int ShowMessageBox(const char* text, const char* title, unsigned style) {
    return MessageBoxA(DialogOwnerWindow(), text, title, style);
}

uint32_t TickCount() { return GetTickCount(); }

size_t RemainingStackBytes() {
    // The stack is one reservation: its allocation base is the lowest address it can reach
    // (the guard pages sit just above it). Asked once per thread.
    thread_local uintptr_t stack_low = [] {
        MEMORY_BASIC_INFORMATION region{};
        // Any address inside the stack names the reservation; the function's own code
        // address would not, so ask about the region this frame lives in.
        volatile char probe = 0;
        if (!VirtualQuery(const_cast<char*>(&probe), &region, sizeof region))
            return uintptr_t{0};
        return reinterpret_cast<uintptr_t>(region.AllocationBase);
    }();
    char here;
    auto current = reinterpret_cast<uintptr_t>(&here);
    if (stack_low == 0 || current < stack_low)
        return SIZE_MAX;
    return current - stack_low;
}

uint64_t SystemTimeAsFileTime() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

std::string CurrentDirectory() {
    char buffer[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer)
        return {};
    return std::string(buffer, length);
}

bool TrySetCurrentDirectory(const char* path) { return SetCurrentDirectoryA(path) != 0; }

bool TryGetEnvironmentVariable(const char* name, std::string* value) {
    // The first call measures (the size includes the terminator); the value may change
    // between the calls, so the second result is checked again.
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size <= 1)
        return false;
    std::string buffer(size, '\0');
    DWORD length = GetEnvironmentVariableA(name, buffer.data(), size);
    if (length == 0 || length >= size)
        return false;
    buffer.resize(length);
    *value = std::move(buffer);
    return true;
}

bool TrySetEnvironmentVariable(const char* name, const char* value) { return SetEnvironmentVariableA(name, value) != 0; }

void WriteDebugOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace platform

namespace platform {

namespace {
HWND g_dialog_owner = nullptr;
}

HWND DialogOwnerWindow() { return g_dialog_owner; }
void SetDialogOwnerWindow(HWND owner) { g_dialog_owner = owner; }

}  // namespace platform

namespace platform {

bool TryFindScriptResource(ScriptResource* resource) {
    static const char* const ResourceNames[] = {">QUILLSTONE SCRIPT<", ">QLS WITH ICON<"};
    for (int kind = 0; kind < 2; ++kind) {
        HRSRC found = FindResourceA(nullptr, ResourceNames[kind], MAKEINTRESOURCEA(10) /* RT_RCDATA */);
        if (!found)
            continue;
        DWORD size = SizeofResource(nullptr, found);
        HGLOBAL loaded = size ? LoadResource(nullptr, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes)
            return false;
        resource->bytes = static_cast<const char*>(bytes);
        resource->size = size;
        resource->kind = kind;
        return true;
    }
    return false;
}

}  // namespace platform

namespace platform {

namespace {

std::string WideBufferToAnsi(const wchar_t* text, int length) {
    if (length <= 0)
        return {};
    // Default character and best-fit mapping are the system's own: what lacks a byte in the
    // ANSI code page comes out as '?' or its nearest look-alike.
    int needed = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string result(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, result.data(), needed, nullptr, nullptr);
    return result;
}

}  // namespace

std::string Utf8ToAnsi(const char* text, size_t length) {
    if (length == 0 || length > 0x7FFFFFFF)
        return {};
    int source_length = static_cast<int>(length);
    int wide_length = MultiByteToWideChar(CP_UTF8, 0, text, source_length, nullptr, 0);
    if (wide_length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, source_length, wide.data(), wide_length);
    return WideBufferToAnsi(wide.data(), wide_length);
}

std::string WideToAnsi(const char16_t* text, size_t length) {
    if (length > 0x7FFFFFFF)
        return {};
    // wchar_t is a UTF-16 code unit on Windows, so the buffer is used as it is.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return WideBufferToAnsi(reinterpret_cast<const wchar_t*>(text), static_cast<int>(length));
}

}  // namespace platform

namespace platform {

int CompareTextLocaleIgnoringCase(const char* left, const char* right) { return lstrcmpiA(left, right); }

}  // namespace platform
