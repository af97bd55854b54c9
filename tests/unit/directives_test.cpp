// The directive processor: every directive's effect, limits and messages, the hotkey
// criteria of #IfWin and #If, and the classifier's dispatch of directive lines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "loader/directives.h"
#include "loader/script_model.h"
#include "loader/script_reader.h"
#include "platform/platform_posix.h"
#include "qls_version.h"

namespace {

// The directives write to process-wide settings and to g_script, so the fixture resets both around
// each test. Tests run lines through Apply when they must succeed and call ProcessDirective
// directly when the result itself is in question.
class DirectivesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override {
        ResetAll();
        // ResetAll does not touch the converter or the script resource, so what a test installed
        // there is taken out separately.
        SetMenuMaskKeyConverter(nullptr);
        platform::SetScriptResource(nullptr, 0);
    }
    static void ResetAll() {
        // Must come before ResetLoadSettings, which picks its defaults by dialect: with the flag
        // still set, the escape character would come back as a backslash instead of a backtick.
        g_script.legacy_dialect = false;
        g_script.persistent = false;
        g_script.single_instance_mode = SingleInstanceUnset;
        g_script.error_to_stdout = false;
        g_script.current_line = nullptr;
        g_script.current_line_number = 0;
        g_script.file_count = 0;
        // The error dialogs carry this name in their title, and the expected texts below spell it
        // out.
        g_script.file_name = "test.qls";
        ResetLoadSettings();
    }
    // Applies each line in turn; every one must be a directive that succeeds.
    static void Apply(const std::vector<std::string>& lines) {
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // an Apply still run.
        for (const std::string& line : lines)
            ASSERT_EQ(ProcessDirective(line.c_str()), DirectiveApplied) << line;
    }
};

