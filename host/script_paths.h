// The script's own path names. The executable carries its script, so the script file is the
// executable itself: A_ScriptFullPath, A_ScriptDir and A_ScriptName all derive from its path.
#pragma once

#include <string>

// Sets the file spec, directory and name, the main-window title, the legacy-dialect flag,
// the quoted executable path and the executable directory of g_script. `module_path` is the
// executable's path with its letter case already corrected; `reload_path` is the path
// Reload runs, or empty when it could not be read (the remaining names are then left unset,
// which still counts as success). False after reporting "Out of memory.".
[[nodiscard]] bool DeriveScriptPaths(const std::string& module_path, const std::string& reload_path);

// True when the last four characters of `file_name` are ".vxl", ignoring case: such an
// executable runs its script in the older dialect. The reader's settings and the thread
// defaults consult g_script.legacy_dialect when they are reset, so setting the flag before
// loading is all it takes.
bool IsLegacyDialectName(const std::string& file_name);
