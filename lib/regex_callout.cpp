// The callout bridge: the matcher's callouts call script functions, which see the match so far
// and steer the match by their return value.
#include <cstdint>
#include <cstring>
#include <string>

#include "exec/eval_value.h"
#include "exec/function_call.h"
#include "exec/object_seam.h"
#include "exec/thread_state.h"
#include "lib/regex_match.h"
#include "loader/function.h"
#include "vars/variable.h"

namespace {

constexpr int MaxCalloutParameters = 5;

// The function a callout calls when the pattern named none: the one whose name the variable
// pcre_callout holds.
Func* DefaultCalloutFunction() {
    const char* name = "pcre_callout";
    Variable* variable = LookupVariable(name, strlen(name), nullptr, ScopeMode::Dynamic);
    if (!variable)
        return nullptr;
    Variable& target = *variable->Target();
    if (target.kind != KindOrdinary)
        return nullptr;
    const char* function_name = target.Contents();
    return *function_name ? LookupFunction(function_name) : nullptr;
}

int CalloutBridge(pcre_callout_block* block) {
    // Only RegExMatch and RegExReplace pass a context, and they run on the main thread: a
    // match started anywhere else never reaches script code.
    auto* context = static_cast<MatchContext*>(block->callout_data);
    if (!context)
        return 0;
    const CompiledPattern& pattern = *context->pattern;
    CalloutTarget target;
    if (block->callout_number >= 0 && static_cast<size_t>(block->callout_number) < pattern.callouts.size())
        target = pattern.callouts[static_cast<size_t>(block->callout_number)];
    Func* function = target.function ? target.function : DefaultCalloutFunction();
    if (!function || function->is_built_in)
        return 0;

    int declared = function->parameter_count < MaxCalloutParameters ? function->parameter_count : MaxCalloutParameters;
    std::string match_so_far(block->subject + block->start_match,
                             static_cast<size_t>(block->current_position - block->start_match));
    // The match so far in the offset vector's form: the whole match from its start to here.
    block->offset_vector[0] = block->start_match;
    block->offset_vector[1] = block->current_position;
    if (declared >= 1) {
        // The first parameter receives the match as RegExMatch's output variable would, its
        // subpatterns in the function's locals named after it.
        Variable& first = *function->parameters[0].variable;
        if (!function->parameters[0].is_by_ref && function->running_instances == 0)
            (void)StoreMatch(first, function, pattern, block->subject, block->offset_vector, block->capture_top);
    }
    EvalToken values[MaxCalloutParameters];
    if (pattern.position_mode)
        values[0] = IntegerToken(block->current_position - block->start_match);
    else
        values[0] = OperandToken(match_so_far.c_str());
    values[1] = IntegerToken(target.number);
    values[2] = IntegerToken(block->start_match + 1);
    std::string haystack(block->subject, static_cast<size_t>(block->subject_length));
    values[3] = OperandToken(haystack.c_str());
    values[4] = OperandToken(pattern.text.c_str());
    EvalToken* parameters[MaxCalloutParameters];
    for (int i = 0; i < MaxCalloutParameters; ++i)
        parameters[i] = &values[i];

    uint32_t saved_event_info = g_expression_thread_state->event_info;
    g_expression_thread_state->event_info = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    EvalToken result{};
    ResultCode code = Ok;
    FunctionCallState state;
    int answer = 0;
    if (CallFunction(*function, result, code, parameters, declared, CallKind::Plain, state)) {
        answer = static_cast<int>(TokenToInteger(result));
        if (result.kind == TkObject)
            ReleaseObjectReference(result.object);
    } else if (code != Ok) {
        // The thread is ending (an error, Exit or an exception): give up the match.
        answer = PCRE_ERROR_CALLOUT;
    }
    if (state.function)
        FinishFunctionCall(state);
    g_expression_thread_state->event_info = saved_event_info;
    return answer;
}

}  // namespace

void InstallCalloutBridge() { pcre_callout = CalloutBridge; }
