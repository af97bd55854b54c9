// The current thread's loop state, saved and restored around each loop, and the built-in
// variables that read it: A_Index, A_LoopField, A_LoopReadLine, the A_LoopFile... and the
// A_LoopReg... variables.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/loops.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "vars/builtin_variable_table.h"

namespace {

// The getter protocol: the text is written when a buffer is given; the length is returned
// either way.
size_t Deliver(char* buffer, const char* text, size_t length) {
    // A null buffer only measures. A caller that then passes a buffer must provide length + 1
    // bytes, because the returned length leaves out the terminator.
    if (buffer) {
        memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    return length;
}
size_t Deliver(char* buffer, const std::string& text) { return Deliver(buffer, text.data(), text.size()); }
size_t Deliver(char* buffer, const char* text) { return Deliver(buffer, text, strlen(text)); }

// A_Index is read on every pass of many loops, often inside a dynamic name (field%A_Index%):
// its decimal digits are written by hand, which costs a tenth of a formatted print.
size_t GetIndex(char* buffer, const char*) {
    char text[24];
    char* end = text + sizeof text;
    char* start = end;
    int64_t index = g_thread->expression.loop_index;
    uint64_t magnitude = index < 0 ? 0 - static_cast<uint64_t>(index) : static_cast<uint64_t>(index);
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (index < 0)
        *--start = '-';
    return Deliver(buffer, start, static_cast<size_t>(end - start));
}

size_t GetLoopField(char* buffer, const char*) {
    // The pointer is borrowed from the parsing loop, whose string lives only while RunField runs
    // the iteration, so the text is copied out here. Null, when no such loop is active, reads as
    // empty.
    return Deliver(buffer, g_thread->loop_field ? g_thread->loop_field : "");
}

size_t GetLoopReadLine(char* buffer, const char*) {
    // Points into the one string that RunReadLoop refills for each line, so it is good only until
    // the next line is read.
    return Deliver(buffer, g_thread->loop_read_line ? g_thread->loop_read_line : "");
}

// --- A_LoopFile... ---

// The part of the name after "a_loopfile", lower-cased, decides what is delivered.
std::string FileProperty(const LoopFileItem& item, const char* property) {
    const std::string& path = item.path;
    size_t backslash = path.rfind('\\');
    std::string name = backslash == std::string::npos ? path : path.substr(backslash + 1);
    auto is = [property](const char* word) { return AsciiEqualIgnoringCase(property, word); };
    if (is("name"))
        return name;
    // Falls back to the ordinary name when the search recorded no separate short one.
    if (is("shortname"))
        return item.found.short_name.empty() ? name : item.found.short_name;
    if (is("ext")) {
        // The search covers the whole path, so a period before the last backslash belongs to a
        // folder: "v1.2\readme" has no extension, while "a.tar.gz" gives "gz".
        size_t period = path.rfind('.');
        if (period == std::string::npos || (backslash != std::string::npos && backslash > period))
            return "";
        return path.substr(period + 1);
    }
    // The trailing backslash is left off: "logs\a.txt" gives "logs", and a bare file name gives an
    // empty text.
    if (is("dir"))
        return backslash == std::string::npos ? "" : path.substr(0, backslash);
    if (is("fullpath"))
        return path;
    if (is("longpath"))
        return platform::FullPathName(path.c_str());
    if (is("shortpath"))
        return platform::ShortPathName(path.c_str());
    if (is("attrib")) {
        // The order of the rows is the order of the letters in the result: a file that is
        // read-only, archive and hidden gives "RAH".
        static const struct {
            uint32_t bit;
            char letter;
        } Letters[] = {
            {platform::AttributeReadOnly, 'R'}, {platform::AttributeArchive, 'A'},    {platform::AttributeSystem, 'S'},
            {platform::AttributeHidden, 'H'},   {platform::AttributeNormal, 'N'},     {platform::AttributeDirectory, 'D'},
            {platform::AttributeOffline, 'O'},  {platform::AttributeCompressed, 'C'}, {platform::AttributeTemporary, 'T'},
        };
        std::string letters;
        for (const auto& row : Letters)
            if (item.found.attributes & row.bit)
                letters += row.letter;
        return letters;
    }
    if (is("timemodified"))
        return platform::FileTimeToLocalStamp(item.found.last_write_time);
    if (is("timecreated"))
        return platform::FileTimeToLocalStamp(item.found.creation_time);
    if (is("timeaccessed"))
        return platform::FileTimeToLocalStamp(item.found.last_access_time);
    // Whole-number division drops the remainder, so 1536 bytes read as 1 in KB and 0 in MB. A
    // property that matches none of the words ends here as empty.
    uint64_t size = item.found.size;
    if (is("sizekb"))
        size /= 1024;
    else if (is("sizemb"))
        size /= 1048576;
    else if (!is("size"))
        return "";
    char text[24];
    snprintf(text, sizeof text, "%" PRIu64, size);
    return text;
}

size_t GetLoopFile(char* buffer, const char* name) {
    const LoopFileItem* item = g_thread->loop_file;
    if (!item)
        return Deliver(buffer, "");
    // Skips the prefix by its length alone, so the name must begin with those ten characters:
    // "A_LoopFileSizeKB" leaves "SizeKB", which FileProperty matches without regard to case.
    return Deliver(buffer, FileProperty(*item, name + strlen("a_loopfile")));
}

// --- A_LoopReg... ---

const char* RootName(platform::RegistryRoot root) {
    // Gives the long spelling whichever form the script used: ParseRoot maps both "HKCU" and
    // "HKEY_CURRENT_USER" to the same root.
    switch (root) {
    case platform::RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case platform::RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case platform::RegistryRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case platform::RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case platform::RegistryRoot::Users: return "HKEY_USERS";
    case platform::RegistryRoot::None: break;
    }
    return "";
}

const char* TypeName(int type) {
    // Indexed by the system's registry type number, for example 4 for REG_DWORD, so the rows must
    // keep their order.
    static const char* const Names[] = {
        "",          "REG_SZ",       "REG_EXPAND_SZ",     "REG_BINARY",
        "REG_DWORD", "REG_DWORD_BIG_ENDIAN", "REG_LINK", "REG_MULTI_SZ",
        "REG_RESOURCE_LIST", "REG_FULL_RESOURCE_DESCRIPTOR", "REG_RESOURCE_REQUIREMENTS_LIST", "REG_QWORD",
    };
    if (type == RegistryItemIsKey)
        return "KEY";
    // The number comes from the registry and may lie outside the table; without this check it
    // would index past the end.
    if (type >= 1 && type <= 11)
        return Names[type];
    return "";
}

std::string RegistryProperty(const LoopRegistryItem& item, const char* property) {
    auto is = [property](const char* word) { return AsciiEqualIgnoringCase(property, word); };
    if (is("type"))
        return TypeName(item.type);
    // Same shape as ParseRoot accepts: "computer:HKCU" comes back as "computer:HKEY_CURRENT_USER".
    if (is("key"))
        return item.computer.empty() ? RootName(item.root) : item.computer + ":" + RootName(item.root);
    // This is the key that contains the item. For a subkey item its own name is not included, and
    // is found under "name".
    if (is("subkey"))
        return item.key_path;
    if (is("name"))
        return item.name;
    // Only subkeys carry a time; SearchKey stores 0 for values, which must read as empty and not
    // as a date.
    if (is("timemodified") && item.type == RegistryItemIsKey)
        return platform::FileTimeToLocalStamp(item.last_write_time);
    return "";
}

size_t GetLoopRegistry(char* buffer, const char* name) {
    const LoopRegistryItem* item = g_thread->loop_registry_item;
    if (!item)
        return Deliver(buffer, "");
    return Deliver(buffer, RegistryProperty(*item, name + strlen("a_loopreg")));
}

// The getters must be in the built-in table before the loader creates the first variable,
// which happens before any start-up code of the engine could install them; so they are
// installed while the program's static data is initialised. The table they go into is
// constant-initialised, so the order of initialisation does not matter.
bool InstallLoopVariables() {
    // The results are joined with &= and not &&, so one failed installation does not skip those
    // after it.
    bool installed = SetBuiltInVariableGetter("A_Index", GetIndex);
    installed &= SetBuiltInVariableGetter("A_LoopField", GetLoopField);
    installed &= SetBuiltInVariableGetter("A_LoopReadLine", GetLoopReadLine);
    // These names share one getter, which tells them apart by the name it is passed; a new name
    // here also needs its branch in FileProperty.
    for (const char* name : {"A_LoopFileName", "A_LoopFileShortName", "A_LoopFileExt", "A_LoopFileDir",
                             "A_LoopFileFullPath", "A_LoopFileLongPath", "A_LoopFileShortPath", "A_LoopFileAttrib",
                             "A_LoopFileTimeModified", "A_LoopFileTimeCreated", "A_LoopFileTimeAccessed",
                             "A_LoopFileSize", "A_LoopFileSizeKB", "A_LoopFileSizeMB"})
        installed &= SetBuiltInVariableGetter(name, GetLoopFile);
    for (const char* name : {"A_LoopRegType", "A_LoopRegKey", "A_LoopRegSubKey", "A_LoopRegName",
                             "A_LoopRegTimeModified"})
        installed &= SetBuiltInVariableGetter(name, GetLoopRegistry);
    return installed;
}

// Installed while the program's static data is initialised: see InstallLoopVariables. The
// loop statement's use of TakeLoopState links this file into every program that runs lines.
const bool g_loop_variables_installed = InstallLoopVariables();

}  // namespace

SavedLoopState TakeLoopState() {
    const ThreadSettings& thread = *g_thread;
    // Only the index and the pointers are saved, not what they point to. Nothing is cleared, so a
    // counted loop inside a parsing loop still sees the outer A_LoopField.
    return {thread.expression.loop_index, thread.loop_file, thread.loop_registry_item, thread.loop_read_line,
            thread.loop_field};
}

void RestoreLoopState(const SavedLoopState& saved) {
    // Must run once the inner loop's routine has returned: the pointers it set refer to its own
    // locals, which are gone by then. It also gives the outer loop its count back: if it was at 3
    // when the inner loop began, it goes on from 3 and not from the inner loop's last index.
    ThreadSettings& thread = *g_thread;
    thread.expression.loop_index = saved.index;
    thread.loop_file = saved.file;
    thread.loop_registry_item = saved.registry_item;
    thread.loop_read_line = saved.read_line;
    thread.loop_field = saved.field;
}

bool IsLoopIndexGetter(BuiltInVariableGetter getter) { return getter == GetIndex; }
