// URLDownloadToFile: a URL's content written to a file through WinINet, which is loaded when
// first needed so that a system without it loses only this command.
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "host/message_pump.h"
#include "lib/run_routines.h"

namespace {

// Fetches a URL in blocks of up to 1024 bytes and writes each to a file as it arrives.
// RunURLDownloadToFile separates optional flags from the URL and turns the outcome of Download
// into ErrorLevel. Download gets the WinINet functions from LoadWinInet, opens a session and then
// the URL, and loops over ReadBlock until the data ends or something fails. Between blocks it lets
// waiting messages run, so other work of the program can happen in the middle of a download.
constexpr DWORD DefaultFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
constexpr DWORD BlockSize = 1024;

using OpenFunction = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
using OpenUrlFunction = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
using CloseFunction = BOOL(WINAPI*)(HINTERNET);
using ReadExFunction = BOOL(WINAPI*)(HINTERNET, LPINTERNET_BUFFERSA, DWORD, DWORD_PTR);
using ReadFunction = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);

struct WinInet {
    OpenFunction open = nullptr;
    OpenUrlFunction open_url = nullptr;
    CloseFunction close = nullptr;
    ReadExFunction read_ex = nullptr;
    ReadFunction read = nullptr;
    // One missing entry point is enough to refuse the download, so the code after this test can
    // call all five pointers without checking them.
    bool IsComplete() const { return open && open_url && close && read_ex && read; }
};

// Loaded once and kept for the life of the process.
const WinInet& LoadWinInet() {
    // The lambda runs on the first call only, and its result is kept even when loading failed, so
    // a missing library is not looked for again.
    static const WinInet functions = [] {
        WinInet found;
        HMODULE library = LoadLibraryA("wininet");
        if (!library)
            return found;
        // GetProcAddress gives null for a name the library lacks; the null stays in the structure,
        // where IsComplete finds it.
        auto look_up = [library](const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); };
        found.open = reinterpret_cast<OpenFunction>(look_up("InternetOpenA"));
        found.open_url = reinterpret_cast<OpenUrlFunction>(look_up("InternetOpenUrlA"));
        found.close = reinterpret_cast<CloseFunction>(look_up("InternetCloseHandle"));
        found.read_ex = reinterpret_cast<ReadExFunction>(look_up("InternetReadFileExA"));
        found.read = reinterpret_cast<ReadFunction>(look_up("InternetReadFile"));
        return found;
    }();
    return functions;
}

// An Internet handle, closed when its owner goes.
class InternetHandle {
public:
    InternetHandle(const WinInet& inet, HINTERNET handle) : inet_(inet), handle_(handle) {}
    ~InternetHandle() {
        if (handle_)
            inet_.close(handle_);
    }
    // A copy would close the same handle a second time.
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }

private:
    const WinInet& inet_;
    HINTERNET handle_;
};

enum class ReadResult { Data, End, Failed };

// One block of the download; `length` receives its size.
ReadResult ReadBlock(const WinInet& inet, HINTERNET url, bool is_http, char* buffer, DWORD* length) {
    BOOL read;
    if (is_http) {
        INTERNET_BUFFERSA block{};
        block.dwStructSize = sizeof block;
        block.lpvBuffer = buffer;
        block.dwBufferLength = BlockSize;
        // dwBufferLength goes in as the room in the buffer and comes back as the number of bytes
        // received. IRF_NO_WAIT takes what has already arrived instead of waiting for a full
        // block, which brings the caller back to its message check sooner.
        read = inet.read_ex(url, &block, IRF_NO_WAIT, 0);
        *length = block.dwBufferLength;
    } else {
        read = inet.read(url, buffer, BlockSize, length);
    }
    if (!read)
        return ReadResult::Failed;
    // A successful read of zero bytes marks the end of the content.
    return *length ? ReadResult::Data : ReadResult::End;
}

// The download itself; true when the whole content reached the file.
bool Download(const char* url, const char* file_name, DWORD flags) {
    const WinInet& inet = LoadWinInet();
    if (!inet.IsComplete())
        return false;
    InternetHandle session(inet, inet.open("Quillstone", INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY, nullptr,
                                           nullptr, 0));
    if (!session.get())
        return false;
    // Declared after the session, so it is destroyed, and its handle closed, before the session's.
    InternetHandle connection(inet, inet.open_url(session.get(), url, nullptr, 0, flags, 0));
    if (!connection.get())
        return false;
    // "wb" empties an existing file, so the file is opened only once the URL has answered; a
    // failed connection leaves the old content alone.
    FILE* file = fopen(file_name, "wb");
    if (!file)
        return false;
    // Only the first letter is tested: "http" and "https" are read with InternetReadFileExA, other
    // schemes such as "ftp" with InternetReadFile.
    bool is_http = *url == 'h' || *url == 'H';
    char buffer[BlockSize];
    ReadResult result;
    for (;;) {
        DWORD length = 0;
        result = ReadBlock(inet, connection.get(), is_http, buffer, &length);
        if (result != ReadResult::Data)
            break;
        if (fwrite(buffer, 1, length, file) != length) {
            result = ReadResult::Failed;
            break;
        }
        // A long download must not freeze the program's windows and hotkeys.
        if (MessageIsWaiting())
            PumpMessages(-1, PumpMode::ReturnAfterMessages);
    }
    // fclose writes out what is still buffered, so a full disk may show only here. It also has to
    // come before DeleteFileA, which cannot remove the file while this handle is open.
    bool closed = fclose(file) == 0;
    // A partial file must not look like a finished download.
    if (result == ReadResult::Failed || !closed) {
        DeleteFileA(file_name);
        return false;
    }
    return true;
}

}  // namespace

// URLDownloadToFile, [*Flags ]URL, Filename
ResultCode RunURLDownloadToFile(Line&) {
    const char* url = g_arg_text[0];
    DWORD flags = DefaultFlags;
    if (*url == '*') {
        char* end = nullptr;
        // Given flags replace the defaults entirely. Base 0 accepts decimal and 0x numbers, and
        // `end` stops at the first character after the number, from where blanks are skipped to
        // reach the URL.
        flags = static_cast<DWORD>(strtoul(url + 1, &end, 0));
        url = end;
        while (*url == ' ' || *url == '\t')
            ++url;
    }
    return SetErrorLevel(Download(url, g_arg_text[1], flags) ? Outcome::Success : Outcome::Failure);
}
