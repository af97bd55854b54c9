// POSIX-only additions to the platform layer, for hosts and tests that run the engine natively.
#pragma once

#include <cstddef>

namespace platform {

// Natively there are no executable resources: a host or test hands the engine the text that
// TryFindScriptResource then reports (kind 0). The text is not copied; keep it alive.
void SetScriptResource(const char* bytes, size_t size);

}  // namespace platform
