// The texts of the line-log and variable views, and the ListLines and ListVars commands.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/execution_engine.h"
#include "host/diagnostic_views.h"
#include "exec/line_listing.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {


constexpr size_t ViewRoom = 65535;

std::string LineLogText(int line_limit) {
    std::string text = MessageText(Message::LinesHeader);
    uint32_t now = platform::TickCount();
    // The newest `line_limit` entries, oldest first.
    std::vector<const LineLogEntry*> entries;
    for (int i = 0; i < LineLogSize; ++i) {
        const LineLogEntry& entry = g_line_log[(g_line_log_next + i) % LineLogSize];
        if (entry.line)
            entries.push_back(&entry);
    }
    if (static_cast<int>(entries.size()) > line_limit)
        entries.erase(entries.begin(), entries.end() - line_limit);
    for (size_t i = 0; i < entries.size(); ++i) {
        const LineLogEntry& entry = *entries[i];
        LogLineTiming timing;
        timing.timed = true;
        if (i + 1 == entries.size()) {
            timing.elapsed_milliseconds = now - entry.tick;
        } else {
            uint32_t next = entries[i + 1]->tick;
            // A later entry that started before this one belongs to a thread this line's
            // thread interrupted: this line is still waiting for it, since the time shown.
            if (static_cast<int32_t>(next - entry.tick) < 0) {
                timing.still_waiting = true;
                timing.elapsed_milliseconds = now - entry.tick;
            } else {
                timing.elapsed_milliseconds = next - entry.tick;
            }
        }
        text += FormatLogLine(entry.line, WithCarriageReturn::Yes, timing);
    }
    return text;
}

std::string PointerText(const void* pointer) {
    char text[32];
    // Zero-padded to the pointer's width, in capitals, as the system's own %p writes it.
    snprintf(text, sizeof text, "%0*llX", static_cast<int>(sizeof(void*) * 2),
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
    return text;
}

void AppendVariableLine(std::string& text, Variable& variable) {
    text += variable.name;
    if (variable.attributes & AttributeObject) {
        text += "[Object]: 0x" + PointerText(variable.value.object) + "\r\n";
        return;
    }
    const char* contents = variable.Contents();
    size_t length = variable.length;
    size_t capacity = variable.memory_kind == MemoryNone || variable.capacity == 0 ? 0 : variable.capacity - 1;
    char numbers[64];
    snprintf(numbers, sizeof numbers, "[%zu of %zu]: ", length, capacity);
    text += numbers;
    text.append(contents, std::min<size_t>(length, 60));
    if (length > 60)
        text += "...";
    text += "\r\n";
}

void AppendVariables(std::string& text, Variable** list, int count, Variable** overflow, int overflow_count) {
    std::vector<Variable*> variables(list, list + count);
    variables.insert(variables.end(), overflow, overflow + overflow_count);
    std::stable_sort(variables.begin(), variables.end(), [](const Variable* a, const Variable* b) {
        return AsciiCompareIgnoringCase(a->name, b->name) < 0;
    });
    for (Variable* variable : variables)
        if (variable->kind == KindOrdinary)
            AppendVariableLine(text, *variable);
}

std::string VariablesText() {
    std::string text;
    Func* function = g_current_function;
    if (!function && g_thread)
        function = g_thread->function_set_aside;
    if (function) {
        text += MessageText(Message::LocalVariablesFor);
        text += function->name;
        text += "()";
        text += MessageText(Message::DashedLine);
        AppendVariables(text, function->variables, function->variable_count, function->overflow_variables,
                        function->overflow_variable_count);
        text += "\r\n\r\n";
    }
    text += MessageText(Message::GlobalVariables);
    text += MessageText(Message::DashedLine);
    AppendVariables(text, g_script.variables, g_script.variable_count, g_script.overflow_variables,
                    g_script.overflow_variable_count);
    return text + MessageText(Message::RefreshHint);
}

}  // namespace

std::string ListLinesText() {
    // A text too long for the view is made again from fewer lines, down to 200.
    std::string text;
    for (int lines = LineLogSize; lines >= 120; lines -= 100) {
        text = LineLogText(lines);
        if (text.size() + 25 < ViewRoom)
            break;
    }
    return text + MessageText(Message::RefreshHint);
}

std::string ListVarsText() { return VariablesText(); }

namespace {

ResultCode RunListLines(Line& line) {
    const char* setting = g_arg_text[0];
    bool on = AsciiEqualIgnoringCase(setting, "On");
    if (on || AsciiEqualIgnoringCase(setting, "Off")) {
        // The switch is not itself a line worth showing.
        int newest = (g_line_log_next + LineLogSize - 1) % LineLogSize;
        if (g_thread->list_lines && g_line_log[newest].line == &line) {
            g_line_log[newest] = LineLogEntry{nullptr, 0};
            g_line_log_next = newest;
        }
        g_thread->list_lines = on;
        return Ok;
    }
    ShowMainWindowView(DiagnosticView::Lines, ViewRequest::FromCommand);
    return Ok;
}

ResultCode RunListVars(Line&) {
    ShowMainWindowView(DiagnosticView::Variables, ViewRequest::FromCommand);
    return Ok;
}

}  // namespace

void RegisterDiagnosticViewRoutines() {
    SetViewTextBuilder(DiagnosticView::Lines, ListLinesText);
    SetViewTextBuilder(DiagnosticView::Variables, ListVarsText);
    SetCommandRoutine(ActionListLines, RunListLines);
    SetCommandRoutine(ActionListVars, RunListVars);
    RegisterPlatformDiagnosticViewRoutines();
}
