// Deriving the script's path names from the executable's own path.
#include "host/script_paths.h"

#include "exec/error_reporting.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"

namespace {

// Copies into load-time storage; false (after the arena reported the failure) when it cannot.
bool TryKeep(const std::string& text, const char** destination) {
    // g_script keeps bare pointers, while the texts passed in are strings that may end with the
    // caller's expression, hence the copy. On failure the destination is left untouched.
    char* copy = g_script.arena.AllocString(text.c_str(), static_cast<ptrdiff_t>(text.size()));
    if (!copy)
        return false;
    *destination = copy;
    return true;
}

}  // namespace

bool IsLegacyDialectName(const std::string& file_name) {
    return AsciiEndsWithIgnoringCase(file_name.c_str(), file_name.size(), ".vxl", 4);
}

bool DeriveScriptPaths(const std::string& module_path, const std::string& reload_path) {
    size_t last_backslash = module_path.rfind('\\');
    // "C:\Tools\run.exe" gives "C:\Tools" and "run.exe"; without a backslash the directory is
    // empty and the whole path is the name.
    std::string directory = last_backslash == std::string::npos ? std::string() : module_path.substr(0, last_backslash);
    std::string name = last_backslash == std::string::npos ? module_path : module_path.substr(last_backslash + 1);

    if (!TryKeep(module_path, &g_script.file_spec) || !TryKeep(directory, &g_script.file_directory) ||
        !TryKeep(name, &g_script.file_name))
        return false;

    g_script.legacy_dialect = IsLegacyDialectName(name);

    // ApplySingleInstanceRule finds an older copy by this exact title, so every copy must build it
    // the same way.
    if (!TryKeep(directory + "\\" + name, &g_script.main_window_title))
        return false;

    if (reload_path.empty())
        return true;
    // The quotes keep a path containing spaces together as one command-line argument.
    if (!TryKeep("\"" + reload_path + "\"", &g_script.quoted_executable_path))
        return false;
    size_t reload_backslash = reload_path.rfind('\\');
    // Unlike file_directory, this keeps its trailing backslash, as in "C:\Tools\".
    std::string executable_directory =
        reload_backslash == std::string::npos ? std::string() : reload_path.substr(0, reload_backslash + 1);
    return TryKeep(executable_directory, &g_script.executable_directory);
}
