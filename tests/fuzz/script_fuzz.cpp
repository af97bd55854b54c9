// Fuzzing whole scripts: each input is the text of a script, loaded through the reader, the
// parser and both preparse passes, then run from its first line with a cap on the lines run.
// Only commands that stay inside the process run (assignments, control flow, loops over text,
// the string and number commands), and no expression that dereferences a raw address; the built-in functions that reach raw memory, native code
// or files are taken out of the table, so that a dynamic call cannot reach them either. What
// one input defines (functions, labels, variables) is undone before the next.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "exec/execution_engine.h"
#include "exec/result_code.h"
#include "exec/eval_token.h"
#include "exec/host_interface.h"
#include "host/host_registration.h"
#include "host/host_services.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "lib/builtin_function_table.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/line_classifier.h"
#include "loader/preparse.h"
#include "loader/script_model.h"
#include "loader/script_reader.h"
#include "platform/platform_posix.h"
#include "vars/builtin_variables.h"
#include "vars/variable.h"
#include "qls_version.h"

namespace {

constexpr size_t MaxInputSize = 4096;
constexpr uint64_t LineCap = 4000;

bool ActionIsContained(ActionType action) {
    if (ActionHas(action, CommandTrait::Shape))  // assignments, expressions and the operator IFs
        return true;
    switch (action) {
    case ActionIfInString: case ActionIfNotInString: case ActionTransform:
    case ActionStringLeft: case ActionStringRight: case ActionStringMid:
    case ActionStringTrimLeft: case ActionStringTrimRight: case ActionStringLower:
    case ActionStringUpper: case ActionStringLen: case ActionStringGetPos:
    case ActionStringReplace: case ActionStringSplit: case ActionSplitPath: case ActionSort:
    case ActionRandom: case ActionGoto: case ActionGosub: case ActionCritical:
    case ActionReturn: case ActionExit: case ActionLoop: case ActionFor: case ActionWhile:
    case ActionUntil: case ActionBreak: case ActionContinue: case ActionTry: case ActionCatch:
    case ActionThrow: case ActionBlockBegin: case ActionBlockEnd: case ActionSetFormat:
    case ActionFormatTime: case ActionAutoTrim: case ActionStringCaseSense:
        return true;
    default:
        return false;
    }
}

// A Loop line's first argument names its kind: only counted, endless and parsing loops stay
// off the file system and the registry.
bool LoopIsContained(const Line& line) {
    if (line.arg_count == 0)
        return true;
    const char* kind = line.args[0].text;
    if (!kind)
        return true;
    return strncasecmp(kind, "Files", 5) != 0 && strncasecmp(kind, "Read", 4) != 0 &&
           strncasecmp(kind, "Reg", 3) != 0 && strncasecmp(kind, "HK", 2) != 0;
}

// FileAppend only to standard output: a literal "*" (the fuzzer's runs mute it).
bool WritesOnlyStandardOutput(const Line& line) {
    return line.arg_count >= 2 && !line.args[1].is_expression && !line.args[1].references &&
           line.args[1].text && strcmp(line.args[1].text, "*") == 0;
}

// The dereference operator reads whatever address the script names, by design.
bool ReadsRawMemory(const Line& line) {
    for (int index = 0; index < line.arg_count; ++index) {
        if (!line.args[index].is_expression)
            continue;
        auto* token = static_cast<const EvalToken*>(line.args[index].compiled);
        for (; token && token->kind != TkEnd; ++token)
            if (token->kind == TkDeref)
                return true;
    }
    return false;
}

bool ScriptIsContained(Line* first) {
    for (Line* line = first; line; line = line->next_line) {
        if (ReadsRawMemory(*line))
            return false;
        if (line->action_type == ActionFileAppend && WritesOnlyStandardOutput(*line))
            continue;
        if (!ActionIsContained(line->action_type))
            return false;
        if (line->action_type == ActionLoop && !LoopIsContained(*line))
            return false;
    }
    return true;
}

bool IsUnsafeFunction(const char* name) {
    static const char* const Unsafe[] = {
        "DllCall", "NumGet", "NumPut", "StrGet", "StrPut", "RegisterCallback", "FileOpen",
        "OnMessage", "VarSetCapacity", "ObjGetAddress", "IsLabel",
    };
    for (const char* unsafe : Unsafe)
        if (strcasecmp(name, unsafe) == 0)
            return true;
    return strncasecmp(name, "ComObj", 6) == 0;  // the general COM row answers every other ComObj name
}

// The function table again, with the rows of the unsafe functions left without a routine: a
// call to one is refused as not available.
void TakeOutUnsafeFunctions() {
    static std::vector<std::vector<BuiltInFunctionRow>> rows;
    static std::vector<BuiltInFunctionTable> tables;
    for (BuiltInFunctionTable table : AllBuiltInFunctionTables()) {
        std::vector<BuiltInFunctionRow>& copy = rows.emplace_back(table.begin(), table.end());
        for (BuiltInFunctionRow& row : copy)
            if (IsUnsafeFunction(row.name))
                row.routine = nullptr;
    }
    for (const std::vector<BuiltInFunctionRow>& copy : rows)
        tables.emplace_back(copy);
    InstallBuiltInFunctionTables(tables);
}

void EmptyVariables(Variable** variables, int count) {
    for (int index = 0; index < count; ++index)
        variables[index]->AssignEmpty(FreeBuffer::Always, MarkNeverAssigned::Yes);
}

// What the script model held before an input, to go back to afterwards.
struct ModelSnapshot {
    Line* last_line;
    Label* last_label;
    std::vector<Func*> functions;
    std::vector<Variable*> variables;

