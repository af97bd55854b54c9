// Building a line's arguments: each text is copied to the arena and typed by the command table.
#include "loader/argument_parser.h"

#include <cstring>

#include "host/error_reporting.h"
#include "loader/command_table.h"
#include "loader/script_model.h"

// Each argument is kept as plain text, typed as a variable where the command table says so.
// What comes next here: %name% references and the variables they name, variable arguments
// resolved to their Variable at load, forced and numeric expressions with their references
// and function calls, Loop's "Parse" input variable, and the per-line work done once the
// arguments exist (constant integer cells, loop kinds, window groups, SetFormat checks,
// function-body braces), each with its load-time error.
ResultCode ParseLineArguments(Line* line, char* arg_texts[], int count, char* literal_maps[]) {
    (void)literal_maps;  // no reference scanning yet, so escaped characters need no telling apart
    line->args = nullptr;
    if (count <= 0)
        return Ok;
    auto* args = static_cast<LineArg*>(g_script.arena.Allocate(sizeof(LineArg) * static_cast<size_t>(count)));
    if (!args)
        return ReportLoadError("Out of memory.");
    for (int index = 0; index < count; ++index) {
        const char* text = arg_texts[index] ? arg_texts[index] : "";
        size_t length = strlen(text);
        LineArg& arg = args[index];
        arg = LineArg{};
        arg.type = ArgumentIsVariable(line->action_type, index);
        arg.text = g_script.arena.AllocString(text, static_cast<ptrdiff_t>(length));
        if (!arg.text)
            return Fail;
        arg.length = static_cast<uint16_t>(length);
    }
    line->args = args;
    return Ok;
}
