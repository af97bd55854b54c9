// The error and warning dialogs, their standard-output form, and what follows each kind.
#include "exec/error_reporting.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/exceptions.h"
#include "exec/host_interface.h"
#include "exec/line_listing.h"
#include "loader/script_model.h"
#include "platform/platform.h"

bool g_main_window_allowed = false;

namespace {

// The dialog text is capped, like every fixed buffer the dialogs were designed around.
constexpr size_t MaxDialogText = 8192;

void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& out, const char* format, ...) {
    char buffer[MaxDialogText];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 0)
        out.append(buffer, static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length) : sizeof buffer - 1);
}

const char* FileNameOfIndex(int file_index) {
    if (file_index >= 0 && file_index < g_script.file_count && g_script.file_names[file_index])
        return g_script.file_names[file_index];
    return g_script.file_spec;
}

// " in #include file "%s"" for a line read from an included file; nothing for the main file.
std::string IncludeFilePart(int file_index) {
    if (file_index <= 0)
        return {};
    std::string part;
    AppendFormat(part, MessageText(Message::IncludeFilePart), FileNameOfIndex(file_index));
    return part;
}

void WriteErrorToStandardOutput(int file_index, uint32_t line_number, const char* message, const char* extra) {
    std::string out;
    AppendFormat(out, MessageText(Message::StandardOutputError), FileNameOfIndex(file_index), static_cast<int>(line_number),
                 message);
    if (*extra)
        AppendFormat(out, MessageText(Message::StandardOutputSpecifics), extra);
    platform::WriteStandardOutput(out);
}

const char* ClosingSentence() {
    return MessageText(g_script.restart_flag ? Message::OldVersionKept : Message::ProgramWillExit);
}

// A run-time error's text with the sentence that the thread ends: a text of several lines
// (judged by its row, not by what its arguments brought) gets it as a paragraph of its own.
std::string WithThreadExit(const char* text, const char* row_text) {
    std::string ending = text;
    ending += strchr(row_text, '\n') ? "\n\n" : "  ";
    ending += MessageText(Message::ThreadWillExit);
    return ending;
}

ResultCode ReportLoadText(const char* message, const char* extra);

// The failing line, and with the main window allowed up to seven lines on either side.
void AppendListing(std::string& text, Line* line) {
    text += MessageText(Message::ListingHead);
    int context = g_main_window_allowed ? 7 : 0;
    Line* first = line;
    for (int i = 0; i < context && first->previous_line; ++i)
        first = first->previous_line;
    Line* last = line;
    for (int i = 0; i < context && last->next_line; ++i)
        last = last->next_line;
    for (Line* listed = first;; listed = listed->next_line) {
        text += listed == line ? "--->\t" : "\t";
        text += FormatLogLine(listed, WithCarriageReturn::No);
        if (listed == last)
            break;
    }
}

// The line error of every severity, once the thread-exit sentence is in `message`.
ResultCode ReportText(Line* line, const char* message, Severity severity, const char* extra) {
    if (!message)
        message = "";
    if (!extra)
        extra = "";
    if (!line)
        return ReportLoadText(message, extra);

    // Inside a Try block an error is thrown instead of shown, for the Catch to receive.
    bool error = severity == Severity::Error || severity == Severity::RunTimeError;
    ResultCode kind = error ? Fail : severity == Severity::Warning ? Ok : ThreadExit;
    if (error && IsInsideTry())
        return ThrowError(line, message, extra);

    if (g_script.error_to_stdout && !g_script.ready_to_execute && severity != Severity::Warning) {
        WriteErrorToStandardOutput(line->file_index, line->line_number, message, extra);
        return kind;
    }

    std::string include_part = IncludeFilePart(line->file_index);
    std::string text;
    // The separator is a blank, or a line break and indent after an include-file part; the
    // format's own blank follows it, so a plain head reads "Error:  message" (two blanks).
    AppendFormat(text, MessageText(Message::LineErrorHead),
                 MessageText(severity == Severity::Warning ? Message::WarningWord : Message::ErrorWord),
                 include_part.c_str(), include_part.empty() ? " " : "\n    ", message);
    if (*extra)
        AppendFormat(text, MessageText(Message::DialogSpecifics), extra, strlen(extra) > 100 ? "..." : "");
    AppendListing(text, line);
    if (error && !g_script.ready_to_execute)
        AppendFormat(text, "\n%s", ClosingSentence());
    else if (severity == Severity::Continuable)
        AppendFormat(text, "\n%s", MessageText(Message::ContinueRunning));
    if (text.size() > MaxDialogText - 1)
        text.resize(MaxDialogText - 1);

    g_script.current_line = line;
    int answer = platform::ShowMessageBox(text.c_str(), g_script.file_name,
                                          severity == Severity::Continuable ? platform::MessageBoxYesNo : platform::MessageBoxOk);
    if (answer == platform::AnswerNo) {
        if (g_script.ready_to_execute)
            g_host.exit_app(ExitError, nullptr, 2);
        return Fatal;
    }
    return kind;
}

