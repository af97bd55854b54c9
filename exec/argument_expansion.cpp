// Argument expansion: the shared expansion buffer (growth, detaching for nested lines,
// release when large and idle), resolving variable arguments, reading input variables in
// place or copying them, %name% references, and the per-line arrays.
#include "exec/argument_expansion.h"

#include <cstdlib>
#include <cstring>

#include "exec/expression_evaluator.h"
#include "exec/host_interface.h"
#include "exec/messages.h"
#include "exec/error_reporting.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "vars/variable.h"

const char* g_arg_text[MaxLineArguments];
Variable* g_arg_variable[MaxLineArguments];
ArgIntegerResult g_arg_integer_result;

bool ArgIntegerResultOf(const Line& line, int64_t* value) {
    if (g_arg_integer_result.line != &line || g_arg_integer_result.text != g_arg_text[1])
        return false;
    *value = g_arg_integer_result.value;
    return true;
}

namespace {


// An expression is guaranteed this much room for its text, so that a short result never
// makes the buffer grow.
constexpr size_t ExpressionRoom = 255;

// The shared slot: the buffer that the next line's expansion takes.
char* g_expansion_buffer = nullptr;
size_t g_expansion_capacity = 0;
int g_large_buffer_count = 0;

// The division drops the remainder after the size was raised by one less than a step: 1 gives
// 16384, 16384 stays 16384, 16385 gives 32768, and 0 stays 0.
size_t RoundUpToStep(size_t size) { return (size + ExpansionBufferStep - 1) / ExpansionBufferStep * ExpansionBufferStep; }

// Must see the same capacity when a buffer is allocated and when it is freed, or the count drifts.
// A buffer of exactly LargeExpansionBuffer bytes is not counted.
void CountIfLarge(size_t capacity, int change) {
    if (capacity > LargeExpansionBuffer)
        g_large_buffer_count += change;
}

// Does not touch the slot's pointer and capacity; a caller that frees the slot's buffer has to
// overwrite both.
void FreeExpansionBuffer(char* buffer, size_t capacity) {
    if (!buffer)
        return;
    free(buffer);
    CountIfLarge(capacity, -1);
}

// Buffers that lines run during another line's expansion (the body of a function called
// from an expression) left in the slot. Each level of a recursive call would otherwise
// allocate a buffer and free it again on the way back; a few ordinary-sized ones are kept
// for the next such level instead. Large buffers are never kept.
constexpr int MaxSpareBuffers = 64;
DetachedExpansionBuffer g_spare_buffers[MaxSpareBuffers];
int g_spare_count = 0;

void KeepOrFreeExpansionBuffer(char* buffer, size_t capacity) {
    if (buffer && capacity <= LargeExpansionBuffer && g_spare_count < MaxSpareBuffers) {
        g_spare_buffers[g_spare_count++] = DetachedExpansionBuffer{buffer, capacity};
        return;
    }
    FreeExpansionBuffer(buffer, capacity);
}

// A kept buffer of at least `space` bytes for the empty slot, if there is one on top.
bool TakeSpareBuffer(size_t space) {
    if (g_spare_count == 0 || g_spare_buffers[g_spare_count - 1].capacity < space)
        return false;
    DetachedExpansionBuffer spare = g_spare_buffers[--g_spare_count];
    g_expansion_buffer = spare.buffer;
    g_expansion_capacity = spare.capacity;
    return true;
}

// The references field holds either a Variable or an array of ArgRef, so the load-resolved case
// must be ruled out before the cast. The array ends at an entry with a null marker, and an array
// with no other entry counts as no references.
ArgRef* ReferencesOf(const LineArg& argument) {
    if (LoadResolvedVariable(argument))
        return nullptr;
    auto* references = static_cast<ArgRef*>(argument.references);
    return references && references->marker ? references : nullptr;
}

// Commands that read these variables themselves: the assignments' second argument, between,
// IF with a lone variable and the legacy comparisons. Their text stays empty.
bool ReadsVariableDirectly(ActionType action, int argument_index) {
    return (ActionHas(action, CommandTrait::Assignment) && argument_index == 1) ||
           ActionHas(action, CommandTrait::OperandVariables);
}

// A null destination makes GetText only measure. The whole clipboard counts as 0 because
// PrepareArgument and PrepareArguments write nothing for it.
size_t TextLength(Variable& variable) {
    return variable.Target()->kind == KindClipboardAll ? 0 : variable.GetText(nullptr);
}

}  // namespace

