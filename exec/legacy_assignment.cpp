// The legacy assignment (Var = value): the value is expanded straight into the variable
// instead of through the expansion buffer, with AutoTrim applied.
#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/thread_state.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "vars/variable.h"
#include "loader/ascii_text.h"

namespace {

// Removes blanks from both ends of `length` bytes at `text` (moving the rest to the front);
// returns the new length.
size_t TrimInPlace(char* text, size_t length) {
    size_t start = 0;
    while (start < length && IsBlank(text[start]))
        ++start;
    while (length > start && IsBlank(text[length - 1]))
        --length;
    length -= start;
    if (start)
        memmove(text, text + start, length);
    text[length] = '\0';
    return length;
}

// Ends a direct write of `length` bytes into the variable's buffer.
ResultCode CloseWrite(Variable& target, size_t length) {
    if (CurrentAutoTrim())
        length = TrimInPlace(target.contents, length);
    target.length = static_cast<uint32_t>(length);
    return target.Close();
}

// The value expanded the ordinary way (into the expansion buffer), then assigned as text.
ResultCode AssignExpanded(Line& line, Variable& target) {
    ResultCode result = PrepareArguments(line);
    if (result != Ok)
        return result;
    const char* text = line.arg_count > 1 ? g_arg_text[1] : "";
    size_t length = strlen(text);
    if (CurrentAutoTrim()) {
        while (IsBlank(*text))
            ++text, --length;
        while (length && IsBlank(text[length - 1]))
            --length;
    }
    return target.Assign(text, length);
}

}  // namespace

ResultCode AssignLegacy(Line& line) {
    Variable* output = LoadResolvedVariable(line.args[0]);
    if (!output) {
        output = ResolveVariableArgument(&line, 0, VariableUse::Write);
        if (!output)
            return Fail;
    }
    Variable& target = *output->Target();
    if (line.arg_count < 2) {
        target.AssignEmpty();
        return Ok;
    }
    const LineArg& value = line.args[1];
    // A constant integer was converted when the line was loaded.
    if (value.compiled)
        return target.Assign(*static_cast<const int64_t*>(value.compiled));

    auto* references = static_cast<ArgRef*>(value.references);
    if (references && !references->marker)
        references = nullptr;
    if (references) {
        // Saved clipboard data is copied whole; the rest of the value does not matter.
        Variable& first = *static_cast<Variable*>(references->target)->Target();
        if (first.kind == KindClipboardAll || (first.attributes & AttributeBinaryClipboard))
            return target.Assign(first);
    }
    if (Variable* single = SingleReferenceOf(value)) {
        Variable& source = *single->Target();
        // A whole variable is copied as a variable (its cached number too) when trimming
        // cannot change it.
        if (source.kind == KindOrdinary && (!CurrentAutoTrim() || (source.attributes & AttributeTextOutOfDate)))
            return target.Assign(source);
    }

    int occurrences = 0;
    for (ArgRef* reference = references; reference && reference->marker; ++reference)
        occurrences += static_cast<Variable*>(reference->target)->Target() == &target;
    bool appends = occurrences == 1 && references->marker == value.text &&
                   static_cast<Variable*>(references->target)->Target() == &target;
    if (occurrences && !appends)
        return AssignExpanded(line, target);  // the old value must be read before it is replaced

    if (appends) {
        // x = %x%abc: what follows the first reference goes after x's text, in x's buffer
        // when it has room.
        LineArg rest = value;
        rest.text = references->marker + references->length;
        rest.length = static_cast<uint16_t>(value.length - (rest.text - value.text));
        rest.references = references + 1;
        const char* contents = target.kind == KindOrdinary ? target.Contents() : nullptr;
        size_t total = target.length + ExpandedLength(rest);
        if (!contents || target.memory_kind == MemoryNone || total + 1 > target.capacity ||
            (target.attributes & AttributeObject))
            return AssignExpanded(line, target);
        char* end = PrepareArgument(rest, target.contents + target.length);
        return CloseWrite(target, static_cast<size_t>(end - 1 - target.contents));
    }

    size_t length = ExpandedLength(value);
    if (length == 0) {
        // Nothing is copied, but every reference was read.
        for (ArgRef* reference = references; reference && reference->marker; ++reference)
            static_cast<Variable*>(reference->target)->WarnIfUnset();
        target.AssignEmpty();
        return Ok;
    }
    ResultCode reserved = target.Reserve(length);
    if (reserved != Ok)
        return reserved;
    char* end = PrepareArgument(value, target.contents);
    return CloseWrite(target, static_cast<size_t>(end - 1 - target.contents));
}
