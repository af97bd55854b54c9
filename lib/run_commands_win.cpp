// Run, RunWait and RunAs: the commands over the launch routine, with their options and
// RunWait's wait for the process to end.
#include <windows.h>

#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "host/message_pump.h"
#include "lib/run_launch_win.h"
#include "lib/run_routines.h"
#include "vars/variable.h"

namespace {

bool Contains(const char* text, const char* word) {
    for (; *text; ++text)
        if (_strnicmp(text, word, strlen(word)) == 0)
            return true;
    return false;
}

// Run, Target [, WorkingDir, Options, OutputVarPID]
LaunchRequest RequestFromArguments(ProcessHandle handle) {
    LaunchRequest request;
    request.target = g_arg_text[0];
    request.working_dir = g_arg_text[1];
    const char* options = g_arg_text[2];
    if (Contains(options, "Min"))
        request.show_state = SW_MINIMIZE;
    else if (Contains(options, "Max"))
        request.show_state = SW_MAXIMIZE;
    else if (Contains(options, "Hide"))
        request.show_state = SW_HIDE;
    if (Contains(options, "UseErrorLevel"))
        request.errors = LaunchErrors::UseErrorLevel;
    request.handle = handle;
    request.pid_output = g_arg_variable[3];
    return request;
}

// ErrorLevel as a value rather than an outcome: an exit code or a count is not a failure.
void StoreErrorLevel(int64_t value) {
    if (g_error_level)
        (void)g_error_level->Assign(value);
}

}  // namespace

ResultCode RunRunCommand(Line& line) {
    LaunchRequest request = RequestFromArguments(ProcessHandle::Close);
    LaunchResult result;
    if (LaunchProgram(&line, request, &result) != Ok)
        return Fail;
    if (result.outcome == LaunchOutcome::Started && request.errors == LaunchErrors::UseErrorLevel)
        return SetErrorLevel(Outcome::Success);
    return Ok;
}

ResultCode RunRunWaitCommand(Line& line) {
    LaunchRequest request = RequestFromArguments(ProcessHandle::Keep);
    LaunchResult result;
    if (LaunchProgram(&line, request, &result) != Ok)
        return Fail;
    if (result.outcome == LaunchOutcome::Failed)
        return Ok;
    DWORD exit_code = 0;
    if (result.process) {
        // Other pseudo-threads run while this one waits; it resumes when they have finished
        // and the process has ended.
        while (GetExitCodeProcess(result.process, &exit_code) && exit_code == STILL_ACTIVE)
            PumpMessages(SleepUnspecified, PumpMode::ReturnAfterMessages);
        CloseHandle(result.process);
    }
    StoreErrorLevel(static_cast<int32_t>(exit_code));
    return Ok;
}

// RunAs [, User, Password, Domain]
ResultCode RunRunAsCommand(Line&) {
    SetRunAsCredentials(g_arg_text[0], g_arg_text[1], g_arg_text[2]);
    return Ok;
}
