// The preparse passes: every load error they report, with its line and extra text; the links
// they make (where each IF, ELSE, loop, TRY and CATCH continues, parents, Break and Continue
// targets, the Gosub that leaves a function); and the nesting limit of 1001 blocks.
#include <gtest/gtest.h>

#include <string>

#include "loader/preparse.h"
#include "parser_test_support.h"

namespace {

class Preparse : public parser_test::ParserTest {
protected:
    // Loads `body` into an emptied program, appends the closing Exit line as the load sequence
    // does, and runs both passes. "(loaded)", or the error as "line: message", with " | extra" when there is one.
    std::string Outcome(const std::string& body) {
        // SetUp runs once per test, but a test calls this for many scripts. Without the reset, the
        // lines and labels of one row would still be there for the next.
        ResetProgram();
        // The prefix keeps an error of the loader from passing for the preparse error that a row
        // expects.
        if (!Load(body))
            return "(load failed) " + reported_ + dialogs_;
        // Gives a statement at the very end of the script a following line to continue at.
        if (g_script.AppendLine(ActionExit, nullptr, 0) != Ok)
            return "(no exit line)";
        // Load has already ended its own capture, so this one holds only what the preparse passes
        // write.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool loaded = PreparseScript();
        std::string reported = testing::internal::GetCapturedStdout();
        std::string dialogs = testing::internal::GetCapturedStderr();
        // Success counts as "(loaded)" only when nothing was written to either stream.
        if (loaded)
            return reported.empty() && dialogs.empty() ? "(loaded)" : "(loaded with report) " + reported + dialogs;
        size_t arrow = reported.find(") : ==> ");
        // The search runs backwards from the arrow to find the parenthesis that belongs to the
        // line number. From "test.qls (3) : ==> ELSE with no matching IF" the result is "3: ELSE
        // with no matching IF"; the offsets 2 and 8 skip " (" and ") : ==> ".
        size_t open = reported.rfind(" (", arrow);
        if (arrow == std::string::npos || open == std::string::npos)
            return "(no report) " + reported + dialogs;
        size_t end = reported.find('\n', arrow);
        std::string outcome = reported.substr(open + 2, arrow - open - 2) + ": " +
                              reported.substr(arrow + 8, end - arrow - 8);
        const std::string specifically = "     Specifically: ";
        // Starts at the end of the message line, so only text that follows the message can count
        // as the extra.
        size_t extra = reported.find(specifically, end);
        if (extra != std::string::npos)
            outcome += " | " + reported.substr(extra + specifically.size(),
                                               reported.find('\n', extra) - extra - specifically.size());
        return outcome;
    }

    static int NumberOf(const Line* line) { return line ? static_cast<int>(line->line_number) : 0; }

