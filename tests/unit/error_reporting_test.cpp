// The texts and layouts of load errors and line errors, in the dialog and /ErrorStdOut forms.
#include <gtest/gtest.h>

#include <string>

#include "exec/error_reporting.h"
#include "loader/command_table.h"
#include "loader/script_model.h"

namespace {

// Each test starts from a script that is still loading, with a known file spec.
class ErrorReportingTest : public ::testing::Test {
protected:
    // Puts g_script into a fixed loading state before each test. The reports read the title and
    // path from here, so the expected texts can spell out test.exe and C:\dir\test.exe, and a test
    // changes only the field it is about.
    void SetUp() override {
        // Runs Saved::operator=(const Script&), which copies just the fields listed in Saved. It
        // has to come before the writes below, or TearDown would put the test's own values back.
        saved_ = g_script;
        g_script.file_spec = "C:\\dir\\test.exe";
        g_script.file_name = "test.exe";
        g_script.file_names[0] = g_script.file_spec;
        g_script.file_count = 1;
        g_script.current_file_index = 0;
        g_script.current_line = nullptr;
        g_script.ready_to_execute = false;
        g_script.restart_flag = false;
        g_script.error_to_stdout = false;
    }
    // Copies the saved fields back one at a time, because Saved can be assigned from a Script but
    // not the other way round. g_main_window_allowed is not part of Saved and is simply set to
    // false.
    void TearDown() override {
        g_script.file_spec = saved_.file_spec;
        g_script.file_name = saved_.file_name;
        g_script.file_names[0] = saved_.file_names[0];
        g_script.file_count = saved_.file_count;
        g_script.current_line = saved_.current_line;
        g_script.ready_to_execute = saved_.ready_to_execute;
        g_script.restart_flag = saved_.restart_flag;
        g_script.error_to_stdout = saved_.error_to_stdout;
        g_main_window_allowed = false;
    }
    // Holds pointers rather than copies of the texts, so the strings they point to must outlive
    // the test. Of file_names only slot 0 is kept, the one SetUp overwrites.
    struct Saved {
        const char* file_spec;
        const char* file_name;
        const char* file_names[1];
        int file_count;
        Line* current_line;
        bool ready_to_execute, restart_flag, error_to_stdout;
        Saved& operator=(const Script& script) {
            file_spec = script.file_spec;
            file_name = script.file_name;
            file_names[0] = script.file_names[0];
            file_count = script.file_count;
            current_line = script.current_line;
            ready_to_execute = script.ready_to_execute;
            restart_flag = script.restart_flag;
            error_to_stdout = script.error_to_stdout;
            return *this;
        }
    } saved_;
};

// Builds the single line that a dialog is expected to leave on stderr. Line breaks inside the text
// become a backslash and an n, so "a\nb" takes one physical line, and the only real newline is the
// one that ends the dialog. Tabs pass through unchanged.
std::string DialogOf(const std::string& title, const std::string& text) {
    std::string line = "DIALOG " + title + " | ";
    for (char c : text)
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line + "\n";
}

// The rows cover the optional parts. With extra text the dialog has a Line Text row and an Error
// label; with null or empty extra text the message stands alone without a label; a null message is
// shown as Unk.
TEST_F(ErrorReportingTest, LoadErrorDialog) {
    const struct {
        const char* message;
        const char* extra;
        bool reload;
        const char* text;
    } cases[] = {
        {"Duplicate label.", "Start:", false,
         "Error at line 7.\n\nLine Text: Start:\nError: Duplicate label.\n\nThe program will exit."},
        {"Missing \")\"", nullptr, true,
         "Error at line 7.\n\nMissing \")\"\n\nThe script was not reloaded; the old version will remain in effect."},
        {nullptr, "", false, "Error at line 7.\n\nUnk\n\nThe program will exit."},
    };
    for (const auto& row : cases) {
        g_script.current_line_number = 7;
        // Picks the closing sentence: a reload keeps the old script running, while a first load
        // ends the program.
        g_script.restart_flag = row.reload;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReportLoadError(row.message, row.extra), Fail);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), DialogOf("test.exe", row.text));
    }
}

