// Win32 side of code-page conversion: GetACP, GetCPInfo, MultiByteToWideChar and
// WideCharToMultiByte.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

namespace {

// These code pages take no flags and no default character (the calls fail otherwise).
bool TakesNoFlags(uint32_t code_page) {
    return code_page == 42 || (code_page >= 50220 && code_page <= 50229) || code_page == 52936 ||
           code_page == 54936 || (code_page >= 57002 && code_page <= 57011) || code_page == 65000 ||
           code_page == 65001;
}

// The Win32 calls take int lengths, where -1 means null-terminated input. Capping the size keeps a
// huge value from turning negative in the cast.
int Clamp(size_t size) { return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size); }

}  // namespace

uint32_t AnsiCodePage() { return GetACP(); }

bool TryGetCodePageInfo(uint32_t code_page, CodePageInfo* info) {
    *info = CodePageInfo{};
    CPINFO system_info;
    if (!GetCPInfo(code_page, &system_info))
        return false;
    info->max_char_size = system_info.MaxCharSize;
    // The ten bytes are five pairs, each the first and last lead byte of a range; unused pairs are
    // zero.
    for (int i = 0; i < 10; ++i)
        info->lead_byte_ranges[i] = system_info.LeadByte[i];
    return true;
}

size_t MultiByteToWide(uint32_t code_page, const char* bytes, size_t length, char16_t* out, size_t capacity,
                       InvalidCharacters invalid) {
    // A capacity of 0 would make the system call return the size needed instead of converting, so
    // it is answered here and the result stays a count of units written.
    if (length == 0 || capacity == 0)
        return 0;
    DWORD flags = invalid == InvalidCharacters::Fail && code_page != 42 && !(code_page >= 50220 && code_page <= 57011)
                      ? MB_ERR_INVALID_CHARS
                      : 0;
    int count = MultiByteToWideChar(code_page, flags, bytes, Clamp(length), reinterpret_cast<wchar_t*>(out),
                                    Clamp(capacity));
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t WideToMultiByte(uint32_t code_page, const char16_t* units, size_t length, char* out, size_t capacity) {
    if (length == 0 || capacity == 0)
        return 0;
    // Where flags are allowed, a character without an exact equivalent becomes a question mark
    // rather than a similar-looking letter. The other code pages must get zero flags and a null
    // default character.
    bool plain = TakesNoFlags(code_page);
    int count = WideCharToMultiByte(code_page, plain ? 0 : WC_NO_BEST_FIT_CHARS,
                                    reinterpret_cast<const wchar_t*>(units), Clamp(length), out, Clamp(capacity),
                                    plain ? nullptr : "?", nullptr);
    return count > 0 ? static_cast<size_t>(count) : 0;
}

}  // namespace platform
