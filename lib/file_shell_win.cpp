// The file commands that need the shell or the program's own resources: FileRecycle,
// FileRecycleEmpty, FileGetVersion, FileGetShortcut, FileCreateShortcut and FileInstall.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/loops.h"
#include "exec/thread_settings.h"
#include "lib/file_command_support.h"
#include "lib/file_routines.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// Carries out file commands through the ANSI Win32 and shell calls, taking input from g_arg_text
// and writing results through g_arg_variable. Each routine ends in Succeeded, or in Failed with an
// error code; a variable that cannot be assigned gives Fail. The two shortcut commands open a
// ComScope first and a ShortcutLink second, so that the interfaces are released before COM is shut
// down. Text is widened only for the link's load and save, which accept nothing but wide file
// names.
std::wstring Wide(const char* text) {
    std::u16string wide = platform::AnsiToWide(text, strlen(text));
    return std::wstring(wide.begin(), wide.end());
}

// COM for the length of one command.
class ComScope {
public:
    ComScope() : initialized_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        // CoInitialize also succeeds when the thread had COM already, and each success needs its
        // own CoUninitialize. After a failure, such as a thread set to another threading model,
        // there is nothing to undo.
        if (initialized_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialized_;
};

// A shell link object with its file interface; both released when it goes.
class ShortcutLink {
public:
    // Either step may fail and leave its pointer null, and the constructor reports nothing.
    // Callers must ask IsReady before using link() or file().
    ShortcutLink() {
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void**>(&link_))))
            link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_));
    }
    ~ShortcutLink() {
        if (file_)
            file_->Release();
        if (link_)
            link_->Release();
    }
    ShortcutLink(const ShortcutLink&) = delete;
    ShortcutLink& operator=(const ShortcutLink&) = delete;
    bool IsReady() const { return link_ && file_; }
    // The pointers are lent without an extra reference: they are valid only while this object
    // lives, and callers must not release them.
    IShellLinkA* link() const { return link_; }
    IPersistFile* file() const { return file_; }

private:
    IShellLinkA* link_ = nullptr;
    IPersistFile* file_ = nullptr;
};

// An output variable the script left out is null and counts as assigned, so callers need no test
// of their own.
ResultCode Assign(Variable* output, const char* text) {
    return output ? output->Assign(text) : Ok;
}

// A name that was given wins. An empty one stands for the file of the running file loop, and
// without such a loop the result stays empty.
std::string LoopFileOr(const char* name) {
    if (*name || !g_thread->loop_file)
        return name;
    return g_thread->loop_file->path;
}

// The virtual key of a shortcut key name: a single character as the keyboard layout types it,
// or one of the function and navigation key names.
BYTE ShortcutVirtualKey(const char* name) {
    if (!*name)
        return 0;
    if (!name[1]) {
        SHORT scan = VkKeyScanA(name[0]);
        // The low byte is the key and the high byte the shift state, which is dropped: "a" and "A"
        // give the same key. A character the layout cannot type gives 0, meaning no key.
        return scan == -1 ? 0 : LOBYTE(scan);
    }
    static const struct {
        const char* name;
        BYTE key;
    } Keys[] = {
        {"Space", VK_SPACE}, {"Home", VK_HOME},     {"End", VK_END},         {"PgUp", VK_PRIOR},
        {"PgDn", VK_NEXT},   {"Insert", VK_INSERT}, {"Delete", VK_DELETE},   {"Up", VK_UP},
        {"Down", VK_DOWN},   {"Left", VK_LEFT},     {"Right", VK_RIGHT},     {"Pause", VK_PAUSE},
    };
    for (const auto& row : Keys)
        if (lstrcmpiA(name, row.name) == 0)
            return row.key;
    // Asking for a digit from 1 to 9 keeps "F0" and words such as "Foo" out. "F5" gives VK_F1 + 4,
    // and "F25" falls through to 0.
    if ((name[0] == 'F' || name[0] == 'f') && name[1] >= '1' && name[1] <= '9') {
        int number = atoi(name + 1);
        if (number >= 1 && number <= 24)
            return static_cast<BYTE>(VK_F1 + number - 1);
    }
    return 0;
}

}  // namespace

