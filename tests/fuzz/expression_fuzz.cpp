// Fuzzing the expression compiler and evaluator: each input is one expression, loaded as the
// value of an expression assignment through the reader, the parser and the preparse passes,
// then evaluated. Work per input is bounded: short inputs, one line, a small #MaxMem, and no
// dereference of raw addresses (which reads whatever memory the script names, by design).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_token.h"
#include "exec/host_interface.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/line_classifier.h"
#include "loader/preparse.h"
#include "loader/script_model.h"
#include "loader/script_reader.h"
#include "objects/object_model.h"
#include "platform/platform_posix.h"
#include "qls_version.h"

namespace {

constexpr size_t MaxInputSize = 400;

bool ReadsRawMemory(const Line& line) {
    for (int index = 0; index < line.arg_count; ++index) {
        auto* token = static_cast<const EvalToken*>(line.args[index].compiled);
        for (; token && token->kind != TkEnd; ++token)
            if (token->kind == TkDeref)
                return true;
    }
    return false;
}

// Loads `script` and returns its lines cut off the script's list (so every input starts from
// the same list), or null when it did not load.
Line* LoadDetached(const std::string& script) {
    g_script.ready_to_execute = false;
    g_script.file_count = 0;
    g_script.current_line = nullptr;
    g_current_function = nullptr;
    Line* before = g_script.last_line;
    platform::SetScriptResource(script.data(), script.size());
    ResetLineParser();
    bool loaded = ReadEmbeddedScript("fuzz.qls");
    Line* first = before ? before->next_line : g_script.first_line;
    if (loaded && first) {
        ResetPreparseState();
        loaded = LinkBlocksAndCompile(first, BlockLevel::TopLevel, nullptr) != nullptr &&
                 LinkControlFlow(first, LinkMode::TopLevel) != nullptr;
    }
    if (first) {
        first->previous_line = nullptr;
        if (before)
            before->next_line = nullptr;
        else
            g_script.first_line = nullptr;
        g_script.last_line = before;
    }
    g_current_function = nullptr;
    return loaded ? first : nullptr;
}

}  // namespace

// The engine alone, without a host: no messages ever wait, and an exit ends the process.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HostInterface host;
    host.pump_messages = [](int, PumpMode) { return false; };
    host.message_is_waiting = [] { return false; };
    host.exit_app = [](ExitReason, const char*, int exit_code) { exit(exit_code); };
    InstallHostInterface(host);
    // Without the object services no reference an expression drops is ever released.
    RegisterObjectModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxInputSize)
        return 0;
    std::string expression(reinterpret_cast<const char*>(data), size);
    // One logical line: the reader would otherwise see several statements or a definition.
    if (expression.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return 0;

    ResetLoadSettings();
    g_load_settings.max_variable_capacity = 1 << 20;
    g_script.file_name = "fuzz.qls";
    g_script.error_to_stdout = true;
    Line* line = LoadDetached("; <COMPILER: v" QLS_VERSION_TEXT ">\nfuzz_result := " + expression + "\n");
    if (!line || line->action_type != ActionAssignExpression || ReadsRawMemory(*line))
        return 0;
    g_script.ready_to_execute = true;
    g_script.current_line = line;
    (void)PrepareArguments(*line);
    g_script.ready_to_execute = false;
    return 0;
}
