// The line parser: what each form of line becomes (labels, braces, Else and Try, legacy IFs,
// assignments, expressions, commands, legacy rewrites, same-line actions), hotkey and
// hotstring definitions, every load error of the line classifier and statement parser, and a
// script that uses every form at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/hotkey_definitions.h"
#include "parser_test_support.h"

namespace {

using parser_test::Joined;
using parser_test::ParserTest;

using LineParser = ParserTest;

// The lines are in program order and in the notation of the test support's renderer, one string
// for each line, label or brace.
struct FormCase {
    const char* script;
    std::vector<std::string> lines;
};

// In the rendered text, as the rows show, parameters are separated by semicolons, ">" marks a
// variable that is written, "<" the variable an IF compares, and "=" an expression. Braces list
// the variables and functions a parameter refers to, and "#" is followed by the number read from a
// literal. So "x += 2" gives Add(>x; 2#2), while "x := y" needs no "=" because its value is a lone
// variable.
TEST_F(LineParser, EachFormBecomesItsLines) {
    // Neighbouring rows often differ in one detail that changes the outcome. "x += 2, Days" stays
    // an Add with a third parameter, but "x -= y, z := 1" becomes one expression because another
    // assignment follows the comma. Likewise "IfExist, a, b" keeps "a, b" as one file name,
    // whereas "MsgBox, yes" after the comma is a command and is split off as a line of its own.
    const FormCase cases[] = {
        // Assignments and expression statements.
        {"x := 1", {"AssignExpr(>x; =1)"}},
        {"x := y", {"AssignExpr(>x; y{y})"}},
        {"x := \"a, b\"", {"AssignExpr(>x; =\"a, b\")"}},
        {"x := y + 1, z := 2", {"Expr(=x := y + 1, z := 2{x,y,z})"}},
        {"x = hello world", {"Assign(>x; hello world)"}},
        {"x = %y%", {"Assign(>x; %y%{%y%})"}},
        {"x = % y + 1", {"AssignExpr(>x; =y + 1{y})"}},
        {"x += 2", {"Add(>x; 2#2)"}},
        {"x += 2, Days", {"Add(>x; 2#2; Days)"}},
        {"x -= y, z := 1", {"Expr(=x -= y, z := 1{x,y,z})"}},
        {"x *= 3", {"Multiply(>x; 3#3)"}},
        {"x /= 3", {"Divide(>x; 3#3)"}},
        {"x++", {"Add(>x; 1#1)"}},
        {"--x", {"Subtract(>x; 1#1)"}},
        {"++x.y", {"Expr(=++x.y{x})"}},
        {"x .= y", {"Expr(=x .= y{x,y})"}},
        {"x //= 2", {"Expr(=x //= 2{x})"}},
        {"x[1] := 2", {"Expr(=x[1] := 2{x})"}},
        {"obj.method(1)", {"Expr(=obj.method(1){obj})"}},
        {"obj.field := 2", {"Expr(=obj.field := 2{obj})"}},
        {"x ? y() : z", {"Expr(=x ? y() : z{x,y(),z})"}},
        {"(x := 1)", {"Expr(=(x := 1){x})"}},
        {"Sleep = 5", {"Assign(>sleep; 5#5)"}},
        // Legacy IF forms and the IF expression.
        {"if (x > 1)", {"IfExpr(=(x > 1){x})"}},
        {"if(x)", {"IfExpr(=(x){x})"}},
        {"if % x", {"IfExpr(x{x})"}},
        {"if (x) {", {"IfExpr(=(x){x})", "{"}},
        {"if x {", {"IfExpr(x{x})", "{"}},
        {"if not x", {"IfExpr(=not x{x})"}},
        {"if x = 5", {"IfEqual(<x; 5#5)"}},
        {"if x=", {"IfEqual(<x; )"}},
        {"if x <> 5", {"IfNotEqual(<x; 5#5)"}},
        {"if x != 5", {"IfNotEqual(<x; 5#5)"}},
        {"if x > 5", {"IfGreater(<x; 5#5)"}},
        {"if x >= 5", {"IfGreaterOrEqual(<x; 5#5)"}},
        {"if x < 5", {"IfLess(<x; 5#5)"}},
        {"if x <= y", {"IfLessOrEqual(<x; y)"}},
        {"if x between 1 and 5", {"IfBetween(<x; 1#1; 5#5)"}},
        {"if x not between a and b", {"IfNotBetween(<x; a; b)"}},
        {"if x in a,b", {"IfIn(<x; a,b)"}},
        {"if x not in a,b", {"IfNotIn(<x; a,b)"}},
        {"if x contains a", {"IfContains(<x; a)"}},
        {"if x not contains a", {"IfNotContains(<x; a)"}},
        {"if x is integer", {"IfIs(<x; integer)"}},
        {"if x is not integer", {"IfIsNot(<x; integer)"}},
        {"if x.y = 1", {"IfExpr(=x.y = 1{x})"}},
        // Commands, their arguments and same-line actions.
        {"MsgBox", {"MsgBox"}},
        {"MsgBox Hello, world", {"MsgBox(Hello, world)"}},
        {"MsgBox, 4, Title, Text", {"MsgBox(4; Title; Text)"}},
        {"MsgBox % x + 1", {"MsgBox(=x + 1{x})"}},
        {"FileAppend, a`,b, out.txt", {"FileAppend(a,b; out.txt)"}},
        {"Sleep 100", {"Sleep(100)"}},
        {"Sleep x", {"Sleep(x{x})"}},
        {"Sleep %x%", {"Sleep(%x%{%x%})"}},
        {"Sleep x*2", {"Sleep(=x*2{x})"}},
        {"IfEqual, x, 5, MsgBox, same", {"IfEqual(<x; 5#5)", "MsgBox(same)"}},
        {"IfExist, C:\\x, MsgBox, yes", {"IfExist(C:\\x)", "MsgBox(yes)"}},
        {"IfExist, a, b", {"IfExist(a, b)"}},
        {"IfWinExist, Untitled, , WinClose", {"IfWinExist(Untitled; )", "WinClose"}},
        {"Loop 5 {", {"Loop[2](5)", "{"}},
        {"Loop {", {"Loop[2]", "{"}},
        {"Loop{", {"Loop[2]", "{"}},
        {"while x < 3 {", {"While(=x < 3{x})", "{"}},
        {"while(x)", {"While(=(x){x})"}},
        {"For k, v in obj {", {"For(>k; >v; =obj{obj})", "{"}},
        {"For k in obj", {"For(>k; >; =obj{obj})"}},
        {"catch e {", {"Catch(>e)", "{"}},
        {"catch {", {"Catch", "{"}},
        {"Transform, v, Pow, x, 2", {"Transform(>v; Pow; x{x}; 2)"}},
        {"Transform, v, HTML, a+b", {"Transform(>v; HTML; a+b)"}},
        {"WinMove, A, , 10, 20", {"WinMove(A; ; 10; 20)"}},
        {"WinMove, 10, 20", {"WinMove(10; 20)"}},
        {"WinMove, A, , x, default", {"WinMove(A; ; x{x}; default)"}},
        // Legacy commands are rewritten.
        {"SetEnv, x, 5", {"Assign(>x; 5#5)"}},
        {"EnvAdd, x, 2, Days", {"Add(>x; 2#2; Days)"}},
        {"WinGetActiveStats, t, w, h, x, y", {"WinGetTitle(>t; A)", "WinGetPos(>x; >y; >w; >h; A)"}},
        {"Repeat 3\nEndRepeat", {"Repeat(3)", "{", "}"}},
        {"LeftClick, 10, 20", {"MouseClick(; 10; 20)"}},
        {"RightClickDrag, 1, 2, 3, 4", {"MouseClickDrag(Right; 1; 2; 3; 4)"}},
        {"HideVexiloWin, On", {"Menu(Tray; NoIcon)"}},
        {"HideVexiloWin, Off", {"Menu(Tray; Icon)"}},
        // Braces, Else, Try and labels.
        {"} else {", {"}", "Else", "{"}},
        {"else, MsgBox hi", {"Else", "MsgBox(hi)"}},
        {"else if x = 1", {"Else", "IfEqual(<x; 1#1)"}},
        {"try MsgBox hi", {"Try", "MsgBox(hi)"}},
        {"try{", {"Try", "{"}},
        {"{ Sleep 1", {"{", "Sleep(1)"}},
        {"First:\nSecond:\nReturn", {"First:", "Second:", "Return"}},
        {"f(1)\nSleep 1", {"Expr(=f(1){f()})", "Sleep(1)"}},
    };
    // Each row starts from a reset program, so Lines() is compared with what this script alone
    // produced.
    for (const FormCase& c : cases) {
        ResetProgram();
        // A script that fails to load ends the whole test here, since its lines would mean
        // nothing. A mismatch in the comparison below lets the remaining rows run.
        ASSERT_TRUE(Load(c.script)) << c.script << "\n" << reported_ << dialogs_;
        EXPECT_EQ(Joined(Lines()), Joined(c.lines)) << c.script;
    }
}

TEST_F(LineParser, LegacyDialectSplitsByTheLegacyMaximum) {
    // WinActivate takes two parameters in the legacy dialect, so the second keeps the rest.
    g_script.legacy_dialect = true;
    ResetLoadSettings();
    // The text has three items but only two parameters are allowed, so splitting stops after "a",
    // and the second comma stays as literal text in "b, c".
    ASSERT_TRUE(Load("WinActivate, a, b, c"));
    EXPECT_EQ(Joined(Lines()), Joined({"WinActivate(a; b, c)"}));
}

// The script is a std::string because one row builds its text at run time, a single word of 254
// letters.
struct ErrorCase {
    std::string script;
    const char* error;  // "line: message"
};

TEST_F(LineParser, LoadErrorsNameTheirLineAndMessage) {
    // Parameter errors come in distinct wordings that must not be mixed up. "StringLeft, x" has
    // too few parameters, while "StringLeft, x, , 3" has enough but leaves the second one blank.
    // "EnvSub, x", "while {" and "For k in {" get the short "Parameter #n required" form; in the
    // latter two the brace is split off first, which leaves nothing for the parameter.
    const ErrorCase cases[] = {
        {"foo bar", "1: This line does not contain a recognized action."},
        {"Sleep 1\nfoo bar", "2: This line does not contain a recognized action."},
        {"x y::", "1: Invalid hotkey."},
        {":", "1: This line does not contain a recognized action."},
        {"x+1", "1: This line does not contain a recognized action."},
        {std::string(254, 'a'), "1: This line does not contain a recognized action."},
        {"Label:\nSleep 1\nlabel:", "3: Duplicate label."},
        {"::::", "1: This hotstring is missing its abbreviation."},
        {"if x between 1", "1: BETWEEN requires the word AND."},
        {"f() {\n^a::x\n}", "2: Hotkeys/hotstrings are not allowed inside functions."},
        {"f() {\n::btw::x\n}", "2: Hotkeys/hotstrings are not allowed inside functions."},
        {"IfWinActive, Untitled\n^a::Send x", "2: IfWin should be #IfWin."},
        {"f()\n{\ng()\n{\n}\n}", "3: Functions cannot contain functions."},
        {"class X\nx := 1", "1: Missing \"{\""},
        {"Sleep 1\nclass X", "2: Missing \"{\""},
        {"class X {", "1: Missing \"}\""},
        {"class X {\nMsgBox hi\n}", "2: Expected assignment or class/method definition."},
        {"class X {\nfoo()\n}", "2: Expected assignment or class/method definition."},
        {"StringLeft, x", "1: \"StringLeft\" requires at least 3 parameters."},
        {"Sleep", "1: \"Sleep\" requires at least 1 parameter."},
        {"StringLeft, x, , 3", "1: \"StringLeft\" requires that parameter #2 be non-blank."},
        {"EnvSub, x", "1: Parameter #2 required"},
        {"while {", "1: Parameter #1 required"},
        {"For k in {", "1: Parameter #1 required"},
        {"lbl:\nf() {\n}", "2: A label must not point to a function."},
        {"lbl:\nelse", "2: A label must not point to an ELSE or UNTIL or CATCH."},
    };
    // Rows reuse names such as f, X and lbl, so the program is reset before each load to keep one
    // row's definitions from affecting the next.
    for (const ErrorCase& c : cases) {
        ResetProgram();
        EXPECT_EQ(LoadError(c.script), c.error) << c.script;
    }
}

TEST_F(LineParser, AnErrorOnALineThatAddsNothingDoesNotNameThePreviousLine) {
    // The dialog of a load error lists the current line when there is one: after "Sleep 1" was
    // added, the duplicate label must still be reported by its own line number and text.
    g_script.error_to_stdout = false;
    // With error_to_stdout off, the error goes to a dialog, whose text ends up in dialogs_. Both
    // labels are read after "Sleep 1", so that command is still the last line added when the
    // second "lbl:" fails.
    ASSERT_FALSE(Load("Sleep 1\nlbl:\nlbl:"));
    // The label is shown without its colon. Breaks inside the dialog are expected as a backslash
    // and an "n", and only the end of the record is a real newline, so one dialog takes one line
    // of dialogs_.
    EXPECT_EQ(dialogs_,
              "DIALOG test.qls | Error at line 3.\\n\\nLine Text: lbl\\nError: Duplicate label.\\n\\n"
              "The program will exit.\n");
}

TEST_F(LineParser, AHotkeyActionThatIsOneWordIsReadOnlyUpToItsEnd) {
    // The action is parsed from a copy exactly its own size: looking for an assignment
    // operator after a lone word must not read past the copy's terminator (the sanitizer
    // catches it with a word long enough to live on the heap).
    g_script.error_to_stdout = false;
    ASSERT_FALSE(Load("F1::SomeLongLabelNameThatIsNoCommandAtAll"));
    // Only the message is searched for; the rest of the dialog is not what this test is about.
    EXPECT_NE(dialogs_.find("This line does not contain a recognized action."), std::string::npos) << dialogs_;
}

// The script covers each way a definition can go on. "^a::MsgBox hi" has its action on the same
// line and gets a Return of its own. "F1::" has none, so it runs into the lines below until the
// script's own Return. "!Tab::AltTab" and the two hotstrings add a label but no lines to run.
TEST_F(LineParser, HotkeysCloseTheAutoExecuteSectionAndAreRecorded) {
    ASSERT_TRUE(Load("x := 1\nlbl:\n^a::MsgBox hi\nF1::\nSend x\nReturn\n!Tab::AltTab\n:*:btw::by the way\n"
                     "::a`:b::\nSleep 1"));
    // The Return that ends the auto-execute section takes no label: lbl belongs to the hotkey.
    EXPECT_EQ(Joined(Lines()), Joined({"AssignExpr(>x; =1)", "Return", "lbl:", "^a:", "MsgBox(hi)", "Return", "F1:",
                                       "Send(x)", "Return", "!Tab:", ":*:btw:", "::a`:b:", "Sleep(1)"}));
    const std::vector<HotkeyDefinition>& definitions = HotkeyDefinitions();
    // This has to stop the test on a mismatch, because the loop below uses the number of
    // definitions to index the five expected rows.
    ASSERT_EQ(definitions.size(), 5u);
    // The line is the definition's place in the script text, not its position among the parsed
    // lines.
    struct Expected {
        DefinitionKind kind;
        const char* name;
        const char* options;
        const char* action;
        int hook_action;
        uint32_t line;
    };
    const Expected expected[] = {
        {DefinitionKind::Hotkey, "^a", "", "MsgBox hi", 0, 3},
        {DefinitionKind::Hotkey, "F1", "", "", 0, 4},
        {DefinitionKind::Hotkey, "!Tab", "", "AltTab", 16382, 7},
        {DefinitionKind::Hotstring, "btw", "*", "by the way", 0, 8},
        {DefinitionKind::Hotstring, "a:b", "", "", 0, 9},
    };
    for (size_t i = 0; i < definitions.size(); ++i) {
        EXPECT_EQ(definitions[i].kind, expected[i].kind) << i;
        EXPECT_STREQ(definitions[i].name, expected[i].name) << i;
        EXPECT_STREQ(definitions[i].options, expected[i].options) << i;
        EXPECT_STREQ(definitions[i].action, expected[i].action) << i;
        EXPECT_EQ(definitions[i].hook_action, expected[i].hook_action) << i;
        EXPECT_EQ(definitions[i].line_number, expected[i].line) << i;
    }
    // The label keeps the options and leading colons of the hotstring, while the definition splits
    // the same text into the name "btw" and the options "*".
    EXPECT_STREQ(definitions[3].label->name, ":*:btw");
}

TEST_F(LineParser, DefinitionsKeepTheCriterionInForceWhereTheyStand) {
    ASSERT_TRUE(Load("#IfWinActive, Notes\n^a::Sleep 1\n#IfWinActive\n^b::Sleep 1"));
    const std::vector<HotkeyDefinition>& definitions = HotkeyDefinitions();
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0].criterion.type, CriterionIfWinActive);
    EXPECT_STREQ(definitions[0].criterion.title, "Notes");
    EXPECT_EQ(definitions[1].criterion.type, CriterionNone);
}