TEST_F(ErrorReportingTest, LoadErrorExtraTextIsCutAt100Characters) {
    // 50 characters over the limit: the first 100 are kept and three dots mark the cut.
    std::string extra(150, 'x');
    g_script.current_line_number = 1;
    testing::internal::CaptureStderr();
    ReportLoadError("Bad.", extra.c_str());
    std::string expected = "Error at line 1.\n\nLine Text: " + std::string(100, 'x') +
                           "...\nError: Bad.\n\nThe program will exit.";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), DialogOf("test.exe", expected));
}

// Captures both streams, because the stderr capture has to come back empty to prove that the
// dialog was replaced and not merely accompanied by the stdout text.
TEST_F(ErrorReportingTest, ErrorStdOutWritesTwoLinesAndNoDialog) {
    g_script.error_to_stdout = true;
    g_script.current_line_number = 12;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportLoadError("Duplicate label.", "Start:"), Fail);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "C:\\dir\\test.exe (12) : ==> Duplicate label.\n     Specifically: Start:\n");
}

TEST_F(ErrorReportingTest, LineErrorListsTheLine) {
    Line line{};
    line.action_type = ActionExitApp;
    line.line_number = 3;
    testing::internal::CaptureStderr();
    // The message is cut to its first 500 characters, here without dots. The temporary string
    // lives until the whole statement ends, so its pointer stays valid during the call.
    EXPECT_EQ(ReportError(&line, std::string(600, 'm').c_str(), Severity::Error, nullptr), Fail);
    std::string expected = "Error:  " + std::string(500, 'm') + "\n\n\tLine#\n--->\t003: ExitApp\n\nThe program will exit.";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), DialogOf("test.exe", expected));
}

// What each severity adds to the dialog of a running script. The thread-exit sentence follows
// a one-line row after two blanks and a row of several lines after a blank line, whatever the
// arguments of a format row brought in.
TEST_F(ErrorReportingTest, EachSeverityEndsItsDialogItsOwnWay) {
    // Line{} leaves the links to neighbouring lines null, so the listing shows this line alone,
    // its number padded to three digits.
    Line line{};
    line.action_type = ActionExitApp;
    line.line_number = 3;
    const std::string listing = "\n\n\tLine#\n--->\t003: ExitApp\n";
    const struct {
        FormattedMessage message;
        Severity severity;
        ResultCode result;
        std::string text;
    } cases[] = {
        {FormatMessageText(Message::Parameter1Invalid), Severity::RunTimeError, Fail,
         "Error:  Parameter #1 invalid.  The current thread will exit." + listing},
        {FormatMessageText(Message::IllegalCharacterInName, "variable", "a-b"), Severity::RunTimeError, Fail,
         "Error:  The following variable name contains an illegal character:\n\"a-b\"\n\nThe current thread will exit." +
             listing},
        {FormatMessageText(Message::InvalidKeyName, "a\nb"), Severity::RunTimeError, Fail,
         "Error:  \"a\nb\" is not a valid key name.  The current thread will exit." + listing},
        {FormatMessageText(Message::CantOpenClipboardForReading), Severity::Error, Fail,
         "Error:  Can't open clipboard for reading." + listing},
        {FormatMessageText(Message::UninitializedVariable), Severity::Warning, Ok,
         "Warning:  Using value of uninitialized variable." + listing},
        {FormatMessageText(Message::NoValidComObject), Severity::Continuable, ThreadExit,
         "Error:  No valid COM object!" + listing + "\nContinue running the script?"},
    };
    // Marks the script as running. Left false, as SetUp sets it, an Error would end with the
    // sentence that the program will exit, as in the test above, and the rows would not match.
    g_script.ready_to_execute = true;
    for (const auto& row : cases) {
        testing::internal::CaptureStderr();
        // The result differs as well as the text: a warning returns Ok, a continuable error
        // ThreadExit, and the other two severities Fail.
        EXPECT_EQ(ReportError(&line, row.message, row.severity), row.result) << row.text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), DialogOf("test.exe", row.text));
    }
}

}  // namespace