// --- Arguments ---

Variable* LoadResolvedVariable(const LineArg& argument) {
    // A variable argument whose name was known at load keeps no text and holds its Variable.
    if (argument.type == ArgNormal || argument.length != 0)
        return nullptr;
    // Still null for a variable argument that was left blank. Callers tell that apart from a name
    // to be worked out at run time by looking at the argument's length.
    return static_cast<Variable*>(argument.references);
}

// The single reference must start at the first character and span the whole text: %x% gives the
// variable x, while %x%y and %x%%z% give null and are assembled in the buffer.
Variable* SingleReferenceOf(const LineArg& argument) {
    if (argument.is_expression)
        return nullptr;
    ArgRef* reference = ReferencesOf(argument);
    if (!reference || reference->is_function || reference->marker != argument.text ||
        reference->length != argument.length || reference[1].marker)
        return nullptr;
    return static_cast<Variable*>(reference->target);
}

size_t ExpandedLength(const LineArg& argument) {
    size_t length = argument.length;
    // Takes out the reference's own characters and adds the value's. For a%b%c with b holding
    // hello, 5 - 3 + 5 = 7. Each target is cast to Variable, so the argument must hold no function
    // references.
    for (ArgRef* reference = ReferencesOf(argument); reference && reference->marker; ++reference)
        length = length - reference->length + TextLength(*static_cast<Variable*>(reference->target));
    return length;
}

// Copies the literal stretch before each reference, then the value, then the tail. Nothing is
// checked against a limit, so the caller reserves ExpandedLength plus one first. With b holding
// hello, a%b%c writes ahelloc and a zero, and the result is destination + 8.
char* PrepareArgument(const LineArg& argument, char* destination) {
    const char* literal = argument.text;
    for (ArgRef* reference = ReferencesOf(argument); reference && reference->marker; ++reference) {
        // Relies on the references being in text order without overlap; otherwise the difference
        // would be negative and turn into a huge size.
        size_t literal_length = static_cast<size_t>(reference->marker - literal);
        memcpy(destination, literal, literal_length);
        destination += literal_length;
        auto* variable = static_cast<Variable*>(reference->target);
        // The whole clipboard is binary data, which has no place inside a text.
        if (variable->Target()->kind != KindClipboardAll)
            destination += variable->GetText(destination);
        literal = reference->marker + reference->length;
    }
    size_t rest = static_cast<size_t>(argument.text + argument.length - literal);
    memcpy(destination, literal, rest);
    destination[rest] = '\0';
    return destination + rest + 1;
}

// False lets the command read the variable's own memory, which is right only while nothing changes
// that variable during the command. Each test that returns true covers a case where the contents
// are unsuitable or may change.
bool InputNeedsCopy(Variable& input, int argument_index, Line& line, Variable* const* resolved_variables) {
    (void)argument_index;
    if (line.action_type == ActionSort)
        return true;  // it sorts the text where it lies
    Variable& variable = *input.Target();
    if (variable.kind != KindOrdinary || &variable == g_error_level)
        return true;
    // A length of 0 does not prove the variable empty: with either attribute set it still has a
    // value, so the environment is not considered for it.
    bool has_contents = variable.length || (variable.attributes & (AttributeTextOutOfDate | AttributeObject));
    if (!has_contents && !g_load_settings.no_env)
        return true;  // its value may come from the environment
    // Such a command may store its output before it has finished reading its input. If both are
    // the same variable, reading in place would see the new value. Targets are compared, so two
    // names leading to one variable count as the same.
    if (CommandRow(line.action_type).IsOutputWrittenEarly() && resolved_variables) {
        for (int j = 0; j < line.arg_count; ++j)
            if (line.args[j].type == ArgOutputVar && resolved_variables[j] && resolved_variables[j]->Target() == &variable)
                return true;
    }
    return false;
}

