// Assigning to variables: buffer sizing under the memory policy and the #MaxMem limit, the
// number cache on assignment, objects, copies between variables and direct buffer writes.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "exec/object_seam.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "vars/number_format.h"
#include "vars/variable.h"
#include "vars/variable_internal.h"
#include "exec/messages.h"

ClipboardRoutines g_clipboard_routines;
Variable* g_error_level = nullptr;

NumberFormat g_default_number_format;
NumberFormat* g_number_format = &g_default_number_format;
bool g_float_format_changed = false;
bool g_integer_format_changed = false;

void SetClipboardRoutines(const ClipboardRoutines& routines) { g_clipboard_routines = routines; }

ResultCode ReportVariableError(Message message, Severity severity) {
    return ReportError(g_script.current_line, message, severity);
}

ResultCode ReportVariableError(const FormattedMessage& message, Severity severity) {
    return ReportError(g_script.current_line, message, severity);
}

namespace {

// An empty assignment keeps a heap buffer up to this size for the next value, and frees a
// larger one: a variable that once held a big text should not pin it after being emptied.
constexpr size_t LargestKeptEmptyBuffer = 4096;
// Texts up to this size get small load-time buffers, which cost no heap header each.
constexpr size_t LargestArenaBuffer = 64;

// A buffer written by the clipboard layer for a direct write, waiting for Close.
bool g_clipboard_write_pending = false;

size_t MemoryLimitBytes() { return static_cast<size_t>(g_load_settings.max_variable_capacity); }

// The heap buffer size for a text needing `size` bytes: generous for small and medium texts,
// which tend to grow by appending, and proportionally tighter as they get large.
size_t GrowingHeapSize(size_t size) {
    size_t length = size - 1;
    if (size <= 15)
        return 16;
    if (size <= 259)
        return 260;
    if (size <= 163839)
        return size + size / 10;
    if (size <= 1638399)
        return length + 16385;
    if (size <= 6553599)
        return size + size / 100;
    return length + 65537;
}

void ReleaseObject(Variable& variable) {
    if (!(variable.attributes & AttributeObject))
        return;
    IObject* object = variable.value.object;
    variable.attributes &= static_cast<uint8_t>(~(AttributeObject | AttributeNotNumber | AttributeCacheDisabled));
    ReleaseObjectReference(object);
}

void FreeHeapBuffer(Variable& variable) {
    free(variable.contents);
    variable.contents = g_empty_string;
    variable.capacity = 0;
    variable.memory_kind = MemoryNone;
    variable.attributes &= static_cast<uint8_t>(~AttributeCacheDisabled);
}

bool IsClipboardKind(const Variable& variable) {
    return variable.kind == KindClipboard || variable.kind == KindClipboardAll;
}

ResultCode AssignClipboardText(const char* text, size_t length) {
    return g_clipboard_routines.assign_text ? g_clipboard_routines.assign_text(text, length) : Ok;
}

// Makes room for `length` bytes plus the terminator, steps 3 to 6 of every assignment of
// text. On success the buffer has room for the asked length, which the length field holds;
// the caller fills it in (the old bytes may still be the text being assigned).
ResultCode PrepareBuffer(Variable& variable, size_t length, BufferSize size, MemoryLimit limit) {
    size_t needed = length + 1;
    size_t limit_bytes = MemoryLimitBytes();
    if (limit == MemoryLimit::Obey && needed > limit_bytes)
        return ReportVariableError(Message::MemoryLimitReached);
    if (length == 0) {
        variable.AssignEmpty(FreeBuffer::IfLarge);
        return Ok;
    }
    if (needed > UINT32_MAX)
        return ReportVariableError(Message::OutOfMemory);

    ReleaseObject(variable);
    variable.attributes &= AttributeCacheDisabled;

    if (needed > variable.capacity) {
        if (variable.memory_kind != MemoryHeap && needed <= LargestArenaBuffer) {
            size_t new_size = needed <= 4 ? 4 : needed <= 8 ? 8 : size == BufferSize::Exact ? needed : LargestArenaBuffer;
            // A too-small arena buffer is abandoned: the arena cannot take it back.
            char* buffer = static_cast<char*>(g_script.arena.Allocate(new_size));
            if (!buffer) {
                variable.AssignEmpty(FreeBuffer::Never);
                return ReportVariableError(Message::OutOfMemory);
            }
            variable.contents = buffer;
            variable.capacity = static_cast<uint32_t>(new_size);
            variable.memory_kind = MemoryArena;
        } else {
            size_t new_size = size == BufferSize::Exact ? needed : GrowingHeapSize(needed);
            if (limit == MemoryLimit::Obey && new_size > limit_bytes)
                new_size = limit_bytes;
            if (new_size > UINT32_MAX)
                new_size = UINT32_MAX;
            // Freeing first lets the allocator reuse the space for a buffer that only grew a
            // little; the old text is not needed since a new one is being assigned.
            if (variable.memory_kind == MemoryHeap)
                FreeHeapBuffer(variable);
            ReleaseVariableMemoryAtExit();
            char* buffer = static_cast<char*>(malloc(new_size));
            if (!buffer) {
                variable.contents = g_empty_string;
                variable.capacity = 0;
                variable.memory_kind = MemoryNone;
                variable.length = 0;
                return ReportVariableError(Message::OutOfMemory);
            }
            variable.contents = buffer;
            variable.capacity = static_cast<uint32_t>(new_size);
            variable.memory_kind = MemoryHeap;
        }
        variable.attributes &= static_cast<uint8_t>(~AttributeCacheDisabled);
    }
    variable.length = static_cast<uint32_t>(length);
    return Ok;
}

}  // namespace

