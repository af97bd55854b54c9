// Drive and DriveGet: listing drives and reading their type, file system, label, serial
// number, size and state; ejecting, locking and labelling them. CD drives are reached through
// MCI; every call that could show the system's "no disk" box runs with that box turned off.
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "lib/system_commands.h"
#include "vars/variable.h"

namespace {

// Turns the system's critical-error box off for one call on a drive that may be empty.
class NoCriticalErrorBox {
public:
    NoCriticalErrorBox() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    NoCriticalErrorBox(const NoCriticalErrorBox&) = delete;
    NoCriticalErrorBox& operator=(const NoCriticalErrorBox&) = delete;
    ~NoCriticalErrorBox() { SetErrorMode(previous_); }

private:
    UINT previous_;
};

std::string WithBackslash(const char* path) {
    std::string root = path;
    if (root.empty() || root.back() != '\\')
        root += '\\';
    return root;
}

ResultCode Success() { return SetErrorLevel(Outcome::Success); }
ResultCode Failure() { return SetErrorLevel(Outcome::Failure); }

bool SendMci(const std::string& command, char* answer = nullptr, UINT answer_size = 0) {
    return mciSendStringA(command.c_str(), answer, answer_size, nullptr) == 0;
}

// Opens the CD drive `drive` under the alias "cd"; false when MCI refuses it.
bool OpenCdAlias(const char* drive) {
    return SendMci(std::string("open ") + drive + " type cdaudio alias cd wait shareable");
}

struct DriveTypeName {
    const char* word;   // as DriveGet List takes it
    const char* name;   // as DriveGet Type gives it
    UINT type;
};
constexpr DriveTypeName DriveTypes[] = {
    {"CDRom", "CDROM", DRIVE_CDROM},     {"Removable", "Removable", DRIVE_REMOVABLE},
    {"Fixed", "Fixed", DRIVE_FIXED},     {"Network", "Network", DRIVE_REMOTE},
    {"Ramdisk", "RAMDisk", DRIVE_RAMDISK}, {"Unknown", "Unknown", DRIVE_UNKNOWN},
};

ResultCode ListDrives(Variable* output, const char* type_word) {
    bool any_type = *type_word == '\0';
    UINT wanted = DRIVE_UNKNOWN;
    if (!any_type) {
        bool known = false;
        for (const DriveTypeName& row : DriveTypes) {
            if (_stricmp(type_word, row.word) == 0) {
                wanted = row.type;
                known = true;
            }
        }
        if (!known)
            return Failure();
    }
    std::string letters;
    NoCriticalErrorBox no_box;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        char root[] = {letter, ':', '\\', '\0'};
        UINT type = GetDriveTypeA(root);
        if (any_type ? type != DRIVE_NO_ROOT_DIR : type == wanted)
            letters += letter;
    }
    if (letters.empty())
        return Failure();
    if (output && output->Assign(letters.data(), letters.size()) != Ok)
        return Fail;
    return Success();
}

ResultCode AssignText(Variable* output, const std::string& text) {
    if (output && output->Assign(text.data(), text.size()) != Ok)
        return Fail;
    return Success();
}

}  // namespace