// Each copied text counts with its terminating zero; literals and variables read in place add
// nothing. An expression of 10 characters (256) and a%b%c with b holding hello (8) give 264, while
// a line of plain literals gives 0 and needs no buffer.
size_t ComputeArgSpace(Line& line, Variable** resolved_variables) {
    for (int i = 0; i < line.arg_count; ++i)
        resolved_variables[i] = nullptr;
    // Outputs first: whether an input must be copied depends on them.
    for (int i = 0; i < line.arg_count; ++i) {
        const LineArg& argument = line.args[i];
        if (argument.type != ArgOutputVar)
            continue;
        Variable* variable = LoadResolvedVariable(argument);
        // Text without a load-resolved variable means the name itself must be worked out now.
        // Without text the argument was left blank and its entry stays null.
        if (!variable && argument.length) {
            variable = ResolveVariableArgument(&line, i, VariableUse::Write);
            if (!variable)
                return SpaceFailed;
        }
        resolved_variables[i] = variable;
    }
    size_t space = 0;
    for (int i = 0; i < line.arg_count; ++i) {
        const LineArg& argument = line.args[i];
        if (argument.type == ArgOutputVar)
            continue;
        if (argument.is_expression) {
            // An estimate, because the result is unknown until evaluation: 10 characters count as
            // 256, 300 as 301. The evaluator receives the area itself, which can still grow.
            space += (argument.length > ExpressionRoom ? argument.length : ExpressionRoom) + 1;
            continue;
        }
        Variable* variable = nullptr;
        if (argument.type == ArgInputVar) {
            variable = LoadResolvedVariable(argument);
            if (!variable && argument.length) {
                variable = ResolveVariableArgument(&line, i, VariableUse::Read);
                if (!variable)
                    return SpaceFailed;
            }
        } else {
            variable = SingleReferenceOf(argument);
            if (!variable) {
                if (ReferencesOf(argument))
                    space += ExpandedLength(argument) + 1;
                continue;
            }
        }
        resolved_variables[i] = variable;
        if (variable && InputNeedsCopy(*variable, i, line, resolved_variables))
            space += TextLength(*variable) + 1;
    }
    return space;
}

namespace {

// Most lines have only expressions, output variables named at load and texts without
// references: nothing to resolve at run time and nothing to copy, so the space needed is the
// room the expressions are guaranteed. False for any other line (nothing is known then).
bool MeasureSimpleArguments(const Line& line, Variable** resolved_variables, size_t& space) {
    size_t total = 0;
    for (int i = 0; i < line.arg_count; ++i) {
        const LineArg& argument = line.args[i];
        resolved_variables[i] = nullptr;
        if (argument.is_expression) {
            total += (argument.length > ExpressionRoom ? argument.length : ExpressionRoom) + 1;
        } else if (argument.type == ArgOutputVar && argument.length == 0) {
            resolved_variables[i] = static_cast<Variable*>(argument.references);
        } else if (argument.type != ArgNormal || ReferencesOf(argument)) {
            return false;
        }
    }
    space = total;
    return true;
}

// A line MeasureSimpleArguments accepted that has no expression: its texts are its own
// (output variables read as empty), so nothing goes through the buffer.
ResultCode PublishPlainArguments(const Line& line, Variable* const* resolved_variables) {
    int count = CommandRow(line.action_type).maximum_parameters;
    if (count < line.arg_count)
        count = line.arg_count;
    if (count > MaxLineArguments)
        count = MaxLineArguments;
    for (int i = 0; i < count; ++i) {
        bool present = i < line.arg_count;
        g_arg_text[i] = present && line.args[i].type != ArgOutputVar ? line.args[i].text : "";
        g_arg_variable[i] = present ? resolved_variables[i] : nullptr;
    }
    g_arg_integer_result.line = nullptr;
    if (TakeClipboardReadFailure())
        return Fail;
    if (g_expansion_capacity > LargeExpansionBuffer && g_host.arm_expansion_release_timer)
        g_host.arm_expansion_release_timer();
    return Ok;
}

}  // namespace

