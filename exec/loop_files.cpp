// The loops over the file system and the registry: file-pattern loops (with folders and
// recursion) and registry loops (values and subkeys, last first).
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/messages.h"
#include "exec/eval_value.h"
#include "exec/loop_protocol.h"
#include "exec/error_reporting.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"


namespace {

// Paths are held within the system's traditional limit.
constexpr size_t MaxPath = 260;

enum LoopMode { ItemsOnly = 0, ItemsAndContainers = 1, ContainersOnly = 2, InvalidMode = -1 };

// The mode parameter of file and registry loops: 0 (or empty) files or values, 1 with folders
// or subkeys too, 2 folders or subkeys only.
LoopMode ModeOf(const char* text) {
    if (!*text)
        return ItemsOnly;
    if (IsNumber(text, NumberStrict) != IntegerNumber)
        return InvalidMode;
    int64_t mode = TextToInteger(text);
    return mode >= 0 && mode <= 2 ? static_cast<LoopMode>(mode) : InvalidMode;
}

// --- File patterns ---

class FilePatternWalk {
public:
    FilePatternWalk(LoopBody& body, LoopMode mode, bool recurse) : body_(body), mode_(mode), recurse_(recurse) {}

    // Runs the body for the matches in the folder `prefix` (empty, or ending with a
    // backslash), then, with recursion, in each of its subfolders. False once the loop ended.
    bool SearchFolder(const std::string& prefix, const std::string& name_pattern) {
        platform::FileSearch search;
        platform::FileFindData found;
        for (bool more = search.TryFindFirst((prefix + name_pattern).c_str(), &found); more;
             more = search.TryFindNext(&found)) {
            bool is_folder = (found.attributes & platform::AttributeDirectory) != 0;
            if (is_folder ? mode_ == ItemsOnly || IsDotEntry(found.name) : mode_ == ContainersOnly)
                continue;
            item_.path = prefix.size() + found.name.size() < MaxPath ? prefix + found.name : found.name;
            item_.found = found;
            g_thread->loop_file = &item_;
            if (!body_.RunIteration())
                return false;
        }
        search.Close();
        if (!recurse_)
            return true;
        // Each folder's own matches come before those of its subfolders.
        platform::FileSearch folders;
        for (bool more = folders.TryFindFirst((prefix + "*.*").c_str(), &found); more;
             more = folders.TryFindNext(&found)) {
            if (!(found.attributes & platform::AttributeDirectory) || IsDotEntry(found.name))
                continue;
            std::string subfolder = prefix + found.name + "\\";
            if (subfolder.size() + name_pattern.size() >= MaxPath)
                continue;
            if (!SearchFolder(subfolder, name_pattern))
                return false;
        }
        return true;
    }

private:
    static bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

    LoopBody& body_;
    LoopMode mode_;
    bool recurse_;
    LoopFileItem item_;
};

// --- The registry ---

struct RootWord {
    const char* word;
    platform::RegistryRoot root;
};
constexpr RootWord RootWords[] = {
    {"HKLM", platform::RegistryRoot::LocalMachine},  {"HKEY_LOCAL_MACHINE", platform::RegistryRoot::LocalMachine},
    {"HKCR", platform::RegistryRoot::ClassesRoot},   {"HKEY_CLASSES_ROOT", platform::RegistryRoot::ClassesRoot},
    {"HKCC", platform::RegistryRoot::CurrentConfig}, {"HKEY_CURRENT_CONFIG", platform::RegistryRoot::CurrentConfig},
    {"HKCU", platform::RegistryRoot::CurrentUser},   {"HKEY_CURRENT_USER", platform::RegistryRoot::CurrentUser},
    {"HKU", platform::RegistryRoot::Users},          {"HKEY_USERS", platform::RegistryRoot::Users},
};

// "HKCU" or "computer:HKCU": the root, and the computer named before the last colon.
platform::RegistryRoot ParseRoot(const char* text, std::string* computer) {
    computer->clear();
    if (const char* colon = strrchr(text, ':')) {
        computer->assign(text, static_cast<size_t>(colon - text));
        text = colon + 1;
        while (*text == ' ' || *text == '\t')
            ++text;
    }
    for (const RootWord& row : RootWords)
        if (AsciiEqualIgnoringCase(text, row.word))
            return row.root;
    return platform::RegistryRoot::None;
}

class RegistryWalk {
public:
    RegistryWalk(LoopBody& body, platform::RegistryRoot root, std::string computer, LoopMode mode, bool recurse)
        : body_(body), mode_(mode), recurse_(recurse) {
        item_.root = root;
        item_.computer = std::move(computer);
    }