// Drive, Sub-command [, Drive, Value]
ResultCode RunDrive(Line&) {
    const char* command = g_arg_text[0];
    const char* drive = g_arg_text[1];
    const char* value = g_arg_text[2];
    if (_stricmp(command, "Eject") == 0) {
        const char* door = strcmp(value, "1") == 0 ? "closed" : "open";
        if (!*drive)
            return SetErrorLevel(SendMci(std::string("set cdaudio door ") + door + " wait") ? Outcome::Success
                                                                                              : Outcome::Failure);
        if (!OpenCdAlias(drive))
            return Failure();
        bool done = SendMci(std::string("set cd door ") + door + " wait");
        SendMci("close cd wait");
        return SetErrorLevel(done ? Outcome::Success : Outcome::Failure);
    }
    bool lock = _stricmp(command, "Lock") == 0;
    if (lock || _stricmp(command, "Unlock") == 0) {
        char device[] = {'\\', '\\', '.', '\\', *drive, ':', '\0'};
        NoCriticalErrorBox no_box;
        HANDLE handle = CreateFileA(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return Failure();
        PREVENT_MEDIA_REMOVAL prevent{static_cast<BOOLEAN>(lock)};
        DWORD returned = 0;
        bool done = DeviceIoControl(handle, IOCTL_STORAGE_MEDIA_REMOVAL, &prevent, sizeof prevent, nullptr, 0,
                                    &returned, nullptr) != 0;
        CloseHandle(handle);
        return SetErrorLevel(done ? Outcome::Success : Outcome::Failure);
    }
    if (_stricmp(command, "Label") == 0) {
        NoCriticalErrorBox no_box;
        return SetErrorLevel(SetVolumeLabelA(WithBackslash(drive).c_str(), value) ? Outcome::Success : Outcome::Failure);
    }
    return Failure();
}

// DriveGet, OutputVar, Cmd [, Value]
ResultCode RunDriveGet(Line&) {
    Variable* output = g_arg_variable[0];
    if (output)
        output->AssignEmpty();
    const char* command = g_arg_text[1];
    const char* value = g_arg_text[2];

    if (_strnicmp(command, "SetLabel:", 9) == 0) {
        const char* label = command + 9;
        while (*label == ' ' || *label == '\t')
            ++label;
        NoCriticalErrorBox no_box;
        // Its outcome is always stored, even inside Try.
        bool done = SetVolumeLabelA(WithBackslash(value).c_str(), label) != 0;
        if (g_error_level)
            (void)g_error_level->Assign(done ? "0" : "1");
        return Ok;
    }
    if (_stricmp(command, "List") == 0)
        return ListDrives(output, value);
    if (_stricmp(command, "Capacity") == 0 || _stricmp(command, "Cap") == 0) {
        ULARGE_INTEGER free_bytes, total_bytes;
        NoCriticalErrorBox no_box;
        if (!GetDiskFreeSpaceExA(WithBackslash(value).c_str(), &free_bytes, &total_bytes, nullptr))
            return Failure();
        if (output && output->Assign(static_cast<int64_t>(total_bytes.QuadPart / 1048576)) != Ok)
            return Fail;
        return Success();
    }
    if (_stricmp(command, "StatusCD") == 0) {
        char mode[256] = "";
        bool read;
        if (*value) {
            if (!OpenCdAlias(value))
                return Failure();
            read = SendMci("status cd mode", mode, sizeof mode);
            SendMci("close cd wait");
        } else {
            read = SendMci("status cdaudio mode", mode, sizeof mode);
        }
        if (!read)
            return Failure();
        return AssignText(output, mode);
    }

    std::string root = WithBackslash(value);
    NoCriticalErrorBox no_box;
    bool file_system = _stricmp(command, "FileSystem") == 0 || _stricmp(command, "FS") == 0;
    bool label = _stricmp(command, "Label") == 0;
    bool serial = _stricmp(command, "Serial") == 0;
    if (file_system || label || serial) {
        char volume_name[MAX_PATH + 1] = "";
        char system_name[MAX_PATH + 1] = "";
        DWORD serial_number = 0;
        if (!GetVolumeInformationA(root.c_str(), volume_name, sizeof volume_name, &serial_number, nullptr, nullptr,
                                   system_name, sizeof system_name))
            return Failure();
        if (serial) {
            if (output && output->Assign(static_cast<int64_t>(serial_number)) != Ok)
                return Fail;
            return Success();
        }
        return AssignText(output, file_system ? system_name : volume_name);
    }
    if (_stricmp(command, "Type") == 0) {
        UINT type = GetDriveTypeA(root.c_str());
        if (type == DRIVE_NO_ROOT_DIR)
            return Failure();
        for (const DriveTypeName& row : DriveTypes)
            if (row.type == type)
                return AssignText(output, row.name);
        return AssignText(output, "Unknown");
    }
    if (_stricmp(command, "Status") == 0) {
        DWORD sectors, bytes, free_clusters, clusters;
        const char* status = "Ready";
        if (!GetDiskFreeSpaceA(root.c_str(), &sectors, &bytes, &free_clusters, &clusters)) {
            switch (GetLastError()) {
            case ERROR_PATH_NOT_FOUND: status = "Invalid"; break;
            case ERROR_WRITE_PROTECT: status = "ReadOnly"; break;
            case ERROR_NOT_READY: status = "NotReady"; break;
            default: status = "Unknown"; break;
            }
        }
        return AssignText(output, status);
    }
    return Failure();
}