// --- The record ---

// --- Text ---

ResultCode Variable::Assign(const char* text) { return Assign(text, strlen(text)); }

ResultCode Variable::Assign(const char* text, size_t length, BufferSize size, MemoryLimit limit) {
    Variable& variable = *Target();
    if (variable.kind == KindBuiltIn)
        return Ok;  // read-only; the loader refuses them as output variables
    if (IsClipboardKind(variable))
        return AssignClipboardText(text, length);
    // The text may be part of the variable's own buffer, which PrepareBuffer keeps in place
    // whenever it is large enough for it.
    bool own_text = text >= variable.contents && text < variable.contents + variable.capacity &&
                    variable.memory_kind != MemoryNone;
    std::string saved;
    if (own_text && length + 1 > variable.capacity) {
        saved.assign(text, length);
        text = saved.data();
    }
    ResultCode result = PrepareBuffer(variable, length, size, limit);
    if (result != Ok || length == 0)
        return result;
    if (text != variable.contents)
        memmove(variable.contents, text, length);
    variable.contents[length] = '\0';
    return Ok;
}

bool Variable::TryGrowForAppend(size_t total_length) {
    Variable& variable = *Target();
    size_t needed = total_length + 1;
    if (needed <= variable.capacity)
        return true;
    size_t limit_bytes = MemoryLimitBytes();
    if (variable.kind != KindOrdinary || variable.memory_kind == MemoryNone || needed > limit_bytes ||
        needed > UINT32_MAX || (variable.attributes & AttributeObject))
        return false;
    size_t new_size = GrowingHeapSize(needed);
    size_t geometric = static_cast<size_t>(variable.capacity) + variable.capacity / 2;
    if (new_size < geometric)
        new_size = geometric;
    if (new_size > limit_bytes)
        new_size = limit_bytes;
    if (new_size > UINT32_MAX)
        new_size = UINT32_MAX;
    char* buffer;
    if (variable.memory_kind == MemoryHeap) {
        buffer = static_cast<char*>(realloc(variable.contents, new_size));
        if (!buffer)
            return false;
    } else {
        // An arena buffer cannot grow: the text moves to the heap, and the arena keeps the old
        // buffer as it keeps every abandoned one.
        buffer = static_cast<char*>(malloc(new_size));
        if (!buffer)
            return false;
        memcpy(buffer, variable.contents, variable.length + 1);
        ReleaseVariableMemoryAtExit();
    }
    variable.contents = buffer;
    variable.capacity = static_cast<uint32_t>(new_size);
    variable.memory_kind = MemoryHeap;
    return true;
}

void Variable::AssignEmpty(FreeBuffer free_mode, MarkNeverAssigned mark) {
    Variable& variable = *Target();
    if (variable.kind == KindBuiltIn)
        return;
    if (IsClipboardKind(variable)) {
        (void)AssignClipboardText("", 0);
        return;
    }
    ReleaseObject(variable);
    variable.attributes &= AttributeCacheDisabled | AttributeObject;
    if (mark == MarkNeverAssigned::Yes)
        variable.attributes |= AttributeNeverAssigned;
    variable.length = 0;
    switch (variable.memory_kind) {
    case MemoryArena: variable.contents[0] = '\0'; break;
    case MemoryHeap:
        if (free_mode == FreeBuffer::Always ||
            (free_mode == FreeBuffer::IfLarge && variable.capacity > LargestKeptEmptyBuffer))
            FreeHeapBuffer(variable);
        else
            variable.contents[0] = '\0';
        break;
    default: break;
    }
}