    // Values first, then subkeys, each from the last index down, so that deleting the current
    // item inside the loop leaves the indexes still to come unchanged. False once the loop
    // ended.
    bool SearchKey(const std::string& key_path) {
        platform::RegistryKey key;
        uint32_t value_count = 0, subkey_count = 0;
        if (!key.TryOpen(item_.root, item_.computer.c_str(), key_path.c_str()) ||
            !key.TryCount(&value_count, &subkey_count))
            return true;
        if (mode_ != ContainersOnly) {
            for (uint32_t index = value_count; index-- > 0;) {
                uint32_t type = 0;
                if (!key.TryValueAt(index, &item_.name, &type))
                    continue;
                item_.key_path = key_path;
                item_.type = static_cast<int>(type);
                item_.last_write_time = 0;
                g_thread->loop_registry_item = &item_;
                if (!body_.RunIteration())
                    return false;
            }
        }
        if (mode_ == ItemsOnly && !recurse_)
            return true;
        for (uint32_t index = subkey_count; index-- > 0;) {
            std::string name;
            uint64_t last_write_time = 0;
            if (!key.TrySubkeyAt(index, &name, &last_write_time))
                continue;
            if (mode_ != ItemsOnly) {
                item_.key_path = key_path;
                item_.name = name;
                item_.type = RegistryItemIsKey;
                item_.last_write_time = last_write_time;
                g_thread->loop_registry_item = &item_;
                if (!body_.RunIteration())
                    return false;
            }
            if (recurse_ && !SearchKey(key_path.empty() ? name : key_path + "\\" + name))
                return false;
        }
        return true;
    }

private:
    LoopBody& body_;
    LoopMode mode_;
    bool recurse_;
    LoopRegistryItem item_;
};

}  // namespace

// Loop, FilePattern [, IncludeFolders, Recurse]
void RunFilePatternLoop(LoopBody& body) {
    Line& line = body.loop_line();
    LoopMode mode = ModeOf(g_arg_text[1]);
    if (mode == InvalidMode)
        return body.End(ReportError(&line, Message::Parameter2Invalid, Severity::RunTimeError, g_arg_text[1]));
    bool recurse = strcmp(g_arg_text[2], "1") == 0;
    std::string pattern(g_arg_text[0], strnlen(g_arg_text[0], MaxPath - 1));
    size_t backslash = pattern.rfind('\\');
    std::string prefix = backslash == std::string::npos ? std::string() : pattern.substr(0, backslash + 1);
    std::string name_pattern = backslash == std::string::npos ? pattern : pattern.substr(backslash + 1);
    FilePatternWalk walk(body, mode, recurse);
    (void)walk.SearchFolder(prefix, name_pattern);
}

// Loop, RootKey [, Key, IncludeSubkeys, Recurse]
void RunRegistryLoop(LoopBody& body) {
    Line& line = body.loop_line();
    LoopMode mode = ModeOf(g_arg_text[2]);
    if (mode == InvalidMode)
        return body.End(ReportError(&line, Message::Parameter3Invalid, Severity::RunTimeError, g_arg_text[2]));
    if (!platform::RegistryIsAvailable())
        return body.End(ReportError(&line, Message::RegistryLoopNeedsWindows, Severity::RunTimeError));
    bool recurse = strcmp(g_arg_text[3], "1") == 0;
    std::string computer;
    platform::RegistryRoot root = ParseRoot(g_arg_text[0], &computer);
    if (root == platform::RegistryRoot::None)
        return;
    std::string key_path = g_arg_text[1];
    if (!key_path.empty() && key_path.back() == '\\')
        key_path.pop_back();
    RegistryWalk walk(body, root, computer, mode, recurse);
    (void)walk.SearchKey(key_path);
}
