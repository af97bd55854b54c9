// POSIX side of the platform layer: what the native engine build and its tests run on.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <pthread.h>
#include <unistd.h>
#include <cstdint>

namespace platform {

bool TryWriteStandardOutput(const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

int ShowMessageBox(const char* text, const char* title, unsigned style) {
    // One line per dialog, line breaks written as \n, exactly as the Wine harness reports them.
    std::string line = "DIALOG ";
    line += title ? title : "";
    line += " | ";
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            line += "\\n";
        else if (*p != '\r')
            line += *p;
    }
    line += '\n';
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
    switch (style & 0xF) {
    case MessageBoxYesNo: return AnswerYes;
    default: return AnswerOk;
    }
}

size_t RemainingStackBytes() {
    // The stack's lowest address, asked once per thread (it does not move).
    struct StackRange {
        uintptr_t low = 0, high = 0;
    };
    thread_local StackRange stack = [] {
        StackRange range;
        pthread_attr_t attributes;
        void* address = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return range;
        pthread_attr_getstack(&attributes, &address, &size);
        pthread_attr_destroy(&attributes);
        range.low = reinterpret_cast<uintptr_t>(address);
        range.high = range.low + size;
        return range;
    }();
    char here;
    auto current = reinterpret_cast<uintptr_t>(&here);
    // Outside the range (a sanitizer's side stack, say) nothing is known.
    if (current < stack.low || current >= stack.high)
        return SIZE_MAX;
    uintptr_t stack_low = stack.low;
    return current - stack_low;
}

// The engine reads the tick before every line. The coarse clock steps every few
// milliseconds, as the system tick of the Windows build does, and costs a fraction of the
// fine one's read.
uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
}

uint64_t SystemTimeAsFileTime() {
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr uint64_t EpochDifference = 11644473600ull;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<uint64_t>(now.tv_sec) + EpochDifference) * 10000000ull + now.tv_nsec / 100;
}

std::string CurrentDirectory() {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return {};
    return buffer;
}

bool TrySetCurrentDirectory(const char* path) { return chdir(path) == 0; }

bool TryGetEnvironmentVariable(const char* name, std::string* value) {
    const char* found = getenv(name);
    if (!found || !*found)
        return false;
    *value = found;
    return true;
}

bool TrySetEnvironmentVariable(const char* name, const char* value) {
    return *name && !strchr(name, '=') && setenv(name, value, 1) == 0;
}

void WriteDebugOutput(const char* text) {
    fprintf(stderr, "DEBUG %s", text);
    fflush(stderr);
}

}  // namespace platform

#include "platform/platform_posix.h"

namespace platform {

namespace {
const char* g_script_bytes = nullptr;
size_t g_script_size = 0;
}  // namespace

void SetScriptResource(const char* bytes, size_t size) {
    g_script_bytes = bytes;
    g_script_size = size;
}

bool TryFindScriptResource(ScriptResource* resource) {
    if (!g_script_bytes || g_script_size == 0)
        return false;
    resource->bytes = g_script_bytes;
    resource->size = g_script_size;
    resource->kind = 0;
    return true;
}

}  // namespace platform

// --- ANSI conversion ---

namespace platform {

namespace {

// Windows-1252 bytes 0x80-0x9F and the characters they stand for; 0 marks the five bytes the
// code page leaves undefined, which Windows maps to the C1 control of the same value.
constexpr char32_t Windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char CodePointToAnsi(char32_t code_point) {
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF))
        return static_cast<char>(code_point);
    for (int index = 0; index < 32; ++index) {
        char32_t mapped = Windows1252High[index];
        if (mapped == code_point || (mapped == 0 && code_point == 0x80u + index))
            return static_cast<char>(0x80 + index);
    }
    return '?';
}

}  // namespace

std::string Utf8ToAnsi(const char* text, size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::string result;
    result.reserve(length);
    size_t position = 0;
    while (position < length) {
        unsigned char lead = bytes[position];
        if (lead < 0x80) {
            // Scripts are mostly ASCII: copy a whole run at once.
            size_t run_end = position + 1;
            while (run_end < length && bytes[run_end] < 0x80)
                ++run_end;
            result.append(text + position, run_end - position);
            position = run_end;
            continue;
        }
        // Decode one sequence; anything malformed (a stray continuation byte, a truncated or
        // overlong sequence, a surrogate) costs one byte and yields '?'.
        int trail_count = lead >= 0xF5 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        char32_t code_point = trail_count == 3 ? lead & 0x07u : trail_count == 2 ? lead & 0x0Fu : lead & 0x1Fu;
        bool valid = trail_count > 0;
        for (int trail = 1; valid && trail <= trail_count; ++trail) {
            if (position + trail >= length || (bytes[position + trail] & 0xC0) != 0x80)
                valid = false;
            else
                code_point = (code_point << 6) | (bytes[position + trail] & 0x3Fu);
        }
        if (valid) {
            static constexpr char32_t Minimum[4] = {0, 0x80, 0x800, 0x10000};
            if (code_point < Minimum[trail_count] || code_point > 0x10FFFF ||
                (code_point >= 0xD800 && code_point <= 0xDFFF))
                valid = false;
        }
        if (!valid) {
            result += '?';
            ++position;
            continue;
        }
        result += CodePointToAnsi(code_point);
        position += static_cast<size_t>(trail_count) + 1;
    }
    return result;
}

std::string WideToAnsi(const char16_t* text, size_t length) {
    std::string result;
    result.reserve(length);
    for (size_t position = 0; position < length; ++position) {
        char16_t unit = text[position];
        if (unit >= 0xD800 && unit <= 0xDBFF && position + 1 < length && text[position + 1] >= 0xDC00 &&
            text[position + 1] <= 0xDFFF) {
            ++position;  // a character beyond the basic plane: never in an ANSI code page
            result += '?';
            continue;
        }
        result += unit >= 0xD800 && unit <= 0xDFFF ? '?' : CodePointToAnsi(unit);
    }
    return result;
}

}  // namespace platform

namespace platform {

int CompareTextLocaleIgnoringCase(const char* left, const char* right) {
    for (;; ++left, ++right) {
        int a = *left >= 'A' && *left <= 'Z' ? *left + ('a' - 'A') : static_cast<unsigned char>(*left);
        int b = *right >= 'A' && *right <= 'Z' ? *right + ('a' - 'A') : static_cast<unsigned char>(*right);
        if (a != b || a == 0)
            return a - b;
    }
}

}  // namespace platform