TEST_F(DirectivesTest, SettingsAndTheirLimits) {
    // A reference to the live settings, so it shows the state after each reset and each directive
    // without being taken again.
    const LoadSettings& s = g_load_settings;
    struct Case {
        const char* line;
        // A function instead of a value, because the setting has to be read after the directive
        // has run. Flags, modes, characters and sizes all widen to long long, so one table can
        // hold them.
        std::function<long long()> read;
        // For numbers out of range this is the nearest limit: interval 5 becomes 10, 300 threads
        // become 255. #MaxMem counts in megabytes, so 2.5 * 1048576 = 2621440, while 0.5 is raised
        // to 1 and 5000 lowered to 4095. A bare #MaxThreads gives 10, and an unknown
        // #SingleInstance word acts like none at all.
        long long expected;
    } cases[] = {
        {"#NoEnv", [&] { return s.no_env; }, 1},
        {"#NoTrayIcon", [&] { return s.no_tray_icon; }, 1},
        {"#Persistent", [] { return g_script.persistent; }, 1},
        {"#SingleInstance", [] { return g_script.single_instance_mode; }, SingleInstancePrompt},
        {"#SingleInstance force", [] { return g_script.single_instance_mode; }, SingleInstanceForce},
        {"#SingleInstance Ignore", [] { return g_script.single_instance_mode; }, SingleInstanceIgnore},
        {"#SingleInstance OFF", [] { return g_script.single_instance_mode; }, SingleInstanceOff},
        {"#SingleInstance Sometimes", [] { return g_script.single_instance_mode; }, SingleInstancePrompt},
        {"#InstallKeybdHook", [&] { return s.install_keyboard_hook; }, 1},
        {"#InstallMouseHook", [&] { return s.install_mouse_hook; }, 1},
        {"#UseHook", [&] { return s.use_hook; }, 1},
        {"#UseHook Maybe", [&] { return s.use_hook; }, 1},
        {"#UseHook off", [&] { return s.use_hook; }, 0},
        {"#IfTimeout 250", [&] { return s.if_timeout; }, 250},
        {"#IfTimeout", [&] { return s.if_timeout; }, 1000},
        {"#HotkeyModifierTimeout 100", [&] { return s.hotkey_modifier_timeout; }, 100},
        {"#HotkeyInterval 5", [&] { return s.hotkey_interval; }, 10},
        {"#HotkeyInterval 3000", [&] { return s.hotkey_interval; }, 3000},
        {"#MaxHotkeysPerInterval 0", [&] { return s.max_hotkeys_per_interval; }, 1},
        {"#MaxHotkeysPerInterval 200", [&] { return s.max_hotkeys_per_interval; }, 200},
        {"#MaxThreadsPerHotkey 0", [&] { return s.max_threads_per_hotkey; }, 1},
        {"#MaxThreadsPerHotkey 300", [&] { return s.max_threads_per_hotkey; }, 255},
        {"#MaxThreadsPerHotkey 5", [&] { return s.max_threads_per_hotkey; }, 5},
        {"#MaxThreadsBuffer", [&] { return s.max_threads_buffer; }, 1},
        {"#MaxThreadsBuffer Off", [&] { return s.max_threads_buffer; }, 0},
        {"#MaxThreads 0", [&] { return s.max_threads; }, 1},
        {"#MaxThreads 300", [&] { return s.max_threads; }, 255},
        {"#MaxThreads 256", [&] { return s.max_threads; }, 255},
        {"#MaxThreads 20", [&] { return s.max_threads; }, 20},
        {"#maxthreads, 7", [&] { return s.max_threads; }, 7},
        {"#MaxThreads,8", [&] { return s.max_threads; }, 8},
        {"#MaxThreads", [&] { return s.max_threads; }, 10},
        {"#ClipboardTimeout 2000", [&] { return s.clipboard_timeout; }, 2000},
        {"#LTrim", [&] { return s.continuation_ltrim; }, 1},
        {"#LTrim Off", [&] { return s.continuation_ltrim; }, 0},
        {"#WinActivateForce", [&] { return s.win_activate_force; }, 1},
        {"#ErrorStdOut", [] { return g_script.error_to_stdout; }, 1},
        {"#MaxMem 0.5", [&] { return s.max_variable_capacity; }, 1048576},
        {"#MaxMem 5000", [&] { return s.max_variable_capacity; }, 4095LL * 1048576},
        {"#MaxMem 2.5", [&] { return s.max_variable_capacity; }, 2621440},
        {"#MaxMem", [&] { return s.max_variable_capacity; }, 64LL * 1048576},
        {"#KeyHistory -5", [&] { return s.key_history_size; }, 0},
        {"#KeyHistory 600", [&] { return s.key_history_size; }, 500},
        {"#KeyHistory 100", [&] { return s.key_history_size; }, 100},
        {"#Delimiter", [&] { return s.delimiter; }, ','},
        {"#Delimiter |", [&] { return s.delimiter; }, '|'},
        {"#EscapeChar \\", [&] { return s.escape_char; }, '\\'},
        {"#EscapeChar", [&] { return s.escape_char; }, '`'},
        {"#DerefChar !", [&] { return s.deref_char; }, '!'},
        {"#Include lib.qls", [&] { return s.no_env; }, 0},
        {"#IncludeAgain lib.qls", [&] { return s.no_env; }, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults, so no row can pass or fail because of the row before
        // it.
        ResetAll();
        EXPECT_EQ(ProcessDirective(c.line), DirectiveApplied) << c.line;
        EXPECT_EQ(c.read(), c.expected) << c.line;
    }
}

TEST_F(DirectivesTest, Defaults) {
    const LoadSettings& s = g_load_settings;
    EXPECT_STREQ(s.comment_flag, ";");
    EXPECT_TRUE(s.allow_same_line_comments);
    EXPECT_EQ(s.escape_char, '`');
    EXPECT_EQ(s.deref_char, '%');
    EXPECT_EQ(s.delimiter, ',');
    EXPECT_STREQ(s.hotstring_end_chars, "-()[]{}:;'\"/\\,.?!\n \t");
    // Escapes in the literal stand for one character each, so the quote, the backslash, the
    // newline and the tab count once.
    EXPECT_EQ(strlen(s.hotstring_end_chars), 20u);
    EXPECT_EQ(s.menu_mask_key, 0x11);
    // 64 * 1048576, the same value that a bare #MaxMem restores.
    EXPECT_EQ(s.max_variable_capacity, 67108864u);
}

TEST_F(DirectivesTest, LegacyDialectDefaults) {
    g_script.legacy_dialect = true;
    // The dialect is read at the moment of the reset, so changing the flag alone would leave the
    // old defaults in place.
    ResetLoadSettings();
    EXPECT_EQ(g_load_settings.escape_char, '\\');
    EXPECT_FALSE(g_load_settings.allow_same_line_comments);
    Apply({"#AllowSameLineComments"});
    EXPECT_TRUE(g_load_settings.allow_same_line_comments);
}

TEST_F(DirectivesTest, CommentFlag) {
    Apply({"#CommentFlag //"});
    EXPECT_STREQ(g_load_settings.comment_flag, "//");
    // The length is stored beside the text and must change with it.
    EXPECT_EQ(g_load_settings.comment_flag_length, 2u);

    Apply({"#CommentFlag 0123456789abcdefgh"});
    // 18 characters were given and the first 15 are kept; a flag that is too long is shortened,
    // not refused.
    EXPECT_STREQ(g_load_settings.comment_flag, "0123456789abcde");

    // A flag of two characters is no syntax character, so it does not block #EscapeChar.
    Apply({"#CommentFlag ;;", "#EscapeChar ;"});
    EXPECT_EQ(g_load_settings.escape_char, ';');
}

TEST_F(DirectivesTest, RefusedParameters) {
    // The lines in "before" must succeed and set the scene; "line" must then be refused with this
    // message. Most of the refusals protect characters that already have a meaning as delimiter,
    // escape, reference or comment sign.
    struct Case {
        std::vector<std::string> before;
        std::string line;
        const char* message;
    } cases[] = {
        {{}, "#CommentFlag +", "Parameter #1 invalid."},
        {{}, "#CommentFlag #", "Parameter #1 invalid."},
        {{}, "#CommentFlag %", "Parameter #1 invalid."},
        {{}, "#CommentFlag `", "Parameter #1 invalid."},
        {{}, "#CommentFlag ~", "Parameter #1 invalid."},
        // The first delimiter only separates the name; the second is the parameter.
        {{}, "#CommentFlag ,,", "Parameter #1 invalid."},
        {{}, "#EscapeChar #", "Parameter #1 invalid."},
        {{}, "#EscapeChar %", "Parameter #1 invalid."},
        {{}, "#EscapeChar .", "Parameter #1 invalid."},
        {{}, "#EscapeChar ;", "Parameter #1 invalid."},
        {{"#CommentFlag !!"}, "#CommentFlag $", "Parameter #1 invalid."},
        {{}, "#DerefChar `", "Parameter #1 invalid."},
        {{}, "#DerefChar .", "Parameter #1 invalid."},
        {{}, "#DerefChar ;", "Parameter #1 invalid."},
        {{"#Delimiter |"}, "#DerefChar ||", "Parameter #1 invalid."},
        {{}, "#EscapeChar,,", "Parameter #1 invalid."},
        {{}, "#Delimiter #", "Parameter #1 invalid."},
        {{}, "#Delimiter `", "Parameter #1 invalid."},
        {{}, "#Delimiter %", "Parameter #1 invalid."},
        {{}, "#Delimiter .", "Parameter #1 invalid."},
        {{}, "#Delimiter ;", "Parameter #1 invalid."},
        {{}, "#MenuMaskKey", "Parameter #1 required"},
        {{}, "#MenuMaskKey NoSuchKey", "Parameter #1 invalid."},
        {{}, "#Warn Everything", "Parameter #1 invalid."},
        {{}, "#Warn UseEnv, Loudly", "Parameter #2 invalid."},
        {{}, "#IfWinActive 100%", "Literal commas and percent signs must be escaped (e.g. `%)"},
        {{}, "#IfWinActive a, b, c", "Literal commas and percent signs must be escaped (e.g. `%)"},
        {{}, "#IfWinActive a`", "Literal commas and percent signs must be escaped (e.g. `%)"},
    };
    // Returns 0 for any name but Shift, and 0 means an unknown key, so NoSuchKey is refused.
    // ResetAll leaves the converter alone, so setting it once before the loop is enough.
    SetMenuMaskKeyConverter([](const char* name) { return strcmp(name, "Shift") ? 0 : 0x10; });
    for (const Case& c : cases) {
        ResetAll();
        Apply(c.before);
        // Taken after the preparing lines and before the refused one, so any difference found
        // later was made by the refused line.
        LoadSettings before = g_load_settings;
        // The dialog must show this number; nothing else sets it, as ProcessDirective is called
        // without a reader.
        g_script.current_line_number = 12;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ProcessDirective(c.line.c_str()), DirectiveFailed) << c.line;
        std::string shown = testing::internal::GetCapturedStderr();
        // Line breaks inside the dialog are written as a backslash and an n; the single real
        // newline ends the output. Comparing the full text also fails on a second dialog.
        std::string expected = "DIALOG test.qls | Error at line 12.\\n\\nLine Text: " + c.line + "\\nError: " +
                               c.message + "\\n\\nThe program will exit.\n";
        EXPECT_EQ(shown, expected) << c.line;
        // A refusal must leave the settings as they were, so the value has to be checked before
        // anything is stored.
        EXPECT_STREQ(g_load_settings.comment_flag, before.comment_flag) << c.line;
        EXPECT_EQ(g_load_settings.escape_char, before.escape_char) << c.line;
        EXPECT_EQ(g_load_settings.deref_char, before.deref_char) << c.line;
        EXPECT_EQ(g_load_settings.delimiter, before.delimiter) << c.line;
        // The refused #IfWin lines must not leave a criterion half set.
        EXPECT_EQ(g_hotkey_criterion.type, CriterionNone) << c.line;
    }
}

