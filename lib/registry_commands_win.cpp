// RegRead, RegWrite and RegDelete: values and keys of the registry, on this computer or on
// another one, and the current item of a registry loop when a command names no key.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/loops.h"
#include "exec/thread_settings.h"
#include "lib/run_routines.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

constexpr LONG ErrorInvalidParameter = ERROR_INVALID_PARAMETER;
// Binary values are read and written up to this many bytes, as their hex text must fit a
// variable of the traditional size.
constexpr DWORD MaxBinaryBytes = 65535;
constexpr size_t MaxMultiStringCharacters = 65533;
constexpr size_t MaxComputerNameLength = 127;

const struct {
    const char* word;
    HKEY root;
} RootWords[] = {
    {"HKLM", HKEY_LOCAL_MACHINE}, {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCR", HKEY_CLASSES_ROOT},  {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKCC", HKEY_CURRENT_CONFIG}, {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKCU", HKEY_CURRENT_USER},  {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKU", HKEY_USERS},          {"HKEY_USERS", HKEY_USERS},
};

const struct {
    const char* word;
    DWORD type;
} TypeWords[] = {
    {"REG_SZ", REG_SZ},       {"REG_EXPAND_SZ", REG_EXPAND_SZ}, {"REG_MULTI_SZ", REG_MULTI_SZ},
    {"REG_DWORD", REG_DWORD}, {"REG_BINARY", REG_BINARY},
};

bool IsTypeWord(const char* text) {
    for (const auto& row : TypeWords)
        if (AsciiEqualIgnoringCase(text, row.word))
            return true;
    return false;
}

// A root of this computer or a connection to another's, closed when the owner goes. A root
// that could not be named or reached is null.
class RegistryRoot {
public:
    RegistryRoot() = default;
    ~RegistryRoot() {
        if (remote_)
            RegCloseKey(handle_);
    }
    RegistryRoot(const RegistryRoot&) = delete;
    RegistryRoot& operator=(const RegistryRoot&) = delete;

    // "HKCU", or "computer:HKCU" for another computer's root.
    void Open(const char* text) {
        std::string computer;
        if (const char* colon = strrchr(text, ':')) {
            computer.assign(text, std::min(static_cast<size_t>(colon - text), MaxComputerNameLength));
            text = colon + 1;
            while (*text == ' ' || *text == '\t')
                ++text;
        }
        HKEY root = nullptr;
        for (const auto& row : RootWords)
            if (AsciiEqualIgnoringCase(text, row.word))
                root = row.root;
        if (!root || computer.empty()) {
            handle_ = root;
            return;
        }
        HKEY remote = nullptr;
        if (RegConnectRegistryA(computer.c_str(), root, &remote) == ERROR_SUCCESS) {
            handle_ = remote;
            remote_ = true;
        }
    }
    // The root of a registry loop's current item.
    void Open(const LoopRegistryItem& item) {
        static const char* const Names[] = {"", "HKLM", "HKCR", "HKCC", "HKCU", "HKU"};
        std::string text = item.computer.empty() ? std::string() : item.computer + ":";
        text += Names[static_cast<int>(item.root)];
        Open(text.c_str());
    }
    HKEY handle() const { return handle_; }

private:
    HKEY handle_ = nullptr;
    bool remote_ = false;
};

