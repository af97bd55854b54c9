// Evaluating one argument of a line into a value that keeps numbers and objects, for Throw and
// For, which take a value rather than text.
#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/engine_internal.h"
#include "exec/expression_evaluator.h"
#include "loader/script_model.h"

ResultCode EvaluateArgumentValue(Line& line, int index, EvalToken& token, std::string& text) {
    token = EvalToken{};
    token.kind = TkString;
    text.clear();
    if (!line.args[index].is_expression) {
        if (index >= line.arg_count)
            return Ok;
        ResultCode result = PrepareArguments(line);
        if (result == Ok)
            text = g_arg_text[index];
        return result;
    }
    // The shared buffer is taken out of its slot for the evaluation, as argument expansion
    // does, so functions called by the expression get one of their own.
    DetachedExpansionBuffer detached = DetachExpansionBuffer();
    const char* expanded[1] = {nullptr};
    Variable* variables[1] = {nullptr};
    ExpansionArea area;
    area.buffer = detached.buffer;
    area.capacity = detached.capacity;
    area.position = detached.buffer;
    area.expanded = expanded;
    area.variables = variables;
    ResultCode result = Ok;
    EvalToken value{};
    value.kind = TkString;
    char* evaluated = EvaluateExpression(line, index, result, &value, area);
    if (evaluated && value.kind != TkInteger && value.kind != TkFloat && value.kind != TkObject)
        text = evaluated;
    else if (evaluated)
        token = value;
    ReattachExpansionBuffer(DetachedExpansionBuffer{area.buffer, area.capacity});
    return evaluated ? Ok : result;
}
