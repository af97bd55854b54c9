// The launch routine: a target is first tried as a command line (CreateProcess, or with RunAs
// credentials CreateProcessWithLogonW), then handed to the shell (ShellExecuteEx), which opens
// documents and performs verbs such as "properties".
#include "lib/run_launch_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/error_level.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// Longer actions are refused before either launch is tried: a command line has this limit.
constexpr size_t MaxActionLength = 16384;
// The launch-failure message shows at most this much of the file and of the parameters.
constexpr size_t MaxShownLength = 400;

struct RunAsCredentials {
    std::wstring user, password, domain;
    bool InUse() const { return !user.empty() || !password.empty() || !domain.empty(); }
};
RunAsCredentials g_run_as;

std::wstring Wide(const char* text) {
    std::u16string wide = platform::AnsiToWide(text, strlen(text));
    return std::wstring(wide.begin(), wide.end());
}

bool IsSystemVerb(const std::string& word) {
    for (const char* verb : {"find", "explore", "open", "edit", "print", "properties"})
        if (AsciiEqualIgnoringCase(word.c_str(), verb))
            return true;
    return false;
}

// "*verb" or a system verb as the target's first word becomes the verb, the rest the action.
void SplitVerb(const char* target, std::string* verb, std::string* action) {
    const char* blank = strpbrk(target, " \t");
    if (blank) {
        std::string word(target, static_cast<size_t>(blank - target));
        if (word[0] == '*' || IsSystemVerb(word)) {
            *verb = word[0] == '*' ? word.substr(1) : word;
            const char* rest = blank + 1;
            while (IsBlank(*rest))
                ++rest;
            *action = rest;
            return;
        }
    }
    verb->clear();
    *action = target;
}

bool IsExecutableExtension(const std::string& extension) {
    static const char Extensions[] = ".exe.bat.com.cmd.hta";
    if (extension.size() != 4)
        return false;
    for (size_t i = 0; i + 4 <= sizeof Extensions - 1; i += 4)
        if (AsciiEqualIgnoringCase(extension.c_str(), std::string(Extensions + i, 4).c_str()))
            return true;
    return false;
}

bool IsExistingFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file and the parameters the shell is given for an action: a quoted file ends at its
// closing quote; otherwise the first space after a name with an executable extension, or
// after the name of an existing file, ends it.
void SplitShellAction(const std::string& action, const char* working_dir, std::string* file, std::string* parameters) {
    parameters->clear();
    if (action[0] == '"') {
        size_t close = action.find('"', 1);
        *file = action.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos) {
            size_t start = action.find_first_not_of(" \t", close + 1);
            if (start != std::string::npos)
                *parameters = action.substr(start);
        }
        return;
    }
    // Relative names are tested against the directory the program will start in.
    bool moved = *working_dir && SetCurrentDirectoryA(working_dir);
    *file = action;
    for (size_t space = action.find(' '); space != std::string::npos; space = action.find(' ', space + 1)) {
        size_t mark = action.find_last_of("\\/.", space);
        if (mark == std::string::npos || action[mark] != '.')
            continue;
        std::string before = action.substr(0, space);
        if (IsExecutableExtension(action.substr(mark, space - mark)) || IsExistingFile(before)) {
            *file = before;
            *parameters = action.substr(space + 1);
            break;
        }
    }
    if (moved)
        SetCurrentDirectoryA(g_working_directory);
}

// A failure: silent with UseErrorLevel (ErrorLevel "ERROR", A_LastError the code), otherwise
// the run-time error `message` with `specifics`.
ResultCode LaunchFailure(Line* line, const LaunchRequest& request, LaunchResult* result,
                         const FormattedMessage& message, const std::string& specifics, DWORD code) {
    result->outcome = LaunchOutcome::Failed;
    if (request.errors == LaunchErrors::UseErrorLevel) {
        g_thread->last_error = code;
        return SetErrorLevelText("ERROR");
    }
    return ReportError(line, message, Severity::RunTimeError, specifics.c_str());
}

using CreateProcessWithLogonFunction = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPCWSTR, LPWSTR, DWORD,
                                                     LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);