// Each #If adds an entry to g_if_expressions in script order, whether it stands inside a function
// or outside. Neither expression appears among the program's lines checked at the end.
TEST_F(LineParser, IfExpressionsAreDetachedLinesOfGlobalVariables) {
    ASSERT_TRUE(Load("Sleep 1\nf() {\n#If x > limit\n}\n#If y")) << reported_;
    ASSERT_EQ(g_if_expression_count, 2);
    // Read inside a function, the expression still names global variables.
    EXPECT_EQ(parser_test::RenderLine(g_if_expressions[0].line), "Expr(=x > limit{x,limit})");
    // The expression line still knows its place in the script, but both links are null: it is not
    // part of the chain of lines, so running the program from line to line does not reach it.
    EXPECT_EQ(g_if_expressions[0].line->line_number, 3u);
    EXPECT_EQ(g_if_expressions[0].line->previous_line, nullptr);
    EXPECT_EQ(g_if_expressions[0].line->next_line, nullptr);
    // A lone variable is rendered without the "=" of an expression, just as in the "if x {" row of
    // the forms test.
    EXPECT_EQ(parser_test::RenderLine(g_if_expressions[1].line), "Expr(y{y})");
    EXPECT_EQ(Joined(Lines()), Joined({"Sleep(1)", "{*", "}*"}));
}

