// The script packer. "qlspack RUNTIME SCRIPT OUTPUT" writes a copy of the run-time that carries
// the merged script as its RT_RCDATA resource ">QUILLSTONE SCRIPT<"; "qlspack --print-resource
// EXE" writes that resource's bytes to standard output so tests can read a packed file back.
#include <windows.h>

#include "tools/common/wide_text_win.h"

#include <optional>
#include <string>
#include <vector>

#include "tools/packer/include_merge.h"
#include "qls_version.h"

namespace {

constexpr const wchar_t* ScriptResourceName = L">QUILLSTONE SCRIPT<";
// The resource's first line: the run-time counts it as line 0, so the author's first line is 1.
constexpr const char* CompilerLine = "; <COMPILER: v" QLS_VERSION_TEXT ">\n";
constexpr const char* UsageLine = "usage: qlspack RUNTIME SCRIPT OUTPUT | qlspack --print-resource EXE";

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 0x10000000 bytes. A
// write may also take less than asked, so the pointer moves by what was written. Stopping at zero
// bytes prevents an endless loop.
void WriteAll(HANDLE handle, const char* data, size_t size) {
    while (size > 0) {
        DWORD written = 0;
        DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0)
            return;
        data += written;
        size -= written;
    }
}

// Hands the code back so that callers can report and leave in one return statement.
int Fail(ExitCode code, const std::string& message) {
    std::string line = "qlspack: " + message + "\n";
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), line.data(), line.size());
    return code;
}

// The system's wording for a Win32 error, on one line.
std::string DescribeError(DWORD error) {
    wchar_t* buffer = nullptr;
    // With the allocate flag the system creates the buffer and stores its address through the cast
    // pointer, so it has to be freed with LocalFree once the text is copied.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    // System messages usually end with a full stop and a line break, which would split the
    // one-line report.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    std::string described = "error " + std::to_string(error);
    if (!text.empty())
        described += ": " + ToUtf8(text);
    return described;
}

// The first call returns the size with the terminating null and the second the length without it,
// hence the final resize. If the system cannot resolve the path, it comes back as given.
std::wstring FullPath(const std::wstring& path) {
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

// Expects a full path: "C:\a\b.exe" gives "C:\a", and "C:\b.exe" gives "C:\", where the separator
// is at index 2.
std::wstring DirectoryOf(const std::wstring& full_path) {
    size_t slash = full_path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    // Keep the separator of a drive's root ("C:\"), which is a directory on its own.
    if (slash == 2 && full_path[1] == L':')
        return full_path.substr(0, 3);
    return full_path.substr(0, slash);
}

// Compares the text without regard to case and does not look at the files, so both sides should
// have been through FullPath.
bool SamePath(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// An empty file gives an empty string, which is distinct from the missing value that stands for a
// failure.
std::optional<std::string> TryReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    bool ok = true;
    // Success with zero bytes marks the end of the file. A failure part way through leaves ok
    // false, and the bytes read so far are discarded.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr)) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

class WindowsIncludeFiles : public packer::IncludeFiles {
public:
    std::string ResolvePath(const std::string& base_directory, const std::string& path) override {
        std::wstring wide = ToWide(path);
        // A leading separator or a colon in second place counts as absolute. That includes "C:x",
        // which Windows resolves against the current directory of that drive.
        bool absolute = (!wide.empty() && (wide[0] == L'\\' || wide[0] == L'/')) || (wide.size() > 1 && wide[1] == L':');
        // The merge passes an empty base for the main script, which is then resolved against the
        // process's current directory.
        if (absolute || base_directory.empty())
            return ToUtf8(FullPath(wide));
        std::wstring base = ToWide(base_directory);
        if (!base.empty() && base.back() != L'\\' && base.back() != L'/')
            base += L'\\';
        return ToUtf8(FullPath(base + wide));
    }

    // The leading "::" selects the free function above; without it the name would find this
    // method.
    std::string DirectoryOf(const std::string& full_path) override { return ToUtf8(::DirectoryOf(ToWide(full_path))); }

    packer::PathKind Classify(const std::string& full_path) override {
        DWORD attributes = GetFileAttributesW(ToWide(full_path).c_str());
        // A failed query of any kind counts as Missing, so "*i" also skips a path whose attributes
        // cannot be read.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return packer::PathKind::Missing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? packer::PathKind::Directory : packer::PathKind::File;
    }

    std::optional<std::string> TryReadFile(const std::string& full_path) override {
        return TryReadWholeFile(ToWide(full_path));
    }
};

struct LanguageList {
    std::vector<WORD> languages;
};

// Called once for each language found; returning TRUE keeps the enumeration going. The parameter
// is the address of the caller's LanguageList.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR parameter) {
    reinterpret_cast<LanguageList*>(parameter)->languages.push_back(language);
    return TRUE;
}

enum class ExecutableCheck { Usable, Missing, NotExecutable };

ExecutableCheck CheckExecutable(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ExecutableCheck::Missing;
    // Loading as a data file maps the file without running its code, and fails when it is not an
    // executable image.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return ExecutableCheck::NotExecutable;
    FreeLibrary(module);
    return ExecutableCheck::Usable;
}

// The languages in which `exe` already carries the script resource; each must be deleted,
// or the run-time could keep finding the old script under its language.
std::vector<WORD> ExistingScriptLanguages(const std::wstring& exe) {
    LanguageList list;
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return list.languages;
    EnumResourceLanguagesW(module, reinterpret_cast<LPCWSTR>(RT_RCDATA), ScriptResourceName, CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&list));
    // The mapping must be gone before Pack opens the same file for updating. The list stays empty
    // when the resource does not exist.
    FreeLibrary(module);
    return list.languages;
}

