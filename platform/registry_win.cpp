// Win32 side of the registry functions: opening a key, locally or on another computer, and
// enumerating its values and subkeys.
#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

// None, like any value outside the switch, gives null, which TryOpen treats as a failed open.
HKEY RootHandle(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::Users: return HKEY_USERS;
    case RegistryRoot::None: break;
    }
    return nullptr;
}

}  // namespace

bool RegistryIsAvailable() { return true; }

bool RegistryKey::TryOpen(RegistryRoot root, const char* computer, const char* subkey) {
    // Closing first lets one object be opened again and again without leaking handles, and means a
    // failed open leaves it closed rather than still on its earlier key.
    Close();
    HKEY base = RootHandle(root);
    if (!base)
        return false;
    // A null or empty computer name means the local registry, so base stays the predefined root.
    if (computer && *computer) {
        HKEY remote = nullptr;
        if (RegConnectRegistryA(computer, base, &remote) != ERROR_SUCCESS)
            return false;
        // Stored before the subkey is opened, so that the Close() on the failure path below also
        // releases the connection.
        remote_root_ = remote;
        base = remote;
    }
    HKEY key = nullptr;
    // Asks only for the rights the other methods need, reading values and listing subkeys, so keys
    // the user may not write to still open.
    if (RegOpenKeyExA(base, subkey, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) {
        Close();
        return false;
    }
    handle_ = key;
    return true;
}

// The two outputs are written only on success; on a closed key or a failed query they keep what
// the caller put there.
bool RegistryKey::TryCount(uint32_t* value_count, uint32_t* subkey_count) {
    DWORD values = 0, subkeys = 0;
    if (!handle_ || RegQueryInfoKeyA(static_cast<HKEY>(handle_), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                     &values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    *value_count = values;
    *subkey_count = subkeys;
    return true;
}

bool RegistryKey::TryValueAt(uint32_t index, std::string* name, uint32_t* type) {
    char buffer[1025];
    // The length goes in as the buffer size with room for the terminator and comes back as the
    // character count without it, which is why the name is assigned by length.
    DWORD length = sizeof buffer;
    DWORD value_type = 0;
    if (!handle_ || RegEnumValueA(static_cast<HKEY>(handle_), index, buffer, &length, nullptr, &value_type, nullptr,
                                  nullptr) != ERROR_SUCCESS)
        return false;
    name->assign(buffer, length);
    *type = value_type;
    return true;
}

// Indexes start at 0 and one past the last subkey returns false, so a caller can step upward until
// the first failure.
bool RegistryKey::TrySubkeyAt(uint32_t index, std::string* name, uint64_t* last_write_time) {
    char buffer[1025];
    DWORD length = sizeof buffer;
    FILETIME written{};
    if (!handle_ || RegEnumKeyExA(static_cast<HKEY>(handle_), index, buffer, &length, nullptr, nullptr, nullptr,
                                  &written) != ERROR_SUCCESS)
        return false;
    // FILETIME keeps its count of 100-nanosecond ticks in two halves: high 0x01D00000 and low
    // 0x00000001 join to 0x01D0000000000001. The cast must come before the shift, which would
    // otherwise overflow 32 bits.
    name->assign(buffer, length);
    *last_write_time = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    return true;
}

void RegistryKey::Close() {
    if (handle_)
        RegCloseKey(static_cast<HKEY>(handle_));
    if (remote_root_)
        RegCloseKey(static_cast<HKEY>(remote_root_));
    // Nulling both makes a second Close() harmless, which TryOpen relies on. Predefined roots are
    // never stored here, so only a connection made by RegConnectRegistryA is closed as a root.
    handle_ = remote_root_ = nullptr;
}

}  // namespace platform