TEST_F(DirectivesTest, MenuMaskKeyGoesThroughTheKeyNames) {
    SetMenuMaskKeyConverter([](const char* name) { return strcmp(name, "vkE8") ? 0 : 0xE8; });
    // The stored value is what the converter returns for the name, here 0xE8.
    Apply({"#MenuMaskKey vkE8"});
    EXPECT_EQ(g_load_settings.menu_mask_key, 0xE8);
}

TEST_F(DirectivesTest, WarnModes) {
    const LoadSettings& s = g_load_settings;
    struct Case {
        std::vector<std::string> lines;
        // In order: unset locals, unset globals, the environment, and locals named like globals. A
        // line changes the type it names and leaves the others, so "All, StdOut" followed by
        // "UseEnv, Off" turns off the third alone. No type means all four, and no mode means
        // MsgBox.
        WarnMode local, global, env, same_as_global;
    } cases[] = {
        {{"#Warn"}, WarnMsgBox, WarnMsgBox, WarnMsgBox, WarnMsgBox},
        {{"#Warn UseEnv"}, WarnOff, WarnOff, WarnMsgBox, WarnOff},
        {{"#Warn UseUnsetLocal, StdOut"}, WarnStdOut, WarnOff, WarnOff, WarnOff},
        {{"#Warn useunsetglobal  ,outputdebug"}, WarnOff, WarnOutputDebug, WarnOff, WarnOff},
        {{"#Warn LocalSameAsGlobal, MsgBox"}, WarnOff, WarnOff, WarnOff, WarnMsgBox},
        {{"#Warn All, StdOut", "#Warn UseEnv, Off"}, WarnStdOut, WarnStdOut, WarnOff, WarnStdOut},
        {{"#Warn, , StdOut"}, WarnStdOut, WarnStdOut, WarnStdOut, WarnStdOut},
        {{"#Warn ,,OutputDebug"}, WarnOutputDebug, WarnOutputDebug, WarnOutputDebug, WarnOutputDebug},
    };
    // In "#Warn, , StdOut" the first comma just ends the directive's name and the second closes an
    // empty type, so the mode applies to all four.
    for (const Case& c : cases) {
        ResetAll();
        Apply(c.lines);
        EXPECT_EQ(s.warn_use_unset_local, c.local) << c.lines.back();
        EXPECT_EQ(s.warn_use_unset_global, c.global) << c.lines.back();
        EXPECT_EQ(s.warn_use_env, c.env) << c.lines.back();
        EXPECT_EQ(s.warn_local_same_as_global, c.same_as_global) << c.lines.back();
    }
}