// A temporary file next to the output; deleted when dropped unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::wstring& path() const { return path_; }
    // Called after the move, when the file no longer has this name and there is nothing left to
    // delete.
    void Release() { path_.clear(); }

private:
    std::wstring path_;
};

// Checks the paths and the run-time and merges the script before creating anything on disk, so
// mistakes there leave no trace. The rest works on a temporary copy that becomes the output in the
// last step.
int Pack(const std::wstring& runtime_argument, const std::wstring& script_argument, const std::wstring& output_argument) {
    std::wstring runtime = FullPath(runtime_argument);
    std::wstring script = FullPath(script_argument);
    std::wstring output = FullPath(output_argument);
    std::string runtime_name = ToUtf8(runtime_argument);
    std::string output_name = ToUtf8(output_argument);
    if (SamePath(output, runtime))
        return Fail(ExitFailure, "the output '" + output_name + "' must not be the run-time itself");
    if (SamePath(output, script))
        return Fail(ExitFailure, "the output '" + output_name + "' must not be the script itself");
    switch (CheckExecutable(runtime)) {
    case ExecutableCheck::Missing:
        return Fail(ExitFailure, "cannot read run-time '" + runtime_name + "'");
    case ExecutableCheck::NotExecutable:
        return Fail(ExitFailure, "run-time '" + runtime_name + "' is not a Windows executable");
    case ExecutableCheck::Usable:
        break;
    }

    WindowsIncludeFiles files;
    // Passes the script's name as typed, because the merge shows it in its messages.
    packer::MergeResult merged = packer::MergeScript(files, ToUtf8(script_argument));
    if (!merged.succeeded)
        return Fail(ExitFailure, merged.error);
    std::string resource = CompilerLine + merged.text;
    // The size passed on later counts this null, so it is stored with the text and
    // --print-resource writes it out too.
    resource += '\0';

    wchar_t temporary_name[MAX_PATH + 1];
    std::wstring output_directory = DirectoryOf(output);
    // Passing 0 makes the system choose an unused name and create the file. Using the output's
    // directory keeps the final move within one volume.
    if (!GetTempFileNameW(output_directory.c_str(), L"qls", 0, temporary_name))
        return Fail(ExitFailure, "cannot write '" + output_name + "': " + DescribeError(GetLastError()));
    TemporaryFile temporary(temporary_name);
    // FALSE permits overwriting, which is needed because the temporary file already exists.
    if (!CopyFileW(runtime.c_str(), temporary.path().c_str(), FALSE))
        return Fail(ExitFailure, "cannot copy run-time '" + runtime_name + "': " + DescribeError(GetLastError()));
    // A read-only run-time gives a read-only copy, which the resource update could not open.
    SetFileAttributesW(temporary.path().c_str(), FILE_ATTRIBUTE_NORMAL);

    std::vector<WORD> old_languages = ExistingScriptLanguages(temporary.path());
    // FALSE keeps the run-time's other resources, such as its icons.
    HANDLE update = BeginUpdateResourceW(temporary.path().c_str(), FALSE);
    if (!update)
        return Fail(ExitFailure, "cannot update the resources of run-time '" + runtime_name + "': " + DescribeError(GetLastError()));
    bool updated = true;
    // Null data of size 0 deletes the entry for that language. After the first failure the &&
    // skips the remaining calls, so the last error still belongs to the one that failed.
    for (WORD language : old_languages)
        updated = updated && UpdateResourceW(update, reinterpret_cast<LPCWSTR>(RT_RCDATA), ScriptResourceName, language, nullptr, 0);
    updated = updated && UpdateResourceW(update, reinterpret_cast<LPCWSTR>(RT_RCDATA), ScriptResourceName,
                                         MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), resource.data(),
                                         static_cast<DWORD>(resource.size()));
    // Saved at once, because EndUpdateResourceW may overwrite it.
    DWORD update_error = GetLastError();
    if (!updated) {
        // TRUE discards the pending changes and closes the handle.
        EndUpdateResourceW(update, TRUE);
        return Fail(ExitFailure, "cannot store the script in '" + output_name + "': " + DescribeError(update_error));
    }
    // The changes queued so far are written to the file here, so this call can fail even when the
    // updates succeeded.
    if (!EndUpdateResourceW(update, FALSE))
        return Fail(ExitFailure, "cannot store the script in '" + output_name + "': " + DescribeError(GetLastError()));
    // The output appears whole or not at all: the finished copy replaces it in one step.
    if (!MoveFileExW(temporary.path().c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(ExitFailure, "cannot write '" + output_name + "': " + DescribeError(GetLastError()));
    temporary.Release();
    return ExitSuccess;
}

int PrintResource(const std::wstring& exe_argument) {
    std::string exe_name = ToUtf8(exe_argument);
    switch (CheckExecutable(exe_argument)) {
    case ExecutableCheck::Missing:
        return Fail(ExitFailure, "cannot read '" + exe_name + "'");
    case ExecutableCheck::NotExecutable:
        return Fail(ExitFailure, "'" + exe_name + "' is not a Windows executable");
    case ExecutableCheck::Usable:
        break;
    }
    HMODULE module = LoadLibraryExW(exe_argument.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return Fail(ExitFailure, "cannot read '" + exe_name + "': " + DescribeError(GetLastError()));
    HRSRC found = FindResourceW(module, ScriptResourceName, reinterpret_cast<LPCWSTR>(RT_RCDATA));
    // Each step runs only if the one before it succeeded, so a missing resource ends as null bytes
    // and gets a single message.
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        FreeLibrary(module);
        return Fail(ExitFailure, "no '>QUILLSTONE SCRIPT<' resource in '" + exe_name + "'");
    }
    // The bytes lie inside the mapped module, so they must be written before FreeLibrary.
    WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<const char*>(bytes), SizeofResource(module, found));
    FreeLibrary(module);
    return ExitSuccess;
}

}  // namespace

int main() {
    std::vector<std::wstring> words = CommandLineWords();

    bool print_resource = false;
    std::vector<std::wstring> operands;
    // Options may stand before or after the operands. A lone "-" is an operand, because the option
    // test asks for more than one character.
    for (const std::wstring& word : words) {
        if (word == L"--print-resource")
            print_resource = true;
        else if (word.size() > 1 && word[0] == L'-')
            return Fail(ExitUsage, "unknown option '" + ToUtf8(word) + "'; " + UsageLine);
        else
            operands.push_back(word);
    }
    if (print_resource && operands.size() == 1)
        return PrintResource(operands[0]);
    if (!print_resource && operands.size() == 3)
        return Pack(operands[0], operands[1], operands[2]);
    // Reached when the number of operands does not fit the chosen mode, such as --print-resource
    // with two files.
    return Fail(ExitUsage, UsageLine);
}
