// POSIX side of the registry functions: there is no registry, and every key fails to open.
#include "platform/platform.h"

namespace platform {

bool RegistryIsAvailable() { return false; }

bool RegistryKey::TryOpen(RegistryRoot, const char*, const char*) { return false; }
bool RegistryKey::TryCount(uint32_t*, uint32_t*) { return false; }
bool RegistryKey::TryValueAt(uint32_t, std::string*, uint32_t*) { return false; }
bool RegistryKey::TrySubkeyAt(uint32_t, std::string*, uint64_t*) { return false; }
void RegistryKey::Close() { handle_ = remote_root_ = nullptr; }

}  // namespace platform
