// Process (Exist, Close, Priority, Wait, WaitClose), finding processes by PID or executable
// name in a snapshot, and Shutdown.
#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "host/message_pump.h"
#include "lib/run_routines.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// Searches are repeated this often while waiting for a process to start or end.
constexpr int WaitIntervalMilliseconds = 100;
// A wait ends once less than this is left of its time-out, rather than oversleeping it.
constexpr int64_t WaitSlackMilliseconds = 6;

using CreateSnapshotFunction = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFunction = BOOL(WINAPI*)(HANDLE, LPPROCESSENTRY32);

// The snapshot functions, looked up once: a system without them never finds a process.
struct SnapshotFunctions {
    CreateSnapshotFunction create = nullptr;
    ProcessWalkFunction first = nullptr;
    ProcessWalkFunction next = nullptr;
};

const SnapshotFunctions& Snapshot() {
    static const SnapshotFunctions functions = [] {
        SnapshotFunctions found;
        HMODULE kernel = GetModuleHandleA("kernel32");
        if (!kernel)
            return found;
        auto look_up = [kernel](const char* name) { return reinterpret_cast<void*>(GetProcAddress(kernel, name)); };
        found.create = reinterpret_cast<CreateSnapshotFunction>(look_up("CreateToolhelp32Snapshot"));
        found.first = reinterpret_cast<ProcessWalkFunction>(look_up("Process32First"));
        found.next = reinterpret_cast<ProcessWalkFunction>(look_up("Process32Next"));
        return found;
    }();
    return functions;
}

const char* FileNameOf(const char* path) {
    const char* backslash = strrchr(path, '\\');
    return backslash ? backslash + 1 : path;
}

// The PID of the first process whose PID is `name` (when it is a pure integer) or whose
// executable's file name is `name` (ignoring case); 0 when none.
DWORD FindProcess(const char* name) {
    const SnapshotFunctions& snapshot = Snapshot();
    if (!snapshot.create || !snapshot.first || !snapshot.next)
        return 0;
    bool by_pid = IsNumber(name, NumberStrict) == IntegerNumber;
    auto pid = static_cast<DWORD>(by_pid ? TextToInteger(name) : 0);
    HANDLE handle = snapshot.create(TH32CS_SNAPPROCESS, 0);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    // The first entry is the idle process, which no script can mean.
    if (snapshot.first(handle, &entry)) {
        while (snapshot.next(handle, &entry)) {
            if ((by_pid && entry.th32ProcessID == pid) ||
                AsciiEqualIgnoringCase(FileNameOf(entry.szExeFile), name)) {
                found = entry.th32ProcessID;
                break;
            }
        }
    }
    CloseHandle(handle);
    return found;
}

// ErrorLevel receives a PID or a count here, never an outcome to raise.
ResultCode StoreErrorLevel(DWORD value) {
    if (g_error_level)
        (void)g_error_level->Assign(static_cast<int64_t>(value));
    return Ok;
}

DWORD PriorityClassOf(char letter) {
    switch (AsciiUpper(letter)) {
    case 'L': return IDLE_PRIORITY_CLASS;
    case 'B': return BELOW_NORMAL_PRIORITY_CLASS;
    case 'N': return NORMAL_PRIORITY_CLASS;
    case 'A': return ABOVE_NORMAL_PRIORITY_CLASS;
    case 'H': return HIGH_PRIORITY_CLASS;
    case 'R': return REALTIME_PRIORITY_CLASS;
    default: return 0;
    }
}

DWORD CloseProcess(const char* name) {
    DWORD pid = FindProcess(name);
    if (!pid)
        return 0;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (!process)
        return 0;
    BOOL terminated = TerminateProcess(process, 0);
    CloseHandle(process);
    return terminated ? pid : 0;
}

DWORD SetPriority(const char* name, const char* level) {
    DWORD priority = PriorityClassOf(level[0]);
    if (!priority)
        return 0;
    if (!*name)
        return SetPriorityClass(GetCurrentProcess(), priority) ? GetCurrentProcessId() : 0;
    DWORD pid = FindProcess(name);
    if (!pid)
        return 0;
    HANDLE process = OpenProcess(PROCESS_SET_INFORMATION, FALSE, pid);
    if (!process)
        return 0;
    BOOL set = SetPriorityClass(process, priority);
    CloseHandle(process);
    return set ? pid : 0;
}

enum class WaitFor { Exists, Closed };

// Searches until the condition holds or the time-out (seconds, decimals allowed; empty:
// none) runs out, serving messages between searches. Wait answers the PID or 0; WaitClose
// answers 0 or the PID still running.
DWORD WaitForProcess(const char* name, const char* timeout, WaitFor condition) {
    bool forever = !*timeout;
    auto timeout_ms = static_cast<int64_t>(TextToFloat(timeout) * 1000);
    DWORD start = GetTickCount();
    for (;;) {
        DWORD pid = FindProcess(name);
        if (condition == WaitFor::Exists ? pid != 0 : pid == 0)
            return pid;
        if (!forever && timeout_ms - static_cast<int64_t>(GetTickCount() - start) < WaitSlackMilliseconds)
            return pid;
        PumpMessages(WaitIntervalMilliseconds, PumpMode::ReturnAfterMessages);
    }
}

}  // namespace

// Process, SubCommand [, PID-or-Name, Param3]
ResultCode RunProcessCommand(Line& line) {
    const char* command = g_arg_text[0];
    const char* name = g_arg_text[1];
    auto is = [command](const char* word) { return AsciiEqualIgnoringCase(command, word); };
    if (is("Exist"))
        return StoreErrorLevel(*name ? FindProcess(name) : GetCurrentProcessId());
    if (is("Close"))
        return StoreErrorLevel(CloseProcess(name));
    if (is("Priority"))
        return StoreErrorLevel(SetPriority(name, g_arg_text[2]));
    if (is("Wait"))
        return StoreErrorLevel(WaitForProcess(name, g_arg_text[2], WaitFor::Exists));
    if (is("WaitClose"))
        return StoreErrorLevel(WaitForProcess(name, g_arg_text[2], WaitFor::Closed));
    return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError, command);
}

// Shutdown, Code: the flags of ExitWindowsEx (0 log off, 1 shut down, 2 reboot, 4 force,
// 8 power off). Without the shutdown privilege, or when the system refuses, the thread ends
// without a message.
ResultCode RunShutdownCommand(Line&) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return Fail;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid) &&
                   AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                   GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    if (!enabled)
        return Fail;
    return ExitWindowsEx(static_cast<UINT>(TextToInteger(g_arg_text[0])), 0) ? Ok : Fail;
}
