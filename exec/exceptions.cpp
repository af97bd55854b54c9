// The pending exception of a thread: setting it, handing it to Catch, and releasing it.
#include "exec/exceptions.h"

#include <utility>

#include "exec/messages.h"
#include "exec/object_seam.h"
#include "exec/error_reporting.h"
#include "exec/thread_settings.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// Null until SetExceptionObjectFactory runs. While it is null, AssignThrownValue falls back to an
// error's message text and MakeExceptionObject returns null.
ExceptionObjectFactory g_exception_object_factory = nullptr;

// A null line counts as file 0. An index outside the table, or an entry without a name, falls back
// to the script's file_spec.
const char* FileNameOf(const Line* line) {
    int index = line ? line->file_index : 0;
    if (index >= 0 && index < g_script.file_count && g_script.file_names[index])
        return g_script.file_names[index];
    return g_script.file_spec;
}

// Writes the three fields together so that the flag agrees with the pointer. It frees nothing: a
// caller must release an earlier value first, or its memory and object reference are lost.
void SetPending(ThreadSettings& thread, ThrownValue* value, Line* line) {
    thread.thrown_value = value;
    thread.throwing_line = line;
    // The evaluator stops at a called function's failure only when it sees this.
    thread.expression.exception_pending = value != nullptr;
}

}  // namespace

bool IsInsideTry() { return g_thread->in_try; }

bool IsExceptionPending() { return g_thread->thrown_value != nullptr; }

void SetThrownValue(std::unique_ptr<ThrownValue> value, Line* line) {
    ReleaseThrownValue(*g_thread);
    SetPending(*g_thread, value.release(), line);
}

void ReleaseThrownValue(ThreadSettings& thread) {
    ThrownValue* value = thread.thrown_value;
    if (!value)
        return;
    if (value->kind == ThrownKind::Object && value->object)
        ReleaseObjectReference(value->object);
    delete value;
    SetPending(thread, nullptr, nullptr);
}

ResultCode AssignThrownValue(Variable& variable) {
    ThrownValue* value = g_thread->thrown_value;
    if (!value)
        return variable.Assign("");
    switch (value->kind) {
    case ThrownKind::Integer: return variable.Assign(value->integer);
    case ThrownKind::Float: return variable.Assign(value->number);
    case ThrownKind::Object:
        AddObjectReference(value->object);
        return variable.Assign(value->object);
    case ThrownKind::Error:
        if (g_exception_object_factory) {
            Line* line = value->line;
            IObject* object = g_exception_object_factory(value->what.c_str(), FileNameOf(line),
                                                         line ? line->line_number : 0, value->text.c_str(),
                                                         value->extra.c_str());
            if (!object)
                return ReportError(line, Message::OutOfMemory, Severity::RunTimeError);
            return variable.Assign(object);
        }
        return variable.Assign(value->text.c_str());
    case ThrownKind::Text: break;
    }
    return variable.Assign(value->text.c_str());
}

// The strings are copied into the record, so the caller's buffers need not outlive the call. With
// `what` null the line's command supplies the name; with no line either, What stays empty.
ResultCode ThrowError(Line* line, const char* message, const char* extra, const char* what) {
    auto value = std::make_unique<ThrownValue>();
    value->kind = ThrownKind::Error;
    value->text = message ? message : "";
    value->extra = extra ? extra : "";
    value->what = what ? what : line ? CommandName(line->action_type) : "";
    value->line = line;
    SetThrownValue(std::move(value), line);
    return Fail;
}

void SetExceptionObjectFactory(ExceptionObjectFactory factory) { g_exception_object_factory = factory; }

// The parameter order differs from the factory's, which takes what first and message after the
// line number.
IObject* MakeExceptionObject(const char* message, const char* what, const char* extra, const Line* line) {
    if (!g_exception_object_factory)
        return nullptr;
    return g_exception_object_factory(what, FileNameOf(line), line ? line->line_number : 0, message, extra);
}