// This is a note and not an error, so the load succeeds. The line turns into a label that keeps
// one of its two colons in the name, which is why "a-b::" is rendered with both. The auto-execute
// section is closed with a Return all the same.
TEST_F(LineParser, AHotkeyOutsideTheLayoutBecomesALabelWithANote) {
    ASSERT_TRUE(Load("Sleep 1\na-b::\nSleep 2"));
    EXPECT_EQ(dialogs_, "DIALOG test.qls | Note: The hotkey a-b will not be active because it does not exist in "
                        "the current keyboard layout.\n");
    EXPECT_EQ(Joined(Lines()), Joined({"Sleep(1)", "Return", "a-b::", "Sleep(2)"}));
}

TEST_F(LineParser, HotstringAbbreviationsAreLimitedTo40Characters) {
    // Exactly 40 letters are still accepted; LoadError answers "(loaded)" when there was no error
    // to report. One letter more is refused below.
    EXPECT_EQ(LoadError("::" + std::string(40, 'a') + "::x"), "(loaded)");
    ResetProgram();
    EXPECT_EQ(LoadError("::" + std::string(41, 'a') + "::x"), "1: Hotstring max abbreviation length is 40.");
}

TEST_F(LineParser, TheClipboardLabelIsRemembered) {
    ASSERT_TRUE(Load("OnClipboardChange:\nReturn"));
    // This must stop the test when it fails, since the next check reads the label's name through
    // the pointer.
    ASSERT_NE(g_script.on_clipboard_change_label, nullptr);
    EXPECT_STREQ(g_script.on_clipboard_change_label->name, "OnClipboardChange");
}

