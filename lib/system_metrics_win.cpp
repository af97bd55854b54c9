// SysGet: system metrics by number, and the monitors: how many, which is the primary, their
// rectangles, work areas and device names. The monitor functions are looked up once at run
// time; without them the whole screen counts as the one monitor.
#include <windows.h>

#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "lib/system_commands.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

using EnumMonitorsFunction = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
using MonitorInfoFunction = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);

struct MonitorFunctions {
    EnumMonitorsFunction enumerate = nullptr;
    MonitorInfoFunction info = nullptr;
};

template <typename Function>
Function FindUser32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32");
    FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
    return found ? reinterpret_cast<Function>(reinterpret_cast<void*>(found)) : nullptr;
}

const MonitorFunctions& Monitors() {
    static const MonitorFunctions functions = [] {
        MonitorFunctions found;
        found.enumerate = FindUser32Function<EnumMonitorsFunction>("EnumDisplayMonitors");
        found.info = FindUser32Function<MonitorInfoFunction>("GetMonitorInfoA");
        if (!found.enumerate || !found.info)
            found = MonitorFunctions{};
        return found;
    }();
    return functions;
}

// What the walk over the monitors looks for: monitor number `wanted` (0: the primary one).
struct MonitorSearch {
    int wanted = 0;
    int count = 0;
    int primary = 0;
    bool found = false;
    MONITORINFOEXA info{};
};

BOOL CALLBACK VisitMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM parameter) {
    auto& search = *reinterpret_cast<MonitorSearch*>(parameter);
    ++search.count;
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    if (!Monitors().info(monitor, &info))
        return TRUE;
    bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    if (primary && !search.primary)
        search.primary = search.count;
    if (!search.found && (search.wanted == 0 ? primary : search.count == search.wanted)) {
        search.info = info;
        search.found = true;
    }
    return TRUE;
}

MonitorSearch SearchMonitors(int wanted) {
    MonitorSearch search;
    search.wanted = wanted;
    Monitors().enumerate(nullptr, nullptr, VisitMonitor, reinterpret_cast<LPARAM>(&search));
    return search;
}

// The four variables OutputVarLeft, ...Top, ...Right, ...Bottom, in OutputVar's scope; an
// absent monitor (null `rect`) empties them.
ResultCode AssignRectangle(Variable& output, const RECT* rect) {
    static const char* const Sides[] = {"Left", "Top", "Right", "Bottom"};
    ScopeMode scope = output.IsGlobal() ? ScopeMode::Global : ScopeMode::Local;
    for (int i = 0; i < 4; ++i) {
        std::string name = std::string(output.name) + Sides[i];
        Variable* side = LookupOrCreateVariable(scope, name.c_str());
        if (!side)
            return Fail;
        if (!rect) {
            side->AssignEmpty();
            continue;
        }
        LONG values[] = {rect->left, rect->top, rect->right, rect->bottom};
        if (side->Assign(static_cast<int64_t>(values[i])) != Ok)
            return Fail;
    }
    return Ok;
}

int MonitorNumber(const char* text) { return *text ? static_cast<int>(TextToInteger(text)) : 0; }

}  // namespace

// SysGet, OutputVar, Sub-command [, Param3]
ResultCode RunSysGet(Line& line) {
    Variable* output = g_arg_variable[0];
    const char* command = g_arg_text[1];
    const char* parameter = g_arg_text[2];
    bool have_monitors = Monitors().enumerate != nullptr;

    if (IsNumber(command, 0) == IntegerNumber)
        return output ? output->Assign(static_cast<int64_t>(GetSystemMetrics(static_cast<int>(TextToInteger(command)))))
                      : Ok;
    if (_stricmp(command, "MonitorCount") == 0)
        return output ? output->Assign(static_cast<int64_t>(have_monitors ? SearchMonitors(-1).count : 1)) : Ok;
    if (_stricmp(command, "MonitorPrimary") == 0) {
        int primary = have_monitors ? SearchMonitors(-1).primary : 1;
        return output ? output->Assign(static_cast<int64_t>(primary ? primary : 1)) : Ok;
    }
    bool work_area = _stricmp(command, "MonitorWorkArea") == 0;
    if (work_area || _stricmp(command, "Monitor") == 0) {
        if (!output)
            return Ok;
        if (!have_monitors) {
            RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            if (work_area)
                SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0);
            return AssignRectangle(*output, &rect);
        }
        MonitorSearch search = SearchMonitors(MonitorNumber(parameter));
        if (!search.found)
            return AssignRectangle(*output, nullptr);
        return AssignRectangle(*output, work_area ? &search.info.rcWork : &search.info.rcMonitor);
    }
    if (_stricmp(command, "MonitorName") == 0) {
        if (!output)
            return Ok;
        if (!have_monitors)
            return output->Assign("");
        MonitorSearch search = SearchMonitors(MonitorNumber(parameter));
        return output->Assign(search.found ? search.info.szDevice : "");
    }
    return ReportError(&line, Message::Parameter2Invalid, Severity::RunTimeError, command);
}