// --- The buffer ---

ResultCode ReserveExpansionSpace(ExpansionArea& area, size_t length) {
    size_t used = area.buffer ? area.Used() : 0;
    if (area.buffer && used + length <= area.capacity)
        return Ok;
    // The texts already expanded move with the buffer: remember where they lie in it.
    ptrdiff_t offsets[MaxLineArguments];
    for (int i = 0; i < area.expanded_count; ++i) {
        const char* text = area.expanded[i];
        bool inside = area.buffer && text >= area.buffer && text < area.buffer + area.capacity;
        offsets[i] = inside ? text - area.buffer : -1;
    }
    size_t new_capacity = RoundUpToStep(used + length);
    auto* grown = static_cast<char*>(realloc(area.buffer, new_capacity));
    if (!grown) {
        ReportError(g_script.current_line, Message::OutOfMemory, Severity::RunTimeError);
        return Fail;
    }
    for (int i = 0; i < area.expanded_count; ++i)
        if (offsets[i] >= 0)
            area.expanded[i] = grown + offsets[i];
    CountIfLarge(area.capacity, -1);
    CountIfLarge(new_capacity, +1);
    area.buffer = grown;
    area.capacity = new_capacity;
    area.position = grown + used;
    return Ok;
}

// The caller now owns the buffer and must pass it, or what it grew into, to
// ReattachExpansionBuffer exactly once. Nested pairs have to close in reverse order.
DetachedExpansionBuffer DetachExpansionBuffer() {
    DetachedExpansionBuffer detached{g_expansion_buffer, g_expansion_capacity};
    g_expansion_buffer = nullptr;
    g_expansion_capacity = 0;
    return detached;
}

void ReattachExpansionBuffer(DetachedExpansionBuffer detached) {
    KeepOrFreeExpansionBuffer(g_expansion_buffer, g_expansion_capacity);
    g_expansion_buffer = detached.buffer;
    g_expansion_capacity = detached.capacity;
}

int LargeExpansionBufferCount() { return g_large_buffer_count; }

// While a line is being expanded its buffer is detached and the slot's capacity is 0 or that of a
// nested line's buffer, so this cannot free the detached one.
void ReleaseLargeExpansionBuffer() {
    if (g_expansion_capacity <= LargeExpansionBuffer)
        return;
    FreeExpansionBuffer(g_expansion_buffer, g_expansion_capacity);
    g_expansion_buffer = nullptr;
    g_expansion_capacity = 0;
}

// --- Expanding a line ---