    ModelSnapshot()
        : last_line(g_script.last_line), last_label(g_script.last_label),
          functions(g_script.functions, g_script.functions + g_script.function_count),
          variables(g_script.variables, g_script.variables + g_script.variable_count) {}

    Line* FirstNewLine() const { return last_line ? last_line->next_line : g_script.first_line; }

    void Restore() {
        // The walk below must see every function the input made, in one list.
        (void)MergePendingFunctions();
        // Functions and variables the input made are emptied (their heap text and objects go)
        // and then forgotten; the records themselves live in the load arena like all others.
        for (int index = 0; index < g_script.function_count; ++index) {
            Func* function = g_script.functions[index];
            if (function->is_built_in)
                continue;
            EmptyVariables(function->variables, function->variable_count);
            // A function of this input's is forgotten with its heap-held variable lists.
            if (std::find(functions.begin(), functions.end(), function) == functions.end()) {
                free(function->variables);
                free(function->overflow_variables);
                function->variables = function->overflow_variables = nullptr;
                function->variable_count = function->overflow_variable_count = 0;
            }
        }
        EmptyVariables(g_script.variables, g_script.variable_count);
        std::copy(functions.begin(), functions.end(), g_script.functions);
        g_script.function_count = static_cast<int>(functions.size());
        std::copy(variables.begin(), variables.end(), g_script.variables);
        g_script.variable_count = static_cast<int>(variables.size());

        Line* first = FirstNewLine();
        if (first) {
            first->previous_line = nullptr;
            if (last_line)
                last_line->next_line = nullptr;
            else
                g_script.first_line = nullptr;
            g_script.last_line = last_line;
        }
        g_script.ForgetLabelsAfter(last_label);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallHostInterface(MakeHostInterface());
    RegisterHostRoutines();
    RegisterBuiltInVariables();
    TakeOutUnsafeFunctions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInputSize || memchr(data, 0, size))
        return 0;
    std::string script = "; <COMPILER: v" QLS_VERSION_TEXT ">\n";
    script.append(reinterpret_cast<const char*>(data), size);
    script += "\n";

    ResetLoadSettings();
    g_load_settings.max_variable_capacity = 1 << 20;
    g_script.file_name = "fuzz.qls";
    g_script.error_to_stdout = true;
    g_script.file_count = 0;  // every input is the one file of its script
    g_script.ready_to_execute = false;
    g_script.current_line = nullptr;
    g_current_function = nullptr;

    ModelSnapshot snapshot;
    platform::SetScriptResource(script.data(), script.size());
    ResetLineParser();
    // The load sequence closes every script with Exit lines, so that each statement that takes
    // a body has a line after it, which the linking pass relies on. A Return stands in for
    // them here: it ends the input's thread without ending the process.
    bool loaded = ReadEmbeddedScript("fuzz.qls") && g_script.AppendLine(ActionReturn, nullptr, 0) == Ok;
    Line* first = snapshot.FirstNewLine();
    if (loaded && first) {
        ResetPreparseState();
        loaded = LinkBlocksAndCompile(first, BlockLevel::TopLevel, nullptr) != nullptr &&
                 LinkControlFlow(first, LinkMode::TopLevel) != nullptr;
    }
    g_current_function = nullptr;
    if (loaded && first && ScriptIsContained(first)) {
        // Every input starts from the program's default settings, as a new script would.
        ResetThreadSettings(*g_thread, false);
        ClearPerThreadFields(*g_thread);
        g_script.ready_to_execute = true;
        g_run_line_count = 0;
        g_run_line_cap = LineCap;
        (void)RunLines(first, ExecMode::UntilReturn);
        g_run_line_cap = 0;
        // What ends every thread: an exception nobody caught is reported and released.
        ReportUncaughtException();
        ClearPerThreadFields(*g_thread);
        g_script.ready_to_execute = false;
        g_current_function = nullptr;
    }
    snapshot.Restore();
    return 0;
}