ResultCode ReportLoadText(const char* message, const char* extra) {
    if (g_script.current_line)
        return ReportText(g_script.current_line, message, Severity::Error, extra);
    if (!message)
        message = MessageText(Message::UnknownError);
    if (!extra)
        extra = "";

    if (g_script.error_to_stdout && !g_script.ready_to_execute) {
        WriteErrorToStandardOutput(g_script.current_file_index, g_script.current_line_number, message, extra);
        return Fail;
    }

    std::string text;
    AppendFormat(text, MessageText(Message::LoadErrorHead), g_script.current_line_number);
    text += IncludeFilePart(g_script.current_file_index);
    text += ".\n\n";
    if (*extra)
        AppendFormat(text, MessageText(Message::LoadErrorLineText), extra, strlen(extra) > 100 ? "..." : "");
    AppendFormat(text, "%s\n\n%s", message, ClosingSentence());
    platform::ShowMessageBox(text.c_str(), g_script.file_name,
                             platform::MessageBoxOk | platform::MessageBoxSetForeground);
    return Fail;
}

// The text a report shows: a run-time error's gets the thread-exit sentence.
std::string ShownText(const char* text, const char* row_text, Severity severity) {
    if (!text)
        text = "";
    return severity == Severity::RunTimeError ? WithThreadExit(text, row_text) : std::string(text);
}

}  // namespace

ResultCode ReportError(Line* line, Message message, Severity severity, const char* extra) {
    return ReportText(line, ShownText(MessageText(message), MessageText(message), severity).c_str(), severity, extra);
}

ResultCode ReportError(Line* line, const FormattedMessage& message, Severity severity, const char* extra) {
    return ReportText(line, ShownText(message.text.c_str(), MessageText(message.message), severity).c_str(), severity,
                      extra);
}

ResultCode ReportError(Line* line, const char* text, Severity severity, const char* extra) {
    return ReportText(line, ShownText(text, text ? text : "", severity).c_str(), severity, extra);
}

std::string RunTimeErrorText(Message message) { return WithThreadExit(MessageText(message), MessageText(message)); }

ResultCode ReportLoadError(Message message, const char* extra) { return ReportLoadText(MessageText(message), extra); }

ResultCode ReportLoadError(const FormattedMessage& message, const char* extra) {
    return ReportLoadText(message.text.c_str(), extra);
}

ResultCode ReportLoadError(const char* text, const char* extra) { return ReportLoadText(text, extra); }

void ReportWarning(WarnMode mode, Message warning, const char* extra, Line* line) {
    if (mode == WarnOff)
        return;
    const char* message = MessageText(warning);
    if (!extra)
        extra = "";
    std::string out;
    AppendFormat(out, MessageText(Message::StandardOutputWarning),
                 FileNameOfIndex(line ? line->file_index : g_script.current_file_index),
                 static_cast<int>(line ? line->line_number : g_script.current_line_number), message);
    if (*extra)
        AppendFormat(out, MessageText(Message::StandardOutputSpecifics), extra);
    if (mode == WarnStdOut) {
        platform::WriteStandardOutput(out);
        return;
    }
    platform::WriteDebugOutput(out.c_str());
    if (mode == WarnMsgBox) {
        if (line)
            ReportText(line, message, Severity::Warning, extra);
        else
            ReportLoadText(message, extra);
    }
}
