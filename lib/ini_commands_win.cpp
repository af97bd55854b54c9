// IniRead, IniWrite and IniDelete, through the system's private-profile functions.
#include <windows.h>

#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "lib/run_routines.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

constexpr DWORD ProfileBufferCharacters = 65535;

// The profile functions look for a bare file name in the Windows folder, so the name is made
// absolute against the working directory first.
std::string AbsoluteFileName(const char* name) {
    char path[MAX_PATH];
    DWORD length = GetFullPathNameA(name, MAX_PATH, path, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return name;
    return std::string(path, length);
}

// A list of zero-terminated entries as lines, without a line feed after the last.
std::string EntriesAsLines(const char* entries, DWORD length) {
    std::string text(entries, length);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    for (char& c : text)
        if (c == '\0')
            c = '\n';
    return text;
}

// Writes the system's cached copy of the file to disk, so that other programs and readers of
// the file itself see the change at once.
void FlushProfile(const std::string& file) { WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()); }

ResultCode ReportWrite(bool succeeded) {
    // Older scripts did not expect these commands to touch ErrorLevel.
    if (g_script.legacy_dialect)
        return Ok;
    return SetErrorLevel(succeeded ? Outcome::Success : Outcome::Failure);
}

}  // namespace

// IniRead, OutputVar, Filename, Section [, Key, Default]
ResultCode RunIniRead(Line&) {
    Variable* output = g_arg_variable[0];
    std::string file = AbsoluteFileName(g_arg_text[1]);
    const char* section = g_arg_text[2];
    const char* key = g_arg_text[3];
    const char* default_value = *g_arg_text[4] ? g_arg_text[4] : "ERROR";
    std::vector<char> buffer(ProfileBufferCharacters + 1, '\0');
    std::string text;
    if (*key) {
        DWORD length = GetPrivateProfileStringA(section, key, default_value, buffer.data(), ProfileBufferCharacters,
                                                file.c_str());
        text.assign(buffer.data(), length);
    } else {
        DWORD length = *section ? GetPrivateProfileSectionA(section, buffer.data(), ProfileBufferCharacters, file.c_str())
                                : GetPrivateProfileSectionNamesA(buffer.data(), ProfileBufferCharacters, file.c_str());
        text = EntriesAsLines(buffer.data(), length);
    }
    if (output && output->Assign(text.data(), text.size()) != Ok)
        return Fail;
    return Ok;
}

// IniWrite, Value, Filename, Section [, Key]; without a Key the value is the whole section,
// one "key=value" entry per line.
ResultCode RunIniWrite(Line&) {
    std::string file = AbsoluteFileName(g_arg_text[1]);
    const char* section = g_arg_text[2];
    const char* key = g_arg_text[3];
    bool succeeded;
    if (*key) {
        succeeded = WritePrivateProfileStringA(section, key, g_arg_text[0], file.c_str());
    } else {
        std::string entries = g_arg_text[0];
        for (char& c : entries)
            if (c == '\n')
                c = '\0';
        entries.append(2, '\0');
        succeeded = WritePrivateProfileSectionA(section, entries.c_str(), file.c_str());
    }
    FlushProfile(file);
    return ReportWrite(succeeded);
}

// IniDelete, Filename, Section [, Key]; only an omitted Key deletes the whole section. An
// empty Key is the name of an (empty-named) key: taking it for "all" would lose the section.
ResultCode RunIniDelete(Line& line) {
    std::string file = AbsoluteFileName(g_arg_text[0]);
    const char* key = line.arg_count >= 3 ? g_arg_text[2] : nullptr;
    bool succeeded = WritePrivateProfileStringA(g_arg_text[1], key, nullptr, file.c_str());
    FlushProfile(file);
    return ReportWrite(succeeded);
}
