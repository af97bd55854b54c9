// The dialog watcher: runs a program with the watcher's standard handles, relays its exit code,
// ends it and everything it started after a time-out, and with --dialogs reports each standard
// dialog it shows on standard error and answers it, so tests never wait for a click.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/common/wide_text_win.h"
#include "tools/watcher/answer_list_win.h"
#include "tools/watcher/dialog_driver_win.h"

namespace {

constexpr const char* UsageLine = "usage: qlswatch [--dialogs] [--answers FILE] [--timeout SECONDS] [--] EXE [ARGS...]";
// Exit codes of the watcher's own, chosen apart from what programs usually return, in the
// manner of the timeout(1) command: 124 time-out, 125 the watcher failed, 127 no program.
constexpr int ExitTimedOut = 124;
constexpr int ExitWatcherFailed = 125;
constexpr int ExitCannotStart = 127;
constexpr DWORD PollIntervalMs = 20;

struct Options {
    bool dialogs = false;
    std::optional<std::wstring> answers_file;
    double timeout_seconds = 30;
    std::vector<std::wstring> command;  // the program and its arguments
};

// One line on standard error, written at once: the caller reads the lines while we run.
void WriteErrorLine(const std::string& line) {
    std::string bytes = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int Fail(int code, const std::string& message) {
    WriteErrorLine("qlswatch: " + message);
    return code;
}

// Carriage returns dropped, line feeds shown as "\n", so one dialog is one line.
std::string OneLine(const std::wstring& text) {
    std::string out;
    for (char character : ToUtf8(text)) {
        if (character == '\r')
            continue;
        if (character == '\n')
            out += "\\n";
        else
            out += character;
    }
    return out;
}

// Returns an error message, or nothing when the options are complete.
std::optional<std::string> ParseOptions(const std::vector<std::wstring>& words, Options& options) {
    size_t index = 0;
    for (; index < words.size(); ++index) {
        const std::wstring& word = words[index];
        if (word == L"--") {
            ++index;
            break;
        }
        if (word.size() < 2 || word[0] != L'-')
            break;
        if (word == L"--dialogs") {
            options.dialogs = true;
        } else if (word == L"--answers" || word == L"--timeout") {
            if (index + 1 >= words.size())
                return "option " + ToUtf8(word) + " needs a value; " + UsageLine;
            const std::wstring& value = words[++index];
            if (word == L"--answers") {
                options.answers_file = value;
                options.dialogs = true;
            } else {
                wchar_t* end = nullptr;
                options.timeout_seconds = std::wcstod(value.c_str(), &end);
                if (value.empty() || *end != L'\0' || !(options.timeout_seconds > 0) || options.timeout_seconds > 86400 * 24)
                    return "invalid time-out '" + ToUtf8(value) + "'; " + UsageLine;
            }
        } else {
            return "unknown option '" + ToUtf8(word) + "'; " + UsageLine;
        }
    }
    options.command.assign(words.begin() + static_cast<std::ptrdiff_t>(index), words.end());
    if (options.command.empty())
        return std::string(UsageLine);
    return std::nullopt;
}

// The processes whose dialogs are watched: the program and everything it started, which the
// job holds. Without a job, only the program itself.
std::vector<DWORD> WatchedProcesses(HANDLE job, DWORD program_id) {
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST header;
        ULONG_PTR more_ids[255];
    } list{};
    std::vector<DWORD> ids;
    if (job && QueryInformationJobObject(job, JobObjectBasicProcessIdList, &list, sizeof list, nullptr)) {
        for (DWORD index = 0; index < list.header.NumberOfProcessIdsInList && index < 256; ++index)
            ids.push_back(static_cast<DWORD>(list.header.ProcessIdList[index]));
    }
    if (std::find(ids.begin(), ids.end(), program_id) == ids.end())
        ids.push_back(program_id);
    return ids;
}

// Reports and answers the dialogs that appeared since the last call. A dialog stays known
// while it is visible, so it is answered once even if it takes a while to close.
class DialogWatch {
public:
    explicit DialogWatch(watcher::AnswerList answers) : answers_(std::move(answers)) {}