// The result is Ok and `started` true when the process runs; false (with Ok) when the shell is
// to be tried next; Fail after a RunAs error.
ResultCode TryCreateProcess(Line* line, const LaunchRequest& request, const std::string& action,
                            LaunchResult* result, PROCESS_INFORMATION* process, bool* started,
                            std::string* error_text) {
    std::string command_line = action;
    if (*request.parameters)
        command_line += std::string(" ") + request.parameters;
    const char* directory = *request.working_dir ? request.working_dir : nullptr;
    *started = false;
    if (!g_run_as.InUse()) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(request.show_state);
        if (CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup,
                           process))
            *started = true;
        else
            *error_text = SystemErrorText(GetLastError());
        return Ok;
    }
    HMODULE advapi = LoadLibraryA("advapi32");
    if (!advapi)
        return LaunchFailure(line, request, result, FormatMessageText(Message::RunAsLibraryMissing), "", GetLastError());
    auto create = reinterpret_cast<CreateProcessWithLogonFunction>(
        reinterpret_cast<void*>(GetProcAddress(advapi, "CreateProcessWithLogonW")));
    if (!create) {
        DWORD code = GetLastError();
        FreeLibrary(advapi);
        return LaunchFailure(line, request, result, FormatMessageText(Message::RunAsFunctionMissing), "", code);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(request.show_state);
    std::wstring wide_command_line = Wide(command_line.c_str());
    std::wstring wide_directory = directory ? Wide(directory) : std::wstring();
    BOOL created = create(g_run_as.user.c_str(), g_run_as.domain.empty() ? nullptr : g_run_as.domain.c_str(),
                          g_run_as.password.c_str(), LOGON_WITH_PROFILE, nullptr, wide_command_line.data(), 0,
                          nullptr, directory ? wide_directory.c_str() : nullptr, &startup, process);
    DWORD code = created ? 0 : GetLastError();
    FreeLibrary(advapi);
    if (!created)
        return LaunchFailure(line, request, result, FormatMessageText(Message::RunAsLaunchFailed), SystemErrorText(code), code);
    *started = true;
    return Ok;
}

std::string Shown(const std::string& text) { return text.substr(0, std::min(text.size(), MaxShownLength)); }
const char* Ellipsis(const std::string& text) { return text.size() > MaxShownLength ? "..." : ""; }

}  // namespace

std::string SystemErrorText(DWORD code) {
    char buffer[1024] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                   sizeof buffer, nullptr);
    std::string text = buffer;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

void SetRunAsCredentials(const char* user, const char* password, const char* domain) {
    g_run_as.user = Wide(user);
    g_run_as.password = Wide(password);
    g_run_as.domain = Wide(domain);
}

ResultCode LaunchProgram(Line* line, const LaunchRequest& request, LaunchResult* result) {
    *result = LaunchResult{};
    if (request.pid_output)
        request.pid_output->AssignEmpty();
    if (!*request.target)
        return Ok;
    std::string verb, action;
    SplitVerb(request.target, &verb, &action);
    if (g_run_as.InUse() && !verb.empty())
        return LaunchFailure(line, request, result, FormatMessageText(Message::VerbWithRunAs), "", ERROR_INVALID_PARAMETER);
    if (action.size() > MaxActionLength)
        return LaunchFailure(line, request, result, FormatMessageText(Message::StringTooLong), "", ERROR_INVALID_PARAMETER);

    std::string error_text;
    if (verb.empty()) {
        PROCESS_INFORMATION process{};
        bool started = false;
        if (TryCreateProcess(line, request, action, result, &process, &started, &error_text) != Ok)
            return Fail;
        if (result->outcome == LaunchOutcome::Failed)
            return Ok;
        if (started) {
            CloseHandle(process.hThread);
            if (request.handle == ProcessHandle::Keep)
                result->process = process.hProcess;
            else
                CloseHandle(process.hProcess);
            if (request.pid_output && request.pid_output->Assign(static_cast<int64_t>(process.dwProcessId)) != Ok)
                return Fail;
            if (request.errors == LaunchErrors::UseErrorLevel)
                g_thread->last_error = 0;
            return Ok;
        }
    }

    std::string file, parameters;
    SplitShellAction(action, request.working_dir, &file, &parameters);
    SHELLEXECUTEINFOA shell{};
    shell.cbSize = sizeof shell;
    shell.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    if (AsciiEqualIgnoringCase(verb.c_str(), "properties"))
        shell.fMask |= SEE_MASK_INVOKEIDLIST;
    shell.lpVerb = verb.empty() ? nullptr : verb.c_str();
    shell.lpFile = file.c_str();
    shell.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    shell.lpDirectory = *request.working_dir ? request.working_dir : nullptr;
    shell.nShow = request.show_state;
    if (!ShellExecuteExA(&shell)) {
        DWORD code = GetLastError();
        if (error_text.empty())
            error_text = SystemErrorText(code);
        std::string verb_line = verb.empty() ? std::string() : FormatMessageText(Message::LaunchFailedVerb, verb.c_str()).text;
        // The row's "%-0.400s" carries a flag that means nothing for text, which the compiler
        // would reject in a literal format; the cut to 400 characters is what counts.
        FormattedMessage message = FormatMessageText(Message::LaunchFailed, Shown(file).c_str(), Ellipsis(file),
                                                     verb_line.c_str(), Shown(parameters).c_str(), Ellipsis(parameters));
        return LaunchFailure(line, request, result, message, error_text, code);
    }
    if (request.handle == ProcessHandle::Keep)
        result->process = shell.hProcess;
    else if (shell.hProcess)
        CloseHandle(shell.hProcess);
    if (request.errors == LaunchErrors::UseErrorLevel)
        g_thread->last_error = 0;
    return Ok;
}