TEST_F(DirectivesTest, WindowCriteria) {
    // A comma splits title from text and the blanks around it go. An escaped comma or percent sign
    // is plain text and does not split: "a`,b`%c`sd`n" becomes the title "a,b%c d" with a newline
    // at its end. A leading comma leaves the title empty.
    struct Case {
        const char* line;
        HotkeyCriterionType type;
        const char* title;
        const char* text;
    } cases[] = {
        {"#IfWinActive qls_class Notepad", CriterionIfWinActive, "qls_class Notepad", ""},
        {"#IfWinNotActive Title  ,  Text", CriterionIfWinNotActive, "Title", "Text"},
        {"#IfWinExist a`,b`%c`sd`n", CriterionIfWinExist, "a,b%c d\n", ""},
        {"#IfWinNotExist ,Only text", CriterionIfWinNotExist, "Only text", ""},
        {"#IfWinNotExist x,", CriterionIfWinNotExist, "x", ""},
    };
    for (const Case& c : cases) {
        ResetAll();
        Apply({c.line});
        EXPECT_EQ(g_hotkey_criterion.type, c.type) << c.line;
        EXPECT_STREQ(g_hotkey_criterion.title, c.title) << c.line;
        EXPECT_STREQ(g_hotkey_criterion.text, c.text) << c.line;
        // -1 says that the criterion has no expression; 0 would be the first entry of the
        // expression list.
        EXPECT_EQ(g_hotkey_criterion.if_expression_index, -1) << c.line;
    }
}