    void Poll(const std::vector<DWORD>& process_ids) {
        std::vector<HWND> dialogs = watcher::FindDialogs(process_ids);
        std::set<HWND> still_open(dialogs.begin(), dialogs.end());
        std::erase_if(known_, [&](HWND dialog) { return !still_open.count(dialog); });
        for (HWND dialog : dialogs) {
            if (known_.count(dialog))
                continue;
            known_.insert(dialog);
            Handle(dialog);
        }
    }

private:
    void Handle(HWND dialog) {
        std::wstring title = watcher::DialogTitle(dialog);
        WriteErrorLine("DIALOG " + OneLine(title) + " | " + OneLine(watcher::DialogMessage(dialog)));
        if (std::optional<watcher::Answer> answer = answers_.Take(title)) {
            switch (watcher::AnswerDialog(dialog, answer->button, answer->text)) {
            case watcher::AnswerOutcome::Pressed:
                return;
            case watcher::AnswerOutcome::PressedTextRejected:
                WriteErrorLine("qlswatch: dialog '" + OneLine(title) + "' did not take the text '" + OneLine(*answer->text) + "'");
                return;
            case watcher::AnswerOutcome::NoSuchButton:
                WriteErrorLine("qlswatch: no button '" + ToUtf8(answer->button) + "' in dialog '" + OneLine(title) +
                               "'; pressing its default button");
                break;
            }
        }
        watcher::PressDefaultButton(dialog);
    }

    watcher::AnswerList answers_;
    std::set<HWND> known_;
};

int Run(const Options& options, watcher::AnswerList answers) {
    std::wstring command_line;
    for (const std::wstring& word : options.command) {
        if (!command_line.empty())
            command_line += L' ';
        command_line += QuoteArgument(word);
    }
    // The program writes straight to our standard handles, so they must be inheritable.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION process{};
    // Suspended until it is in the job, so nothing it starts can escape the job.
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &process))
        return Fail(ExitCannotStart, "cannot start '" + ToUtf8(options.command[0]) + "' (error " + std::to_string(GetLastError()) + ")");
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job && !AssignProcessToJobObject(job, process.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);

    DialogWatch watch(std::move(answers));
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(options.timeout_seconds * 1000);
    bool timed_out = false;
    for (;;) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            timed_out = true;
            break;
        }
        DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, options.dialogs ? PollIntervalMs : INFINITE - 1));
        if (WaitForSingleObject(process.hProcess, wait) != WAIT_TIMEOUT)
            break;
        if (options.dialogs)
            watch.Poll(WatchedProcesses(job, process.dwProcessId));
    }
    if (timed_out) {
        if (!job || !TerminateJobObject(job, ExitTimedOut))
            TerminateProcess(process.hProcess, ExitTimedOut);
        WaitForSingleObject(process.hProcess, 5000);
        char seconds[32];
        snprintf(seconds, sizeof seconds, "%g", options.timeout_seconds);
        WriteErrorLine("qlswatch: '" + ToUtf8(options.command[0]) + "' did not end within " + seconds + " s and was ended");
        return ExitTimedOut;
    }
    DWORD exit_code = ExitWatcherFailed;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hProcess);
    if (job)
        CloseHandle(job);
    return static_cast<int>(exit_code);
}

}  // namespace

int main() {
    std::vector<std::wstring> words = CommandLineWords();
    Options options;
    if (std::optional<std::string> error = ParseOptions(words, options))
        return Fail(ExitWatcherFailed, *error);
    watcher::AnswerList answers;
    if (options.answers_file) {
        std::string error;
        if (!answers.TryLoad(*options.answers_file, error))
            return Fail(ExitWatcherFailed, error);
    }
    return Run(options, std::move(answers));
}
