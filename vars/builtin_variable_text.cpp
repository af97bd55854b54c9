// The texts into which built-in variables turn settings and system facts.
#include "vars/builtin_variable_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Turns numeric and textual settings into the words a script reads. The functions keep no state
// and work only from their arguments; the constants here serve FileEncodingName, which splits an
// encoding into a code page and a flag.
constexpr uint32_t Utf8CodePage = 65001;
constexpr uint32_t Utf16CodePage = 1200;
// The top bit, which is carried beside the code page and must be masked off before comparing.
constexpr uint32_t NoByteOrderMark = 0x80000000;

}  // namespace

std::string IntegerInFormat(uint64_t value, char letter) {
    char text[32];
    if (letter == 'H')
        snprintf(text, sizeof text, "0x%" PRIX64, value);
    else if (letter == 'h')
        snprintf(text, sizeof text, "0x%" PRIx64, value);
    else
        snprintf(text, sizeof text, "%" PRIu64, value);
    return text;
}

// Each end is stripped only if present, so "%0.6f" gives "0.6" and an empty format stays empty.
std::string FloatFormatSetting(const char* format) {
    std::string setting = format;
    if (!setting.empty() && setting.front() == '%')
        setting.erase(0, 1);
    if (!setting.empty() && setting.back() == 'f')
        setting.pop_back();
    return setting;
}

std::string FileEncodingName(uint32_t encoding) {
    if (encoding == 0)
        return "";
    const char* raw = (encoding & NoByteOrderMark) ? "-RAW" : "";
    // For example, 0x80000000 combined with 65001 leaves 65001 here and ends as "UTF-8-RAW".
    uint32_t code_page = encoding & ~NoByteOrderMark;
    if (code_page == Utf8CodePage)
        return std::string("UTF-8") + raw;
    if (code_page == Utf16CodePage)
        return std::string("UTF-16") + raw;
    return "CP" + std::to_string(code_page);
}

const char* OsVersionName(uint32_t major, uint32_t minor) {
    if (major == 5 && minor == 1)
        return "WIN_XP";
    if (major == 6)
        return minor == 0 ? "WIN_VISTA" : "WIN_7";
    if (major == 5 && minor == 2)
        return "WIN_2003";
    if (major == 5 && minor == 0)
        return "WIN_2000";
    return "WIN_NT4";
}

std::string WithoutTrailingSeparator(std::string path) {
    if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}