// FileRecycle, FilePattern
ResultCode RunFileRecycle(Line&) {
    if (!*g_arg_text[0])
        return Failed(ErrorInvalidParameter);
    std::string path = platform::FullPathName(g_arg_text[0]);
    // The trailing backslash of a directory is removed, but a root such as "C:\", exactly three
    // characters long, needs its own: "C:\Temp\" becomes "C:\Temp".
    if (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    path += '\0';  // the shell takes a list ended by an empty name
    SHFILEOPSTRUCTA request{};
    request.wFunc = FO_DELETE;
    // The zero appended above and the terminator c_str adds make up the two zero bytes that end
    // the list. The string must live until the shell call returns.
    request.pFrom = path.c_str();
    // Undo is what sends the files to the recycle bin. No confirmation is asked for, except the
    // warning when something would be destroyed instead of recycled.
    request.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_WANTNUKEWARNING;
    // The shell returns its error code directly and does not promise to set the last error, so the
    // result itself is passed on.
    int result = SHFileOperationA(&request);
    return result == 0 ? Succeeded() : Failed(static_cast<uint32_t>(result));
}

// FileRecycleEmpty [, DriveLetter]
ResultCode RunFileRecycleEmpty(Line&) {
    using EmptyRecycleBin = HRESULT(WINAPI*)(HWND, LPCSTR, DWORD);
    HMODULE shell = LoadLibraryA("shell32");
    auto empty_bin = shell ? reinterpret_cast<EmptyRecycleBin>(
                                 reinterpret_cast<void*>(GetProcAddress(shell, "SHEmptyRecycleBinA")))
                           : nullptr;
    if (!empty_bin) {
        if (shell)
            FreeLibrary(shell);
        return Failed(GetLastError());
    }
    // A null drive empties the recycle bins of all drives.
    const char* drive = *g_arg_text[0] ? g_arg_text[0] : nullptr;
    HRESULT result = empty_bin(nullptr, drive, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
    // Only after the call, since the function pointer is valid only while the library is loaded.
    FreeLibrary(shell);
    return result == S_OK ? Succeeded() : Failed(static_cast<uint32_t>(result));
}

// FileGetVersion, OutputVar [, Filename]
ResultCode RunFileGetVersion(Line&) {
    Variable* output = g_arg_variable[0];
    if (output)
        output->AssignEmpty();
    std::string name = LoopFileOr(g_arg_text[1]);
    if (name.empty())
        return Failed(ErrorInvalidParameter);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(name.c_str(), &ignored);
    if (size == 0)
        return Failed(GetLastError());
    std::string block(size, '\0');
    // VerQueryValueA does not copy: info points into block, so block must stay alive and unchanged
    // until the version is formatted.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT info_size = 0;
    if (!GetFileVersionInfoA(name.c_str(), 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &info_size) || !info)
        return Failed(GetLastError());
    char version[64];
    snprintf(version, sizeof version, "%u.%u.%u.%u", static_cast<unsigned>(HIWORD(info->dwFileVersionMS)),
             static_cast<unsigned>(LOWORD(info->dwFileVersionMS)), static_cast<unsigned>(HIWORD(info->dwFileVersionLS)),
             static_cast<unsigned>(LOWORD(info->dwFileVersionLS)));
    if (Assign(output, version) != Ok)
        return Fail;
    return Succeeded();
}

// FileGetShortcut, LinkFile [, OutTarget, OutDir, OutArgs, OutDescription, OutIcon, OutIconNum,
// OutRunState]
ResultCode RunFileGetShortcut(Line&) {
    // All outputs are emptied before anything can fail, so a property that cannot be read leaves
    // an empty variable and not an old value.
    for (int index = 1; index <= 7; ++index)
        if (g_arg_variable[index])
            g_arg_variable[index]->AssignEmpty();
    if (platform::FileAttributes(g_arg_text[0]) == platform::InvalidFileAttributes)
        return Failed(GetLastError());
    ComScope com;
    ShortcutLink shortcut;
    if (!shortcut.IsReady() || FAILED(shortcut.file()->Load(Wide(g_arg_text[0]).c_str(), STGM_READ)))
        return Failed(GetLastError());
    IShellLinkA* link = shortcut.link();
    char text[MAX_PATH + 1] = "";
    int icon_index = 0, show = 0;
    ResultCode result = Ok;
    // Keeps the first failure: once an assignment fails, later ones are skipped and the command
    // returns Fail.
    auto put = [&](int index, const char* value) {
        if (result == Ok)
            result = Assign(g_arg_variable[index], value);
    };
    if (g_arg_variable[1] && SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_UNCPRIORITY)))
        put(1, text);
    if (g_arg_variable[2] && SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)))
        put(2, text);
    if (g_arg_variable[3] && SUCCEEDED(link->GetArguments(text, MAX_PATH)))
        put(3, text);
    if (g_arg_variable[4] && SUCCEEDED(link->GetDescription(text, MAX_PATH)))
        put(4, text);
    // One call delivers both the icon file and its number, so it is made when either is wanted.
    // put copes with a missing fifth variable.
    if ((g_arg_variable[5] || g_arg_variable[6]) && SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &icon_index))) {
        put(5, text);
        // Icon numbers are 1-based in scripts; a link without an icon file has none.
        if (g_arg_variable[6] && *text && result == Ok)
            result = g_arg_variable[6]->Assign(static_cast<int64_t>(icon_index) + 1);
    }
    if (g_arg_variable[7] && SUCCEEDED(link->GetShowCmd(&show)) && result == Ok)
        result = g_arg_variable[7]->Assign(static_cast<int64_t>(show));
    if (result != Ok)
        return Fail;
    return Succeeded();
}