// The earlier tests load one form at a time; here they have to work side by side. The checks look
// at the absence of messages and at a few results of loading, without comparing the lines one by
// one.
TEST_F(LineParser, AScriptUsingEveryFormLoads) {
    const char* script = R"(#NoEnv
#SingleInstance Force
global_value := 1
text = plain text
count += 1
if (count > 0) {
    MsgBox, 0, Title, Count is %count%
} else if count between 1 and 3
    Sleep 10
else
{
    Loop, Parse, text, %A_Space%
        IfInString, A_LoopField, a, Continue
}
IfEqual, count, 1, Gosub, Sub
try {
    Throw "x"
} catch e {
    SetEnv, failure, %e%
}
For k, v in [1, 2]
    total += v
while total < 10
    total++
Loop, 3 {
    MsgBox % A_Index
}
result := Add(1, 2) . Greeting()
obj := new Counter()
obj.Step()
Gosub, Sub
Return

Sub:
WinGetActiveTitle, title
Return

Add(a, b = 0, ByRef c = "", d*) {
    static calls := 0
    global global_value
    calls++
    return a + b
}

Greeting()
{
    local x := "hi"
    return x
}

class Base {
}

class Counter extends Base {
    static Instances := 0
    Value := 0, Increment := 1
    class Inner {
    }
    Step() {
        this.Value += this.Increment
    }
}

^!a::MsgBox % "Hotkey"
::qls::Quillstone
F2::
Send {F1}
Return
)";
    ASSERT_TRUE(Load(script)) << reported_ << dialogs_;
    EXPECT_EQ(reported_, "");
    EXPECT_EQ(dialogs_, "");
    // The three are ^!a, the hotstring qls and F2.
    EXPECT_EQ(HotkeyDefinitions().size(), 3u);
    // The script has static initializers both in the function Add and in the class Counter, and
    // the first one must be reachable from here.
    EXPECT_NE(g_script.first_static_line, nullptr);
    EXPECT_NE(LookupFunction("Add"), nullptr);
    // A method is found under its class name, a dot and its own name.
    EXPECT_NE(LookupFunction("Counter.Step"), nullptr);
    // The script never writes __Init. It comes from loading Counter, which declares the instance
    // variables Value and Increment.
    EXPECT_NE(LookupFunction("Counter.__Init"), nullptr);
}

}  // namespace