class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (handle_)
            RegCloseKey(handle_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY* Receive() { return &handle_; }
    HKEY handle() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

ResultCode Report(LONG code) {
    return SetErrorLevelAndLastError(code == ERROR_SUCCESS ? Outcome::Success : Outcome::Failure, code);
}

// Where a command works: a key path and a value name under a root.
struct Target {
    RegistryRoot root;
    std::string subkey;
    std::string value_name;
};

// The loop's current item as a target; false outside every registry loop.
bool TargetLoopItem(Target* target, int* type) {
    const LoopRegistryItem* item = g_thread->loop_registry_item;
    if (!item)
        return false;
    target->root.Open(*item);
    target->subkey = item->key_path;
    target->value_name = item->name;
    *type = item->type;
    return true;
}

// --- Reading ---

// The value's text, as RegRead gives it. A string value's zeros end its items; in a
// REG_MULTI_SZ each item is followed by a line feed.
LONG ReadValue(HKEY key, const char* name, std::string* text) {
    DWORD type = 0;
    DWORD size = 0;
    LONG code = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (code != ERROR_SUCCESS)
        return code;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: {
        if (size == 0)
            return ERROR_SUCCESS;
        // Two spare zeros: the stored data need not end in its terminators.
        std::vector<char> data(size + 2, '\0');
        code = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (code != ERROR_SUCCESS)
            return code;
        if (type != REG_MULTI_SZ) {
            text->assign(data.data(), strnlen(data.data(), size));
            return ERROR_SUCCESS;
        }
        for (size_t position = 0; position < size && data[position];) {
            size_t length = strnlen(data.data() + position, size - position);
            text->append(data.data() + position, length);
            text->push_back('\n');
            position += length + 1;
        }
        return ERROR_SUCCESS;
    }
    case REG_BINARY: {
        // The whole value is read and its first 65,535 bytes kept: a smaller buffer would
        // fail with ERROR_MORE_DATA and leave nothing usable in it.
        std::vector<BYTE> data(size ? size : 1);
        code = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
        if (code != ERROR_SUCCESS)
            return code;
        if (size > MaxBinaryBytes)
            size = MaxBinaryBytes;
        static const char Digits[] = "0123456789ABCDEF";
        for (DWORD i = 0; i < size; ++i) {
            text->push_back(Digits[data[i] >> 4]);
            text->push_back(Digits[data[i] & 15]);
        }
        return ERROR_SUCCESS;
    }
    case REG_DWORD: {
        DWORD value = 0;
        size = sizeof value;
        code = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        if (code == ERROR_SUCCESS)
            *text = std::to_string(value);
        return code;
    }
    default: return ERROR_UNSUPPORTED_TYPE;
    }
}

// --- Writing ---

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiUpper(c);
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes RegSetValueEx stores for `text` as a value of `type`; false when the text cannot
// be one (binary text of odd length, a non-hex digit or too long).
bool EncodeValue(DWORD type, const char* text, std::vector<BYTE>* data) {
    size_t length = strlen(text);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: data->assign(text, text + length + 1); return true;
    case REG_MULTI_SZ: {
        if (length == 0)
            return true;
        length = std::min(length, MaxMultiStringCharacters);
        if (text[length - 1] == '\n')
            --length;
        data->assign(text, text + length);
        for (BYTE& byte : *data)
            if (byte == '\n')
                byte = 0;
        data->push_back(0);
        data->push_back(0);
        return true;
    }
    case REG_DWORD: {
        auto value = static_cast<DWORD>(length ? TextToInteger(text) : 0);
        auto bytes = reinterpret_cast<const BYTE*>(&value);
        data->assign(bytes, bytes + sizeof value);
        return true;
    }
    case REG_BINARY: {
        if (length % 2 || length / 2 > MaxBinaryBytes)
            return false;
        for (size_t i = 0; i < length; i += 2) {
            int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
            if (high < 0 || low < 0)
                return false;
            data->push_back(static_cast<BYTE>(high << 4 | low));
        }
        return true;
    }
    default: return false;
    }
}

LONG WriteValue(const Target& target, DWORD type, const char* text) {
    std::vector<BYTE> data;
    if (!target.root.handle() || !EncodeValue(type, text, &data))
        return ErrorInvalidParameter;
    OpenKey key;
    LONG code = RegCreateKeyExA(target.root.handle(), target.subkey.c_str(), 0, const_cast<char*>(""),
                                REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.Receive(), nullptr);
    if (code != ERROR_SUCCESS)
        return code;
    return RegSetValueExA(key.handle(), target.value_name.c_str(), 0, type, data.empty() ? nullptr : data.data(),
                          static_cast<DWORD>(data.size()));
}

// --- Deleting ---