TEST_F(DirectivesTest, EqualWindowCriteriaShareOneRecord) {
    Apply({"#IfWinActive Editor, body"});
    const char* first_title = g_hotkey_criterion.title;
    // The bare directive switches the criterion off, but the record made before it stays available
    // for reuse.
    Apply({"#IfWinExist Editor,body", "#IfWinActive"});
    EXPECT_EQ(g_hotkey_criterion.type, CriterionNone);
    // With no criterion the title is an empty string, not null, so it can be compared without a
    // check.
    EXPECT_STREQ(g_hotkey_criterion.title, "");
    Apply({"#IfWinExist Editor , body"});
    // Same pointer although the first line was #IfWinActive and this one is #IfWinExist: records
    // are matched by title and text, after trimming, and the type is no part of the match.
    EXPECT_EQ(g_hotkey_criterion.title, first_title);
    Apply({"#IfWinExist editor, body"});  // compared case-sensitively
    EXPECT_NE(g_hotkey_criterion.title, first_title);

    int count = 0;
    for (HotkeyCriterion* criterion = g_first_hotkey_criterion; criterion; criterion = criterion->next)
        ++count;
    // Five lines leave two records, one for "Editor" and one for "editor", both with the text
    // "body". The count also relies on the reset having emptied the list.
    EXPECT_EQ(count, 2);
}

TEST_F(DirectivesTest, IfExpressions) {
    g_script.current_line_number = 7;
    Apply({"#If WinActive(\"x\") && a = \"`t`s\""});
    ASSERT_EQ(g_if_expression_count, 1);
    // Escapes are translated before the expression is stored, inside quoted strings too: `t
    // becomes a tab and `s a space.
    EXPECT_STREQ(g_if_expressions[0].text, "WinActive(\"x\") && a = \"\ts\"");
    EXPECT_EQ(g_if_expressions[0].line_number, 7u);
    EXPECT_EQ(g_hotkey_criterion.type, CriterionIfExpression);
    // The criterion points at the stored expression text itself, so the two pointers are equal.
    EXPECT_EQ(g_hotkey_criterion.title, g_if_expressions[0].text);
    EXPECT_EQ(g_hotkey_criterion.if_expression_index, 0);

    g_script.current_line_number = 9;
    // All three names begin with #If, but just the middle line is an expression, so the count goes
    // from 1 to 2.
    Apply({"#IfTimeout 50", "#If b", "#IfWinActive x"});
    ASSERT_EQ(g_if_expression_count, 2);
    EXPECT_EQ(g_if_expressions[1].line_number, 9u);
    EXPECT_EQ(g_hotkey_criterion.type, CriterionIfWinActive);
    // A window criterion must clear the index left by "#If b", or it would still point at an
    // expression.
    EXPECT_EQ(g_hotkey_criterion.if_expression_index, -1);

    Apply({"#If c", "#If"});
    // "#If c" adds the third entry; the bare "#If" adds none and ends the criterion.
    EXPECT_EQ(g_if_expression_count, 3);
    EXPECT_EQ(g_hotkey_criterion.type, CriterionNone);
    EXPECT_EQ(g_hotkey_criterion.if_expression_index, -1);
}