ResultCode Variable::Reserve(size_t length, BufferSize size, MemoryLimit limit) {
    Variable& variable = *Target();
    if (variable.kind == KindBuiltIn)
        return Ok;
    if (IsClipboardKind(variable)) {
        char* buffer = g_clipboard_routines.reserve ? g_clipboard_routines.reserve(length + 1) : nullptr;
        if (!buffer)
            return g_clipboard_routines.reserve ? Fail : ReportVariableError(Message::OutOfMemory);
        buffer[0] = '\0';
        variable.contents = buffer;
        variable.length = static_cast<uint32_t>(length);
        g_clipboard_write_pending = true;
        return Ok;
    }
    ResultCode result = PrepareBuffer(variable, length, size, limit);
    if (result == Ok && length)
        variable.contents[0] = '\0';
    return result;
}

ResultCode Variable::Close(ContentsAre contents) {
    Variable& variable = *Target();
    if (IsClipboardKind(variable)) {
        if (!g_clipboard_write_pending)
            return Ok;
        g_clipboard_write_pending = false;
        variable.contents = g_empty_string;
        variable.length = 0;
        return g_clipboard_routines.commit ? g_clipboard_routines.commit() : Ok;
    }
    variable.attributes &= AttributeCacheDisabled | AttributeNeverAssigned | AttributeObject;
    if (contents == ContentsAre::Binary)
        variable.attributes |= AttributeBinaryClipboard;
    return Ok;
}

// --- Numbers ---

namespace {

// Produces the text of a number in the thread's formats.
std::string IntegerText(int64_t integer) {
    char buffer[IntegerTextSize];
    return std::string(buffer, FormatInteger(integer, buffer));
}

std::string FormatDouble(double number) {
    const char* format = g_number_format->float_format;
    int length = snprintf(nullptr, 0, format, number);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(text.data(), text.size(), format, number);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Stores a number and its flags; the text is produced now when the cache is off, or when the
// script changes the format at some point (the format at assignment time must then apply).
ResultCode AssignNumber(Variable& variable, uint8_t flags, bool format_changed) {
    constexpr uint8_t Kept = AttributeCacheDisabled | AttributeTextOutOfDate | AttributeObject | AttributeBinaryClipboard;
    variable.attributes = static_cast<uint8_t>((variable.attributes & Kept) | flags);
    if ((variable.attributes & AttributeCacheDisabled) || format_changed)
        return variable.ProduceText();
    return Ok;
}

}  // namespace

ResultCode Variable::Assign(int64_t integer) {
    Variable& variable = *Target();
    if (variable.kind == KindBuiltIn)
        return Ok;
    if (IsClipboardKind(variable)) {
        std::string text = IntegerText(integer);
        return AssignClipboardText(text.data(), text.size());
    }
    ReleaseObject(variable);
    variable.value.integer = integer;
    return AssignNumber(variable, AttributeTextOutOfDate | AttributeIntegerValid, g_integer_format_changed);
}

ResultCode Variable::Assign(double number) {
    Variable& variable = *Target();
    if (variable.kind == KindBuiltIn)
        return Ok;
    if (IsClipboardKind(variable)) {
        std::string text = FormatDouble(number);
        return AssignClipboardText(text.data(), text.size());
    }
    ReleaseObject(variable);
    variable.value.number = number;
    return AssignNumber(variable, AttributeTextOutOfDate | AttributeDoubleValid, g_float_format_changed);
}

ResultCode Variable::ProduceText() {
    Variable& variable = *Target();
    if (!(variable.attributes & AttributeTextOutOfDate))
        return Ok;
    bool is_integer = (variable.attributes & AttributeIntegerValid) != 0;
    int64_t integer = variable.value.integer;
    double number = variable.value.number;
    // Assign clears the flags but leaves the value field alone, so the number is still there.
    ResultCode result;
    if (is_integer) {
        char buffer[IntegerTextSize];
        result = variable.Assign(buffer, FormatInteger(integer, buffer));
    } else {
        std::string text = FormatDouble(number);
        result = variable.Assign(text.data(), text.size());
    }
    if (result != Ok)
        return result;
    if (variable.attributes & AttributeCacheDisabled)
        return Ok;
    // A changed float format may round, so the text would no longer give back the double.
    if (is_integer) {
        variable.value.integer = integer;
        variable.attributes |= AttributeIntegerValid;
    } else if (!g_float_format_changed) {
        variable.value.number = number;
        variable.attributes |= AttributeDoubleValid;
    }
    return Ok;
}

// --- Objects ---

ResultCode Variable::Assign(IObject* object) {
    Variable& variable = *Target();
    if (variable.kind != KindOrdinary) {
        // Neither a clipboard nor a built-in variable can hold an object.
        ReleaseObjectReference(object);
        return IsClipboardKind(variable) ? AssignClipboardText("", 0) : Ok;
    }
    ReleaseObject(variable);
    variable.attributes &= AttributeCacheDisabled;
    variable.length = 0;
    if (variable.memory_kind == MemoryArena)
        variable.contents[0] = '\0';
    else if (variable.memory_kind == MemoryHeap)
        FreeHeapBuffer(variable);
    variable.attributes |= AttributeObject | AttributeNotNumber | AttributeCacheDisabled;
    variable.value.object = object;
    return Ok;
}

// --- Copies ---

namespace {

bool StartsOrEndsWithBlank(const char* text, size_t length) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return length && (blank(text[0]) || blank(text[length - 1]));
}

// Copies the computed or clipboard value of a source that holds no text of its own.
ResultCode CopyComputedValue(Variable& target, Variable& source) {
    size_t upper_bound = source.GetText(nullptr);
    if (source.kind == KindClipboardAll) {
        if (IsClipboardKind(target)) {
            std::string data(upper_bound + 1, '\0');
            size_t length = source.GetText(data.data());
            return g_clipboard_routines.assign_binary ? g_clipboard_routines.assign_binary(data.data(), length) : Ok;
        }
        ResultCode result = target.Reserve(upper_bound);
        if (result != Ok)
            return result;
        if (upper_bound)
            target.length = static_cast<uint32_t>(source.GetText(target.contents));
        return target.Close(ContentsAre::Binary);
    }
    std::string text(upper_bound + 1, '\0');
    size_t length = source.GetText(text.data());
    return target.Assign(text.data(), length);
}

}  // namespace