// Empties `key` of its subkeys, depth first; the first failure stops it.
LONG DeleteSubkeys(HKEY key) {
    for (;;) {
        char name[256];
        DWORD length = sizeof name;
        LONG code = RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (code == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (code != ERROR_SUCCESS)
            return code;
        OpenKey subkey;
        code = RegOpenKeyExA(key, name, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, subkey.Receive());
        if (code == ERROR_SUCCESS)
            code = DeleteSubkeys(subkey.handle());
        if (code == ERROR_SUCCESS)
            code = RegDeleteKeyA(key, name);
        if (code != ERROR_SUCCESS)
            return code;
    }
}

// Deletes the target's value, or without a value name the key and all below it. Deleting a
// whole root is refused.
LONG DeleteTarget(const Target& target, bool delete_value) {
    if (!target.root.handle() || (target.subkey.empty() && !delete_value))
        return ErrorInvalidParameter;
    OpenKey key;
    LONG code = RegOpenKeyExA(target.root.handle(), target.subkey.c_str(), 0,
                              KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, key.Receive());
    if (code != ERROR_SUCCESS)
        return code;
    if (delete_value) {
        const char* name = AsciiEqualIgnoringCase(target.value_name.c_str(), "qls_default") ? ""
                                                                                           : target.value_name.c_str();
        return RegDeleteValueA(key.handle(), name);
    }
    code = DeleteSubkeys(key.handle());
    if (code != ERROR_SUCCESS)
        return code;
    return RegDeleteKeyA(target.root.handle(), target.subkey.c_str());
}

}  // namespace

// RegRead, OutputVar, RootKey, SubKey [, ValueName]; also RegRead, OutputVar, ValueType,
// RootKey, SubKey, ValueName (the type is ignored), and RegRead, OutputVar alone in a loop.
ResultCode RunRegRead(Line& line) {
    Variable* output = g_arg_variable[0];
    if (output)
        output->AssignEmpty();
    Target target;
    int loop_type = 0;
    if (line.arg_count > 1 || !TargetLoopItem(&target, &loop_type)) {
        int first = line.arg_count == 5 || IsTypeWord(g_arg_text[1]) ? 2 : 1;
        target.root.Open(g_arg_text[first]);
        target.subkey = g_arg_text[first + 1];
        target.value_name = g_arg_text[first + 2];
    }
    if (!target.root.handle())
        return Report(ErrorInvalidParameter);
    OpenKey key;
    LONG code = RegOpenKeyExA(target.root.handle(), target.subkey.c_str(), 0, KEY_READ, key.Receive());
    std::string text;
    if (code == ERROR_SUCCESS)
        code = ReadValue(key.handle(), target.value_name.c_str(), &text);
    if (code == ERROR_SUCCESS && output && output->Assign(text.data(), text.size()) != Ok)
        return Fail;
    return Report(code);
}

// RegWrite, ValueType, RootKey, SubKey [, ValueName, Value]; in a registry loop with at most
// one parameter, that parameter is the value of the loop's current item, of the item's type.
ResultCode RunRegWrite(Line& line) {
    Target target;
    int loop_type = 0;
    if (line.arg_count <= 1 && TargetLoopItem(&target, &loop_type)) {
        bool writable = loop_type == REG_SZ || loop_type == REG_EXPAND_SZ || loop_type == REG_MULTI_SZ ||
                        loop_type == REG_DWORD || loop_type == REG_BINARY;
        if (!writable)
            return Report(ErrorInvalidParameter);
        return Report(WriteValue(target, static_cast<DWORD>(loop_type), g_arg_text[0]));
    }
    DWORD type = REG_NONE;
    for (const auto& row : TypeWords)
        if (AsciiEqualIgnoringCase(g_arg_text[0], row.word))
            type = row.type;
    if (type == REG_NONE)
        return Report(ErrorInvalidParameter);
    target.root.Open(g_arg_text[1]);
    target.subkey = g_arg_text[2];
    target.value_name = g_arg_text[3];
    return Report(WriteValue(target, type, g_arg_text[4]));
}

// RegDelete, RootKey, SubKey [, ValueName]; with no parameter in a registry loop, the loop's
// current item (a subkey item with everything under it).
ResultCode RunRegDelete(Line& line) {
    Target target;
    int loop_type = 0;
    if (line.arg_count == 0 && TargetLoopItem(&target, &loop_type)) {
        if (loop_type != RegistryItemIsKey)
            return Report(DeleteTarget(target, true));
        // A subkey of the loop's key; at the root the name alone, since a path may not start
        // with a backslash.
        target.subkey = target.subkey.empty() ? target.value_name : target.subkey + "\\" + target.value_name;
        return Report(DeleteTarget(target, false));
    }
    target.root.Open(g_arg_text[0]);
    target.subkey = g_arg_text[1];
    target.value_name = g_arg_text[2];
    return Report(DeleteTarget(target, !target.value_name.empty()));
}
