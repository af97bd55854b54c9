// POSIX-only additions to the platform layer, for hosts and tests that run the engine natively.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Natively there are no executable resources: a host or test hands the engine the text that
// TryFindScriptResource then reports (kind 0). The text is not copied; keep it alive.
void SetScriptResource(const char* bytes, size_t size);

// A script's Windows path as this system's: backslashes become slashes (used by the POSIX
// platform files).
std::string NativePath(const char* path);

}  // namespace platform
