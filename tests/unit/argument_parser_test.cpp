// The argument parser: escapes and the literal map, MsgBox and For splitting, how each
// argument is typed (variable, plain text, expression), the references found in it, constant
// integers, loop kinds, window groups, SetFormat, and every load error of the arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/argument_parser.h"
#include "parser_test_support.h"

namespace {

using parser_test::Joined;
using parser_test::ParserTest;

using ArgumentParser = ParserTest;

// Loads short scripts and checks what the argument parser made of them, mostly through tables of
// cases. Successful loads are compared as a printed form of the resulting lines, failed ones by
// their error message. The later tests look directly at the flags, line attributes and persistence
// that loading sets, and the last calls the delimiter search on its own. The table tests that load
// scripts call ResetProgram before each row, so that no row sees the lines or flags of the one
// before.
struct LineCase {
    std::string script;
    const char* line;  // the one line the script becomes
};

TEST_F(ArgumentParser, ArgumentsAreTypedAndTheirReferencesFound) {
    // In the printed form, "; " separates arguments, so a comma inside one is part of its text.
    // ">" marks an output variable, "<" an input variable and "=" an expression; braces list the
    // references found, and "#" introduces the value of a constant integer. For example, "if x =
    // 0x10" keeps the spelling 0x10 and records 16, while 010 records 10 because a leading zero
    // does not mean octal. The number in brackets after Loop is the kind of loop.
    const LineCase cases[] = {
        // Escapes and the literal map.
        {"MsgBox a`%b", "MsgBox(a%b)"},
        {"MsgBox a`nb", "MsgBox(a\nb)"},
        {"Sleep, 1`, 2", "Sleep(=1, 2)"},
        // MsgBox keeps a text with commas whole unless its form is unmistakable.
        {"MsgBox, x, a, b", "MsgBox(x, a, b)"},
        {"MsgBox, 4, , Text, 5", "MsgBox(4; ; Text; 5)"},
        {"MsgBox, 4, , a, b", "MsgBox(4; ; a, b)"},
        {"MsgBox, 4, , a, b, c", "MsgBox(4; ; a, b, c)"},
        {"MsgBox, 4, , a, % t", "MsgBox(4; ; a; t{t})"},
        // Variables named by fixed names are resolved now, others at run time.
        {"StringLen, len, A_Index", "StringLen(>len; <a_index)"},
        {"StringLen, %out%, in", "StringLen(>%out%{%out%}; <in)"},
        // Constant integers, and texts that must keep their spelling.
        {"x = +5", "Assign(>x; +5)"},
        {"x = 123456789012345678", "Assign(>x; 123456789012345678#123456789012345678)"},
        {"x = 1234567890123456789", "Assign(>x; 1234567890123456789)"},
        {"x = 1.5", "Assign(>x; 1.5)"},
        {"if x = 0x10", "IfEqual(<x; 0x10#16)"},
        {"if x = 010", "IfEqual(<x; 010#10)"},
        {"if x = -3", "IfEqual(<x; -3#-3)"},
        {"x := 007", "AssignExpr(>x; =007)"},
        {"Sleep % 100", "Sleep(100)"},
        {"Throw 1", "Throw(=1)"},
        {"Until done", "Until(=done{done})"},
        // What an expression's scan records and rewrites.
        {"x := a and b or not c", "AssignExpr(>x; =a &&  b || not c{a,b,c})"},
        {"x := new Foo(1)", "AssignExpr(>x; =new Foo(1){foo})"},
        {"x := {key: 1, \"k2\": v}", "AssignExpr(>x; ={key: 1, \"k2\": v}{v})"},
        {"x := a ? b : c", "AssignExpr(>x; =a ? b : c{a,b,c})"},
        {"x := 1.5e+3 + y", "AssignExpr(>x; =1.5e+3 + y{y})"},
        {"x := f(1) + g.h(2)", "AssignExpr(>x; =f(1) + g.h(2){f(),g})"},
        {"x := a.b.c", "AssignExpr(>x; =a.b.c{a})"},
        {"x := \"a\"\"b\" . c", "AssignExpr(>x; =\"a\"\"b\" . c{c})"},
        {"x := %fn%(1)", "AssignExpr(>x; =%fn%(1){%fn%})"},
        // A double reference alone names a variable built at run time.
        {"x := %name%", "AssignExpr(>x; <%name%{%name%})"},
        {"x := arr%i%", "AssignExpr(>x; <arr%i%{%i%})"},
        // Loop kinds.
        {"Loop", "Loop[2]"},
        {"Loop, 3", "Loop[2](3)"},
        {"Loop, %n%", "Loop[1](%n%{%n%})"},
        {"Loop % n + 1", "Loop[1](=n + 1{n})"},
        {"Loop, *.txt, 1, 1", "Loop[3](*.txt; 1; 1)"},
        {"Loop, *.txt, 0x2", "Loop[3](*.txt; 0x2)"},
        {"Loop, Read, in.txt", "Loop[5](Read; in.txt)"},
        {"Loop, Parse, s", "Loop[6](Parse; <s)"},
        {"Loop, HKCU, Software", "Loop[4](HKCU; Software)"},
        {"Loop, pc:HKEY_LOCAL_MACHINE", "Loop[4](pc:HKEY_LOCAL_MACHINE)"},
        {"GroupClose, g, A", "GroupClose(g; A)"},
    };
    for (const LineCase& c : cases) {
        ResetProgram();
        // A failed load ends the whole table, since there would be no lines worth comparing; a
        // mere mismatch below lets the remaining rows run.
        ASSERT_TRUE(Load(c.script)) << c.script << "\n" << reported_;
        EXPECT_EQ(Joined(Lines()), Joined({c.line})) << c.script;
    }
}

// The expected message begins with the number of the script line at fault, which is 1 in each row
// because the scripts are one line long.
struct ErrorCase {
    std::string script;
    const char* error;
};

TEST_F(ArgumentParser, LoadErrors) {
    std::string many_references = "MsgBox ";
    // Puts 513 references into a single argument, which must be refused even though each reference
    // is valid by itself.
    for (int i = 0; i < 513; ++i)
        many_references += "%a%";
    // An escaped percent sign cannot close a reference, so "%x`%" gets its own message instead of
    // the one for a missing percent sign. Names of 254 characters are too long for variables and
    // groups alike. In a registry loop the subkey takes the second place, so the two mode
    // arguments are checked as #3 and #4, where a file loop checks them as #2 and #3.
    const ErrorCase cases[] = {
        {"For x", "1: This \"For\" is missing its \"in\"."},
        {"For a, b, c in x", "1: Syntax error or too many variables in \"For\" statement."},
        {"MsgBox %x", "1: This parameter contains a variable name missing its ending percent sign."},
        {"MsgBox %%", "1: Empty variable reference (%%)."},
        {"MsgBox %x`%", "1: Invalid `%."},
        {"MsgBox %" + std::string(254, 'a') + "%", "1: Variable name too long."},
        {"MsgBox %a b%", "1: The following variable name contains an illegal character:"},
        {many_references, "1: Too many var/func refs."},
        {"x := %y", "1: This parameter contains a variable name missing its ending percent sign."},
        {"x := a'b", "1: The leftmost character above is illegal in an expression."},
        {"x := C:\\dir", "1: The leftmost character above is illegal in an expression."},
        {"x := \"abc", "1: Missing close-quote"},
        {"x := {a$b: 1}", "1: Quote marks are required around this key."},
        {"x := a.%b%", "1: Unsupported use of \".\""},
        {"x := f().%b%", "1: Unsupported use of \".\""},
        {"StringLen, A_Index, x", "1: Not allowed as an output variable."},
        {"Loop, *.txt, 3", "1: Parameter #2 invalid."},
        {"Loop, *.txt, 1, 2", "1: Parameter #3 invalid."},
        {"Loop, HKLM, Software, 3", "1: Parameter #3 invalid."},
        {"Loop, HKLM, Software, 1, 2", "1: Parameter #4 invalid."},
        {"GroupAdd, a-b", "1: Illegal group name."},
        {"GroupAdd, " + std::string(254, 'g'), "1: Group name too long."},
        {"GroupActivate, g, A", "1: Parameter #2 invalid."},
        {"SetFormat, Foo, 1", "1: Parameter #1 invalid."},
        {"SetFormat, Integer, X", "1: Parameter #2 invalid."},
        {"SetFormat, Float, abc", "1: Parameter #2 invalid."},
        {"SetFormat, Float, " + std::string(30, '1'), "1: Parameter #2 invalid."},
    };
    for (const ErrorCase& c : cases) {
        ResetProgram();
        EXPECT_EQ(LoadError(c.script), c.error) << c.script;
    }
}

TEST_F(ArgumentParser, SetFormatMarksTheFormatsItChanges) {
    // The Fast forms set neither flag. With %kind% the format is unknown until run time, so both
    // flags must be set. The second row expects false straight after a row that set the float
    // flag, so the flags have to be cleared between rows.
    struct Case {
        const char* script;
        bool float_changed;
        bool integer_changed;
    } cases[] = {
        {"SetFormat, Float, 0.2", true, false},
        {"SetFormat, FloatFast, 0.2", false, false},
        {"SetFormat, Integer, H", false, true},
        {"SetFormat, IntegerFast, d", false, false},
        {"SetFormat, %kind%, H", true, true},
    };
    for (const Case& c : cases) {
        ResetProgram();
        ASSERT_TRUE(Load(c.script)) << c.script << reported_;
        EXPECT_EQ(g_float_format_changed, c.float_changed) << c.script;
        EXPECT_EQ(g_integer_format_changed, c.integer_changed) << c.script;
    }
}

TEST_F(ArgumentParser, StringSplitKeepsItsCountVariableAndGuiMakesTheScriptPersistent) {
    ASSERT_TRUE(Load("StringSplit, part, text\nStringSplit, %name%, text"));
    const Line* fixed = g_script.first_line;
    // Asserted before the next check, which casts the attribute to a variable pointer and reads
    // through it.
    ASSERT_NE(fixed->attribute, 0u);
    // The count variable is the array name followed by 0, so "part" gives "part0".
    EXPECT_STREQ(reinterpret_cast<Variable*>(fixed->attribute)->name, "part0");
    EXPECT_EQ(fixed->next_line->attribute, 0u);  // named at run time

    // Checked before the reset, to show that the StringSplit lines alone do not make the script
    // persistent.
    EXPECT_FALSE(g_script.persistent);
    ResetProgram();
    ASSERT_TRUE(Load("Gui, Add, Text"));
    EXPECT_TRUE(g_script.persistent);
}

TEST_F(ArgumentParser, AConstantGroupNameIsResolvedThroughTheInstalledResolver) {
    // An invented address with no object behind it, so it may be compared but not read through.
    // Both locals are static because the lambda below captures nothing and can still use them.
    static WindowGroup* const Marker = reinterpret_cast<WindowGroup*>(0x1000);
    static std::string asked;
    SetWindowGroupResolver([](const char* name) {
        asked = name;
        return Marker;
    });
    // The result is kept in a variable so that the resolver is removed before an assertion can
    // leave the test; otherwise later tests would still run with it installed.
    bool loaded = Load("GroupAdd, Editors, qls_class Notepad\nGroupActivate, %g%");
    SetWindowGroupResolver(nullptr);
    ASSERT_TRUE(loaded) << reported_;
    // The second line names its group through %g%, so the resolver must not have been asked again:
    // the last name it saw is still "Editors", and that line's attribute stays 0.
    EXPECT_EQ(asked, "Editors");
    EXPECT_EQ(g_script.first_line->attribute, reinterpret_cast<uintptr_t>(Marker));
    EXPECT_EQ(g_script.first_line->next_line->attribute, 0u);
}

TEST_F(ArgumentParser, ExpressionDelimitersIgnoreQuotesBracketsAndEscapes) {
    struct Case {
        const char* text;
        const char* map;  // "1" marks an escaped character; null for none
        // Index of the first comma that counts, or the length of the text when there is none. In
        // "f(a, b), c" the comma at 3 is inside parentheses, so the answer is 7. In "a, b" with
        // map "0100" the only comma is escaped, so the answer is 4. The unmatched bracket in "a)b,
        // c" must not hide the comma at 3.
        size_t expected;
    } cases[] = {
        {"a, b", nullptr, 1},
        {"f(a, b), c", nullptr, 7},
        {"[1, {k: 2}], c", nullptr, 11},
        {"\"a, \"\"b\", c", nullptr, 8},
        {"a, b", "0100", 4},
        {"a)b, c", nullptr, 3},
    };
    for (const Case& c : cases) {
        // The map runs parallel to the text, one byte per character, holding the values 1 and 0
        // and not the digits. A std::string can hold the zero bytes.
        std::string map;
        if (c.map)
            for (const char* m = c.map; *m; ++m)
                map += *m == '1' ? '\1' : '\0';
        // Rows without a map pass null, which is a different input from a map that marks nothing.
        EXPECT_EQ(FindExpressionDelimiter(c.text, 0, ',', c.map ? map.data() : nullptr), c.expected) << c.text;
    }
}

}  // namespace