ResultCode PrepareArguments(Line& line, EvalToken* result_token, size_t known_space, Variable** resolved_variables) {
    Variable* resolved_here[MaxLineArguments];
    Variable** resolved = resolved_variables ? resolved_variables : resolved_here;
    size_t space = known_space;
    bool measured = false;
    if (space == ComputeSpace && !resolved_variables)
        measured = MeasureSimpleArguments(line, resolved, space);
    // A known space comes with the variables resolved while measuring it.
    if (!measured && (space == ComputeSpace || !resolved_variables)) {
        size_t computed = ComputeArgSpace(line, resolved);
        if (computed == SpaceFailed)
            return Fail;
        if (space == ComputeSpace)
            space = computed;
    }
    if (measured && space == 0)
        return PublishPlainArguments(line, resolved);
    if (space > g_load_settings.max_variable_capacity) {
        ReportError(&line, Message::MemoryLimitReached, Severity::RunTimeError);
        return Fail;
    }
    if (g_expansion_capacity < space && !(g_expansion_buffer == nullptr && TakeSpareBuffer(space))) {
        FreeExpansionBuffer(g_expansion_buffer, g_expansion_capacity);
        g_expansion_capacity = 0;
        size_t capacity = RoundUpToStep(space);
        g_expansion_buffer = static_cast<char*>(malloc(capacity));
        if (!g_expansion_buffer) {
            ReportError(&line, Message::OutOfMemory, Severity::RunTimeError);
            return Fail;
        }
        g_expansion_capacity = capacity;
        CountIfLarge(capacity, +1);
    }

    // Functions called from this line's expressions run lines of their own; with the buffer
    // out of the slot they get another one and leave this line's texts alone.
    DetachedExpansionBuffer detached = DetachExpansionBuffer();
    const char* texts[MaxLineArguments];
    ExpansionArea area;
    area.buffer = detached.buffer;
    area.capacity = detached.capacity;
    area.position = detached.buffer;
    area.expanded = texts;
    area.variables = resolved;

    // The value of a compound assignment may come out as an integer the command can take as
    // it is.
    bool compound = line.action_type == ActionAdd || line.action_type == ActionSubtract ||
                    line.action_type == ActionMultiply || line.action_type == ActionDivide;
    int64_t integer_value = 0;
    bool integer_found = false;

    ResultCode result = Ok;
    for (int i = 0; i < line.arg_count && result == Ok; ++i) {
        area.expanded_count = i;
        const LineArg& argument = line.args[i];
        if (argument.is_expression) {
            EvalToken* token = line.action_type == ActionReturn ? result_token : nullptr;
            if (compound && i == 1) {
                area.integer_out = &integer_value;
                area.integer_found = &integer_found;
            }
            char* text = EvaluateExpression(line, i, result, token, area);
            area.integer_out = nullptr;
            area.integer_found = nullptr;
            texts[i] = text ? text : "";
            continue;
        }
        if (argument.type == ArgOutputVar) {
            texts[i] = "";
            continue;
        }
        Variable* variable = argument.type == ArgInputVar ? resolved[i] : SingleReferenceOf(argument);
        if (variable || argument.type == ArgInputVar) {
            if (!variable) {
                texts[i] = "";
            } else if (InputNeedsCopy(*variable, i, line, resolved)) {
                size_t length = TextLength(*variable);
                if ((result = ReserveExpansionSpace(area, length + 1)) != Ok)
                    break;
                texts[i] = area.position;
                // A command that reads the variable itself gives the unset-variable warning
                // for that read: this copy must not give a second one.
                UnsetWarning warning = ReadsVariableDirectly(line.action_type, i) ? UnsetWarning::Skip : UnsetWarning::Give;
                length = variable->Target()->kind == KindClipboardAll ? 0 : variable->GetText(area.position, warning);
                area.position[length] = '\0';
                area.position += length + 1;
            } else if (ReadsVariableDirectly(line.action_type, i)) {
                texts[i] = "";
            } else {
                variable->WarnIfUnset();  // the text is used in place: this is the read
                texts[i] = variable->Target()->Contents();
            }
            continue;
        }
        if (!ReferencesOf(argument)) {
            texts[i] = argument.text;
            continue;
        }
        if ((result = ReserveExpansionSpace(area, ExpandedLength(argument) + 1)) != Ok)
            break;
        texts[i] = area.position;
        area.position = PrepareArgument(argument, area.position);
    }

    ReattachExpansionBuffer(DetachedExpansionBuffer{area.buffer, area.capacity});
    if (result == Ok && TakeClipboardReadFailure())
        result = Fail;  // reported by the clipboard; the thread ends as for any run-time error
    if (result != Ok)
        return result;

    int count = CommandRow(line.action_type).maximum_parameters;
    if (count < line.arg_count)
        count = line.arg_count;
    if (count > MaxLineArguments)
        count = MaxLineArguments;
    for (int i = 0; i < count; ++i) {
        bool present = i < line.arg_count;
        g_arg_text[i] = present ? texts[i] : "";
        g_arg_variable[i] = present ? resolved[i] : nullptr;
    }
    // Published with the texts: nothing runs between here and the command.
    if (integer_found)
        g_arg_integer_result = ArgIntegerResult{&line, g_arg_text[1], integer_value};
    else
        g_arg_integer_result.line = nullptr;
    if (g_expansion_capacity > LargeExpansionBuffer && g_host.arm_expansion_release_timer)
        g_host.arm_expansion_release_timer();
    return Ok;
}