TEST_F(DirectivesTest, ManyIfExpressionsKeepTheirEntries) {
    // Adds enough entries that the list may have to grow on the way; the first, a middle and the
    // last one must come through with their text and line number.
    for (int index = 0; index < 250; ++index) {
        g_script.current_line_number = static_cast<uint32_t>(index);
        Apply({"#If x = " + std::to_string(index)});
    }
    ASSERT_EQ(g_if_expression_count, 250);
    EXPECT_STREQ(g_if_expressions[0].text, "x = 0");
    EXPECT_STREQ(g_if_expressions[249].text, "x = 249");
    EXPECT_EQ(g_if_expressions[123].line_number, 123u);
}

TEST_F(DirectivesTest, Hotstring) {
    Apply({"#Hotstring EndChars -()`n"});
    // The backtick pair `n is stored as one newline, giving four characters.
    EXPECT_STREQ(g_load_settings.hotstring_end_chars, "-()\n");
    Apply({"#Hotstring endchars  ab`s"});
    // One blank separates the option from its characters, so the second blank is itself an end
    // character. Here `s yields the letter s, unlike in #IfWin and #If, where it yields a space.
    EXPECT_STREQ(g_load_settings.hotstring_end_chars, " abs");
    Apply({"#Hotstring EndChars " + std::string(150, 'x')});
    EXPECT_EQ(strlen(g_load_settings.hotstring_end_chars), HotstringEndCharsMaxLength);

    EXPECT_TRUE(g_load_settings.hotstring_mouse_reset);
    Apply({"#Hotstring NoMouse"});
    EXPECT_FALSE(g_load_settings.hotstring_mouse_reset);

    Apply({"#Hotstring *", "#Hotstring C0 B0:ignored"});
    // Options add up over several lines, joined by a blank, and whatever follows a colon is
    // dropped.
    EXPECT_EQ(g_load_settings.hotstring_default_options, "* C0 B0");
}

TEST_F(DirectivesTest, NotDirectives) {
    // A name must match as a whole: a letter more, as in #IfTimeouts or #Warnings, makes it
    // unknown. The answer differs from DirectiveFailed because such a line can be something else,
    // like the hotkey "#a::Send x".
    for (const char* line : {"#a::Send x", "#IfWinFoo x", "#Persistently", "#", "#IfTimeouts 5", "#Warnings"})
        EXPECT_EQ(ProcessDirective(line), NotADirective) << line;
    // "#IfWinFoo x" begins with #If, so this makes sure it was not stored as an expression.
    EXPECT_EQ(g_if_expression_count, 0);
}

// --- Dispatch by the line classifier ---

TEST_F(DirectivesTest, ClassifierAppliesDirectivesWhereverTheyStand) {
    // The directives arrive through the script reader here, not through ProcessDirective, so the
    // settings checked below prove that the classifier passed them on.
    std::string script = "; <COMPILER: v" QLS_VERSION_TEXT ">\n#NoEnv\n#SingleInstance Force\n#Persistent\n";
    platform::SetScriptResource(script.data(), script.size());
    ASSERT_TRUE(ReadEmbeddedScript("test.qls"));
    EXPECT_TRUE(g_load_settings.no_env);
    EXPECT_EQ(g_script.single_instance_mode, SingleInstanceForce);
    EXPECT_TRUE(g_script.persistent);
}

TEST_F(DirectivesTest, ClassifierRefusesWhatItDoesNotRecognise) {
    struct Case {
        std::string body;
        std::string line_text;
        int line;
    } cases[] = {
        {"#NoEnv\nfoo bar\n#Persistent", "foo bar", 2},
        {"#NoEnv\n#Persistently on\n#Persistent", "#Persistently on", 2},
    };
    for (const Case& c : cases) {
        // The loop loads more than one script, so the file count and the persistent flag must go
        // back to their starting values in between.
        ResetAll();
        std::string script = "; <COMPILER: v" QLS_VERSION_TEXT ">\n" + c.body;
        platform::SetScriptResource(script.data(), script.size());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadEmbeddedScript("test.qls")) << c.body;
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, "DIALOG test.qls | Error at line " + std::to_string(c.line) + ".\\n\\nLine Text: " +
                             c.line_text + "\\nError: This line does not contain a recognized action.\\n\\n" +
                             "The program will exit.\n")
            << c.body;
        // #Persistent stands after the refused line in both bodies, so a cleared flag shows that
        // reading stopped at the error. In the second body it also shows that "#Persistently on"
        // was not taken for #Persistent.
        EXPECT_FALSE(g_script.persistent) << c.body;
    }
}

}  // namespace