ResultCode Variable::Assign(Variable& source_variable) {
    Variable& target = *Target();
    Variable& source = *source_variable.Target();
    if (&target == &source)
        return Ok;
    if (source.kind != KindOrdinary)
        return CopyComputedValue(target, source);

    uint8_t attributes = source.attributes;
    if (attributes & AttributeIntegerValid) {
        int64_t integer = source.value.integer;
        // Text that would not come back identically from the number ("007", " 7", "+7") is
        // copied as it is, with the number cached beside it.
        if ((attributes & AttributeTextOutOfDate) ||
            (!StartsOrEndsWithBlank(source.contents, source.length) && source.contents[0] != '0' &&
             source.contents[0] != '+'))
            return target.Assign(integer);
        ResultCode result = target.Assign(source.contents, source.length);
        if (result == Ok && target.kind == KindOrdinary && !(target.attributes & AttributeCacheDisabled)) {
            target.value.integer = integer;
            target.attributes |= AttributeIntegerValid;
        }
        return result;
    }
    if (attributes & AttributeDoubleValid) {
        double number = source.value.number;
        if (attributes & AttributeTextOutOfDate)
            return target.Assign(number);
        ResultCode result = target.Assign(source.contents, source.length);
        if (result == Ok && target.kind == KindOrdinary && !(target.attributes & AttributeCacheDisabled)) {
            target.value.number = number;
            target.attributes |= AttributeDoubleValid;
        }
        return result;
    }
    if (attributes & AttributeBinaryClipboard) {
        if (IsClipboardKind(target))
            return g_clipboard_routines.assign_binary
                       ? g_clipboard_routines.assign_binary(source.contents, source.length)
                       : Ok;
        ResultCode result = target.Reserve(source.length);
        if (result != Ok)
            return result;
        if (source.length)
            memcpy(target.contents, source.contents, static_cast<size_t>(source.length) + 1);
        return target.Close(ContentsAre::Binary);
    }
    if (attributes & AttributeObject) {
        AddObjectReference(source.value.object);
        return target.Assign(source.value.object);
    }
    if (source.length == 0 && (attributes & AttributeNeverAssigned))
        WarnUnsetVariable(source);
    return target.Assign(source.contents, source.length);
}