    // Each line as "number:Action", then "->n" for its related line (or "->label" for a jump's
    // label), "^n" for its parent and "*" for a Gosub that leaves its function.
    std::string Links() const {
        std::string out;
        for (const Line* line = g_script.first_line; line; line = line->next_line) {
            // Stops at the appended Exit line. The branch and loop cases end in an extra statement
            // so that their last link points to a line that is shown.
            if (line->action_type == ActionExit)
                break;
            out += std::to_string(line->line_number) + ":" + parser_test::ActionLabel(line->action_type);
            if (line->related_line) {
                // The related line of a Goto or Gosub holds a Label, that of the other actions a
                // Line, so the action must be checked before the cast.
                bool is_label = line->action_type == ActionGoto || line->action_type == ActionGosub;
                out += "->" + (is_label ? std::string(static_cast<const Label*>(line->related_line)->name)
                                        : std::to_string(NumberOf(static_cast<const Line*>(line->related_line))));
            }
            if (line->parent_line)
                out += "^" + std::to_string(NumberOf(line->parent_line));
            // Other actions use the attribute for something else, such as a loop's kind or the
            // brace of a function body, so it is read as this mark for a Gosub only.
            if (line->action_type == ActionGosub && line->attribute)
                out += "*";
            out += " ";
        }
        return out;
    }
};

struct ErrorCase {
    const char* script;
    const char* outcome;
};

TEST_F(Preparse, EveryLoadErrorAtItsLine) {
    // An error belongs to the statement that is at fault, not to where the pass noticed it: an IF
    // followed directly by ELSE is reported at the IF, and an unclosed block at its opening brace.
    // For Break, a name that no label has gives "does not exist", while a label that exists but
    // does not mark an enclosing loop gives "Parameter #1 invalid". A count must lie between 1 and
    // the number of enclosing loops, so both "break 0" and "break 2" in a single loop fail.
    const ErrorCase cases[] = {
        {"if x\nF() {\n}", "1: Improper line below this."},
        {"{\nx := 1", "1: Missing \"}\""},
        {"x := 1\n}", "2: Missing \"{\""},
        {"if x\nelse\ny := 1", "1: Expected \"{\" or single-line action."},
        {"{\nif x\n}", "2: Expected \"{\" or single-line action."},
        {"try\ncatch\nx := 1", "1: Expected \"{\" or single-line action."},
        {"{\nif x\ny := 1\nelse\n}", "4: Expected \"{\" or single-line action."},
        {"Loop, 2\nx := 1\nelse\ny := 1", "3: ELSE with no matching IF"},
        {"try\nx := 1\nelse\ny := 1", "3: ELSE with no matching IF"},
        {"else\nx := 1", "1: ELSE with no matching IF"},
        {"While x\ny := 1\nUntil z", "3: UNTIL with no matching LOOP"},
        {"if x\ny := 1\nUntil z", "3: UNTIL with no matching LOOP"},
        {"catch\nx := 1", "1: CATCH with no matching TRY"},
        {"if x\ny := 1\ncatch\nz := 1", "3: CATCH with no matching TRY"},
        {"Goto, nowhere", "1: Target label does not exist. | nowhere"},
        {"Gosub, nowhere", "1: Target label does not exist. | nowhere"},
        {"Goto, inside\nif x\n{\ninside:\ny := 1\n}", "1: A Goto/Gosub must not jump into a block that doesn't enclose it."},
        {"Gosub, inside\nLoop\ninside:\ny := 1", "1: A Goto/Gosub must not jump into a block that doesn't enclose it."},
        {"F()\nF() {\nGoto, out\n}\nout:\nreturn", "3: A Goto cannot jump from inside a function to outside."},
        {"OnExit, nowhere", "1: Target label does not exist. | nowhere"},
        {"Hotkey, ^a, nowhere", "1: Target label does not exist. | nowhere"},
        {"Hotkey, If, x > 1", "1: Parameter #2 must match an existing #If expression. | x > 1"},
        {"Hotkey, IfWinActiv, x", "1: Parameter #1 invalid. | IfWinActiv"},
        {"SetTimer, nowhere", "1: Target label does not exist. | nowhere"},
        {"lbl:\nSetTimer, lbl, Fast", "2: Parameter #2 invalid. | Fast"},
        {"lbl:\nSetTimer, lbl, 1.5", "2: Parameter #2 invalid. | 1.5"},
        {"break", "1: Break/Continue must be enclosed by a Loop."},
        {"F() {\nLoop\n{\n}\ncontinue\n}", "5: Break/Continue must be enclosed by a Loop."},
        {"Loop\n{\nbreak 2\n}", "3: Parameter #1 invalid. | 2"},
        {"Loop\nbreak 0", "2: Parameter #1 invalid. | 0"},
        {"Loop\ncontinue %x%", "2: Parameter #1 invalid. | %x%"},
        {"Repeat\nbreak 1\nEndRepeat", "2: Parameter #1 invalid. | 1"},
        {"Loop\nbreak nowhere", "2: Target label does not exist. | nowhere"},
        {"a:\nLoop\nx := 1\nLoop\nbreak a", "5: Parameter #1 invalid. | a"},
        {"a:\nx := 1\nLoop\nbreak a", "4: Parameter #1 invalid. | a"},
        {"GroupAdd, g, , , nowhere", "1: Target label does not exist. | nowhere"},
        {"x := 1 + nosuch(2)", "1: Call to nonexistent function. | nosuch"},
    };
    for (const ErrorCase& row : cases)
        EXPECT_EQ(Outcome(row.script), row.outcome) << row.script;
}

TEST_F(Preparse, TargetsThatLoad) {
    // Counterparts of the error rows. A target or period written with a %reference% or as an
    // expression is accepted unchecked, even if no such label exists, and a Goto may leave a block
    // though it may not enter one. An #If line with the same text is what makes "Hotkey, If, x >
    // 1" load.
    const char* const scripts[] = {
        "lbl:\nSetTimer, lbl, %period%",
        "lbl:\nSetTimer, lbl, -100",
        "lbl:\nSetTimer, lbl, OFF",
        "lbl:\nSetTimer, lbl, % fast",
        "Hotkey, ^a, Toggle",
        "Hotkey, ^a, altTAB",
        "Hotkey, IfWinNotExist, x",
        "Hotkey, If",
        "#If x > 1\n#If\nHotkey, If, x > 1",
        "Goto, %somewhere%",
        "Repeat\nbreak\nEndRepeat",
        "if x\n{\nLoop\nGoto, out\n}\nout:\ny := 1",
    };
    for (const char* script : scripts)
        EXPECT_EQ(Outcome(script), "(loaded)") << script;
}

struct LinkCase {
    const char* script;
    const char* links;
};

TEST_F(Preparse, LinksOfBranchesLoopsAndJumps) {
    const LinkCase cases[] = {
        {"if x\ny := 1\nelse\ny := 2\nz := 1", "1:IfExpr->3 2:AssignExpr^1 3:Else->5 4:AssignExpr^3 5:AssignExpr "},
        {"if x\nif y\nz := 1\nelse\nz := 2\nw := 1",
         "1:IfExpr->6 2:IfExpr->4^1 3:AssignExpr^2 4:Else->6 5:AssignExpr^4 6:AssignExpr "},
        {"Loop\n{\nx := 1\n}\nUntil x\nz := 1", "1:Loop->5 2:{->5^1 3:AssignExpr^2 4:}^2 5:Until 6:AssignExpr "},
        // A Try's body is not made its child: only the statements that take a single-line body are.
        {"try\nx := 1\ncatch e\ny := 1\nz := 1", "1:Try->3 2:AssignExpr 3:Catch->5 4:AssignExpr 5:AssignExpr "},
        // An ELSE or UNTIL after an inner statement belongs to the enclosing IF or loop.
        {"if x\nLoop\ny := 1\nelse\nz := 1\nend := 1",
         "1:IfExpr->4 2:Loop->4^1 3:AssignExpr^2 4:Else->6 5:AssignExpr^4 6:AssignExpr "},
        {"Loop\nif x\ny := 1\nUntil x\nend := 1", "1:Loop->4 2:IfExpr->4^1 3:AssignExpr^2 4:Until 5:AssignExpr "},
        {"a:\nLoop\nLoop\nbreak a\nend := 1", "2:Loop->5 3:Loop->5^2 4:Break->2^3 5:AssignExpr "},
        {"Loop\nLoop\nbreak 2\nend := 1", "1:Loop->4 2:Loop->4^1 3:Break->1^2 4:AssignExpr "},
        {"Loop\nb:\nLoop\ncontinue b\nend := 1", "1:Loop->5 3:Loop->5^1 4:Continue^3 5:AssignExpr "},
        {"Loop\nbreak 1\nend := 1", "1:Loop->3 2:Break->1^1 3:AssignExpr "},
        {"lbl:\nGoto, lbl", "2:Goto->lbl "},
        {"F()\nreturn\nF() {\nGosub, out\n}\nout:\nreturn", "1:Expr 2:Return 3:{->7 4:Gosub->out^3* 5:}^3 7:Return "},
    };
    for (const LinkCase& row : cases) {
        // Stops at a script that did not load, since its links would mean nothing.
        ASSERT_EQ(Outcome(row.script), "(loaded)") << row.script;
        EXPECT_EQ(Links(), row.links) << row.script;
    }
}

TEST_F(Preparse, BlocksNestOneThousandAndOneDeep) {
    // A depth of 2 gives two opening braces and then two closing ones, each on a line of its own.
    auto nested = [](int depth) {
        std::string script;
        for (int i = 0; i < depth; ++i)
            script += "{\n";
        for (int i = 0; i < depth; ++i)
            script += "}\n";
        return script;
    };
    EXPECT_EQ(Outcome(nested(1001)), "(loaded)");
    EXPECT_EQ(Outcome(nested(1002)), "1002: Nesting too deep.");
}

}  // namespace
