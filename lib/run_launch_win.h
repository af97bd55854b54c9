// Starting a program or a document: the launch routine that Run and RunWait use, and that the
// main window's menu and a restart can use, with the RunAs credentials it honours.
#pragma once

#include <windows.h>

#include <string>

#include "exec/result_code.h"

struct Line;
struct Variable;

// How a launch reports failure: as a run-time error that ends the thread, or silently with
// ErrorLevel "ERROR" (the UseErrorLevel option).
enum class LaunchErrors { Report, UseErrorLevel };
// Whether the caller waits for the process and so needs its handle.
enum class ProcessHandle { Close, Keep };

struct LaunchRequest {
    const char* target = "";
    const char* working_dir = "";  // empty: the script's working directory
    const char* parameters = "";   // appended after one space to a command line (the menu's use)
    int show_state = SW_SHOWNORMAL;
    LaunchErrors errors = LaunchErrors::Report;
    ProcessHandle handle = ProcessHandle::Close;
    Variable* pid_output = nullptr;  // emptied, then given the PID of a CreateProcess launch
};

enum class LaunchOutcome { Started, Failed };
struct LaunchResult {
    LaunchOutcome outcome = LaunchOutcome::Started;
    // With ProcessHandle::Keep, the started process when one was obtained (a document handed
    // to a program that was already running gives none); the caller closes it.
    HANDLE process = nullptr;
};

// Starts the request's target. Ok (with the result's outcome Failed after a silent failure),
// or Fail after a run-time error.
[[nodiscard]] ResultCode LaunchProgram(Line* line, const LaunchRequest& request, LaunchResult* result);

// RunAs, User, Password, Domain: the credentials every later launch uses while any of them is
// set; empty parameters clear them.
void SetRunAsCredentials(const char* user, const char* password, const char* domain);

// The system's text for an error code, without its trailing line break.
std::string SystemErrorText(DWORD code);