// FileCreateShortcut, Target, LinkFile [, WorkingDir, Args, Description, IconFile, ShortcutKey,
// IconNumber, RunState]
ResultCode RunFileCreateShortcut(Line&) {
    ComScope com;
    ShortcutLink shortcut;
    if (!shortcut.IsReady())
        return Failed(GetLastError());
    IShellLinkA* link = shortcut.link();
    // The setters change only the link object in memory. Nothing reaches the disk before Save, and
    // optional arguments left empty keep the object's defaults.
    link->SetPath(g_arg_text[0]);
    if (*g_arg_text[2])
        link->SetWorkingDirectory(g_arg_text[2]);
    if (*g_arg_text[3])
        link->SetArguments(g_arg_text[3]);
    if (*g_arg_text[4])
        link->SetDescription(g_arg_text[4]);
    // Scripts count icons from 1 and the shell from 0: icon number 1 becomes index 0, which is
    // also the default.
    if (*g_arg_text[5])
        link->SetIconLocation(g_arg_text[5], *g_arg_text[7] ? static_cast<int>(TextToInteger(g_arg_text[7])) - 1 : 0);
    // The key always goes with Ctrl+Alt, key in the low byte and modifiers in the high byte: "a"
    // gives 0x0641. An empty or unknown name gives 0 and sets no hotkey.
    if (BYTE key = ShortcutVirtualKey(g_arg_text[6]))
        link->SetHotkey(MAKEWORD(key, HOTKEYF_CONTROL | HOTKEYF_ALT));
    if (*g_arg_text[8])
        link->SetShowCmd(static_cast<int>(TextToInteger(g_arg_text[8])));
    if (FAILED(shortcut.file()->Save(Wide(g_arg_text[1]).c_str(), TRUE)))
        return Failed(GetLastError());
    return Succeeded();
}

// FileInstall, Source, Dest [, Flag]
ResultCode RunFileInstall(Line&) {
    std::string name = g_arg_text[0];
    if (name.empty() || name.size() >= MaxPath)
        return Failed(ErrorInvalidParameter);
    CharUpperA(name.data());
    HRSRC resource = FindResourceA(nullptr, name.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    // The locked bytes belong to the loaded program, so there is nothing to free.
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return Failed(GetLastError());
    DWORD size = SizeofResource(nullptr, resource);
    bool overwrite = TextToInteger(g_arg_text[2]) == 1;
    // Without the flag value 1, CREATE_NEW makes the call fail when the destination exists, which
    // leaves that file untouched.
    HANDLE file = CreateFileA(g_arg_text[1], GENERIC_WRITE, 0, nullptr, overwrite ? CREATE_ALWAYS : CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Failed(GetLastError());
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    // Taken before CloseHandle, which may change the last error.
    DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    return ok ? Succeeded() : Failed(error);
}
