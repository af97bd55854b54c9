// The texts into which built-in variables turn settings and system facts: integers in the
// SetFormat letter, the float format, the file-encoding name and the system-version word.
#pragma once

#include <cstdint>
#include <string>

// `value` as SetFormat Integer `letter` shows it: decimal for 'D', "0x" and upper-case digits
// for 'H', "0x" and lower-case digits for 'h'.
std::string IntegerInFormat(uint64_t value, char letter);
// The float format as A_FormatFloat shows it: without its leading "%" and trailing "f".
std::string FloatFormatSetting(const char* format);
// An encoding value as A_FileEncoding shows it: empty for the default (0), "UTF-8",
// "UTF-16", their "-RAW" forms, or "CP" and the code page.
std::string FileEncodingName(uint32_t encoding);
// A_OSVersion's word for a system version.
const char* OsVersionName(uint32_t major, uint32_t minor);
// `path` without one trailing backslash (or, natively, slash).
std::string WithoutTrailingSeparator(std::string path);
