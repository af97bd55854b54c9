// The load-time arena, the line list, and labels: where they point and what they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loader/command_table.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// Checks the load-time arena on its own first, then the exit reason words, then a Script filled
// one line and one label at a time. In the label tests a new label has no target and waits; the
// next line appended becomes the target of the labels still waiting, unless that line is refused
// or told to leave them. The order of Define and Append calls in a test is therefore what it
// tests. Refusals are seen in three places: the returned value, the dialog text caught from
// stderr, and the label's target staying null.
constexpr size_t G = LoadArena::Granularity;

// --- Load-time arena ---

TEST(LoadArena, RefusesSizesOutsideOneBlock) {
    struct Case {
        size_t size;
        bool succeeds;
    };
    // The two limits and their neighbours: 0 and BlockSize + 1 are refused, 1 and BlockSize are
    // granted. Each case gets its own arena, so a block count of 0 also proves that a refused
    // request took no block.
    const Case cases[] = {{0, false}, {1, true}, {LoadArena::BlockSize, true}, {LoadArena::BlockSize + 1, false}};
    for (const Case& c : cases) {
        LoadArena arena;
        EXPECT_EQ(arena.Allocate(c.size) != nullptr, c.succeeds) << c.size;
        EXPECT_EQ(arena.block_count(), c.succeeds ? 1u : 0u) << c.size;
    }
}

// One byte already sits in block 1, so a request for BlockSize bytes can't fit there and block 2
// is taken for it. That request fills block 2 to its end, so the next single byte needs block 3.
TEST(LoadArena, AFullBlockRequestStartsANewBlock) {
    LoadArena arena;
    ASSERT_NE(arena.Allocate(1), nullptr);
    void* whole = arena.Allocate(LoadArena::BlockSize);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(arena.block_count(), 2u);
    memset(whole, 0xAB, LoadArena::BlockSize);  // all of it is usable (the sanitizer checks)
    ASSERT_NE(arena.Allocate(1), nullptr);
    EXPECT_EQ(arena.block_count(), 3u);
}

TEST(LoadArena, AdvancesByTheRoundedSize) {
    struct Case {
        size_t size;
        size_t advance;
    };
    // The distance between two allocations made in a row is the first size rounded up to a
    // multiple of G: G + 1 takes 2 * G, and 3 * G + 2 takes 4 * G. A size that is already a
    // multiple, such as G, gets no padding.
    const Case cases[] = {{1, G}, {G - 1, G}, {G, G}, {G + 1, 2 * G}, {3 * G + 2, 4 * G}};
    for (const Case& c : cases) {
        LoadArena arena;
        char* first = static_cast<char*>(arena.Allocate(c.size));
        char* second = static_cast<char*>(arena.Allocate(1));
        EXPECT_EQ(static_cast<size_t>(second - first), c.advance) << c.size;
    }
}

// BlockSize - G and then G add up to exactly one block, so both must come from block 1. A limit
// check that is off by one would take the second block too early.
TEST(LoadArena, ABlockFillsExactlyBeforeTheNextIsTaken) {
    LoadArena arena;
    ASSERT_NE(arena.Allocate(LoadArena::BlockSize - G), nullptr);
    ASSERT_NE(arena.Allocate(G), nullptr);
    EXPECT_EQ(arena.block_count(), 1u);
    ASSERT_NE(arena.Allocate(1), nullptr);
    EXPECT_EQ(arena.block_count(), 2u);
}

TEST(LoadArena, FreeRewindsOnlyTheMostRecentAllocation) {
    LoadArena arena;
    char* older = static_cast<char*>(arena.Allocate(16));
    char* newest = static_cast<char*>(arena.Allocate(16));
    arena.Free(older);  // ignored: something was allocated after it
    // The next address is right behind the newest allocation, so freeing the older one moved
    // nothing. The sum newest + 16 also relies on 16 bytes needing no rounding.
    EXPECT_EQ(arena.Allocate(16), newest + 16);

    char* again = static_cast<char*>(arena.Allocate(40));
    arena.Free(again);
    // Freeing the latest allocation moves the arena back to where it began, so even a request of
    // another size, 8 bytes after 40, gets the same address.
    EXPECT_EQ(arena.Allocate(8), again);
}

TEST(LoadArena, AllocStringSharesOneEmptyConstant) {
    LoadArena arena;
    // These compare addresses, not text: a caller may get the shared constant instead of memory of
    // its own. An explicit length of 0 counts as empty even though the source holds "text".
    EXPECT_EQ(arena.AllocString(""), g_empty_string);
    EXPECT_EQ(arena.AllocString(nullptr), g_empty_string);
    EXPECT_EQ(arena.AllocString("text", 0), g_empty_string);
    EXPECT_EQ(arena.block_count(), 0u);  // none of them allocated
}

TEST(LoadArena, AllocStringCopiesWithATerminatingZero) {
    LoadArena arena;
    const char* source = "Label1:";
    char* whole = arena.AllocString(source);
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(whole, source);
    EXPECT_STREQ(whole, "Label1:");
    // Six of the seven characters are taken, which leaves out the colon. The source has no zero at
    // that place, so AllocString must add its own after the copied part.
    char* part = arena.AllocString(source, 6);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, "Label1");
}

TEST(LoadArena, AllocStringReportsATextLongerThanABlock) {
    LoadArena arena;
    std::string text(LoadArena::BlockSize, 'x');  // with its terminating zero one byte too many
    testing::internal::CaptureStderr();
    EXPECT_EQ(arena.AllocString(text.c_str()), nullptr);
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Out of memory."), std::string::npos) << reported;
}

// --- Exit reasons ---

TEST(ExitReasonName, GivesTheWordOfEachReason) {
    // The table is indexed by the value of the reason, so its order must follow the enum and a new
    // reason needs its word at the same position. Several reasons share the word "Close", so a
    // word can't be turned back into one reason.
    const char* expected[] = {"",      "Close", "Error", "Close", "Logoff", "Shutdown",
                              "Close", "Close", "Menu",  "Exit",  "Reload", "Single"};
    for (int reason = ExitNone; reason <= ExitSingleInstance; ++reason)
        EXPECT_STREQ(ExitReasonName(reason), expected[reason]) << reason;
    // The values just past either end give an empty string, not null, so the result can be used as
    // text without a check.
    EXPECT_STREQ(ExitReasonName(12), "");
    EXPECT_STREQ(ExitReasonName(-1), "");
}

// --- Lines and labels ---

// A fresh script per test. Error dialogs make their line the global current line, which must
// not outlive this script.
class ScriptModel : public testing::Test {
protected:
    void TearDown() override { g_script.current_line = nullptr; }

    // The texts are taken by value because AppendLine wants writable char pointers. Both the
    // strings and the pointer array die when this returns, so a line can be examined later only if
    // it holds copies. The extra_count is added to the number of texts, which is how a flag
    // travels inside the count: one text with AppendNoLabels passes 1 + AppendNoLabels.
    ResultCode Append(ActionType action, std::vector<std::string> texts = {}, int extra_count = 0) {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(text.data());
        return script->AppendLine(action, pointers.data(), static_cast<int>(pointers.size()) + extra_count);
    }
    // Gives null when the name is already taken, in any case of letters, so tests that go on to
    // use the label define distinct names.
    Label* Define(const char* name) { return script->CreateLabel(name, DuplicateLabels::Refuse); }

    std::unique_ptr<Script> script = std::make_unique<Script>();
};

TEST_F(ScriptModel, LinesAreLinkedInOrderWithTheirSourcePosition) {
    // AppendLine takes no line number; it stamps the line with the script's current one. It must
    // therefore be set before the Append it belongs to, and the jump from 7 to 9 shows that the
    // value is copied and not counted up.
    script->current_line_number = 7;
    ASSERT_EQ(Append(ActionSleep, {"10"}), Ok);
    script->current_line_number = 9;
    ASSERT_EQ(Append(ActionExit), Ok);

    Line* first = script->first_line;
    ASSERT_NE(first, nullptr);
    Line* second = first->next_line;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->action_type, ActionSleep);
    EXPECT_EQ(first->line_number, 7u);
    EXPECT_EQ(first->previous_line, nullptr);
    EXPECT_EQ(second->action_type, ActionExit);
    EXPECT_EQ(second->line_number, 9u);
    EXPECT_EQ(second->previous_line, first);
    EXPECT_EQ(second->next_line, nullptr);
    EXPECT_EQ(second->file_index, 0);
    EXPECT_EQ(script->last_line, second);
    EXPECT_EQ(script->current_line, second);
}

TEST_F(ScriptModel, ArgumentsAreCopiedAndTypedByTheCommandTable) {
    std::string output = "out", input = "in", count = "3";
    ASSERT_EQ(Append(ActionStringLeft, {output, input, count}), Ok);
    Line* line = script->last_line;
    ASSERT_EQ(line->arg_count, 3);
    ASSERT_NE(line->args, nullptr);
    // A variable named by a fixed name is resolved as the line is added; its text is dropped.
    struct Expected {
        const char* text;
        ArgType type;
        // Null marks an argument that stays plain text; otherwise this is the name of the variable
        // that the argument must have been resolved to.
        const char* variable;
    };
    const Expected expected[] = {{"", ArgOutputVar, "out"}, {"", ArgInputVar, "in"}, {"3", ArgNormal, nullptr}};
    for (int i = 0; i < 3; ++i) {
        const LineArg& arg = line->args[i];
        EXPECT_STREQ(arg.text, expected[i].text) << i;
        EXPECT_EQ(arg.length, strlen(expected[i].text)) << i;
        EXPECT_EQ(arg.type, expected[i].type) << i;
        EXPECT_EQ(arg.is_expression, 0) << i;
        if (expected[i].variable) {
            // The cast is made only for arguments expected to name a variable, and only once
            // references is known to be set. For the plain "3" it must be null.
            ASSERT_NE(arg.references, nullptr) << i;
            EXPECT_STREQ(static_cast<Variable*>(arg.references)->name, expected[i].variable) << i;
        } else {
            EXPECT_EQ(arg.references, nullptr) << i;
        }
    }

    ASSERT_EQ(Append(ActionReturn), Ok);
    EXPECT_EQ(script->last_line->arg_count, 0);
    // A line without arguments has a null args pointer, not an empty array, so code must look at
    // arg_count before it touches args.
    EXPECT_EQ(script->last_line->args, nullptr);
}

TEST_F(ScriptModel, TwoLabelsInARowTargetTheLineAfterTheSecond) {
    Label* first = Define("First");
    Label* second = Define("Second");
    ASSERT_TRUE(first && second);
    // Defining a second label does not give the first one a target: both wait until a line
    // arrives.
    EXPECT_EQ(first->target_line, nullptr);
    ASSERT_EQ(Append(ActionMsgBox, {"hi"}), Ok);
    EXPECT_EQ(first->target_line, script->last_line);
    EXPECT_EQ(second->target_line, script->last_line);
}

TEST_F(ScriptModel, ALabelKeepsItsLineWhenLaterLabelsGetTheirs) {
    Label* before = Define("Before");
    ASSERT_EQ(Append(ActionSleep, {"1"}), Ok);
    Line* sleep = script->last_line;
    Label* after = Define("After");
    ASSERT_EQ(Append(ActionSleep, {"2"}), Ok);
    // By the second Append only "After" is still waiting. Pointing labels must skip those that
    // already have a line, or "Before" would move on to the second Sleep.
    EXPECT_EQ(before->target_line, sleep);
    EXPECT_EQ(after->target_line, script->last_line);
}

TEST_F(ScriptModel, ALabelAtTheEndTargetsTheNextLineAppended) {
    ASSERT_EQ(Append(ActionSleep, {"1"}), Ok);
    Label* last = Define("AtTheEnd");
    EXPECT_EQ(last->target_line, nullptr);
    ASSERT_EQ(Append(ActionExit), Ok);  // what loading appends after the script's text
    EXPECT_EQ(last->target_line, script->last_line);
    EXPECT_EQ(script->last_line->action_type, ActionExit);
}

TEST_F(ScriptModel, AppendNoLabelsLeavesLabelsWaitingForTheLineAfter) {
    Label* waiting = Define("Waiting");
    ASSERT_EQ(Append(ActionReturn, {"5"}, AppendNoLabels), Ok);
    Line* skipped = script->last_line;
    EXPECT_EQ(skipped->action_type, ActionReturn);
    EXPECT_EQ(skipped->arg_count, 1);  // the count is what remains above AppendNoLabels
    EXPECT_STREQ(skipped->args[0].text, "5");
    // The Return is in the line list as usual, yet the label passed over it and is still free for
    // the Sleep that follows.
    EXPECT_EQ(waiting->target_line, nullptr);

    ASSERT_EQ(Append(ActionSleep, {"1"}), Ok);
    EXPECT_EQ(waiting->target_line, script->last_line);
}

TEST_F(ScriptModel, LabelsKeepDefinitionOrderAndAreFoundIgnoringCase) {
    Label* first = Define("MyLabel");
    Label* second = Define("Other");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(script->first_label, first);
    EXPECT_EQ(script->last_label, second);
    EXPECT_EQ(first->next_label, second);
    EXPECT_EQ(second->previous_label, first);

    struct Case {
        const char* name;
        Label* expected;
    };
    // Names must match in full: "MyLabe" is one letter short and "MyLabel2" one too long, so
    // neither finds "MyLabel". An empty or null name finds nothing.
    const Case cases[] = {{"MyLabel", first}, {"mylabel", first}, {"MYLABEL", first}, {"other", second},
                          {"MyLabe", nullptr}, {"MyLabel2", nullptr}, {"", nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(script->LookupLabel(c.name), c.expected) << (c.name ? c.name : "(null)");
}

TEST_F(ScriptModel, ADuplicateLabelIsRefusedUnlessAllowed) {
    Label* original = Define("Start");
    ASSERT_NE(original, nullptr);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Define("START"), nullptr);
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Duplicate label."), std::string::npos) << reported;
    // The refused label was not linked in, so the list still ends with the original.
    EXPECT_EQ(script->last_label, original);

    // Hotkey labels may repeat; a lookup still finds the first.
    Label* variant = script->CreateLabel("start", DuplicateLabels::Allow);
    ASSERT_NE(variant, nullptr);
    EXPECT_NE(variant, original);
    EXPECT_EQ(script->LookupLabel("Start"), original);
}

TEST_F(ScriptModel, TheOnClipboardChangeLabelIsRemembered) {
    Define("Other");
    // Defining some other label first shows that the pointer is set by the name, which is matched
    // without regard to case.
    EXPECT_EQ(script->on_clipboard_change_label, nullptr);
    Label* label = Define("onclipboardchange");
    EXPECT_EQ(script->on_clipboard_change_label, label);
}

TEST_F(ScriptModel, ALabelMustNotPointToAContinuationLine) {
    for (ActionType action : {ActionElse, ActionUntil, ActionCatch}) {
        SCOPED_TRACE(CommandName(action));
        // A fresh script for each action keeps the lines and the label of the previous round out
        // of this one. The global current line is cleared with it, since the last dialog left it
        // on a line of the script just replaced.
        script = std::make_unique<Script>();
        g_script.current_line = nullptr;
        std::vector<std::string> arguments;
        if (action == ActionUntil)
            arguments.push_back("done");
        ASSERT_EQ(Append(ActionSleep, {"1"}), Ok);
        Label* label = Define("Jump");

        testing::internal::CaptureStderr();
        EXPECT_EQ(Append(action, arguments), Fail);
        std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("A label must not point to an ELSE or UNTIL or CATCH."), std::string::npos)
            << reported;
        // A refused line must not become the target, so the label is still waiting after the
        // error.
        EXPECT_EQ(label->target_line, nullptr);
    }
}

// The Sleep has already taken the label when the Else arrives, so there is nothing left to refuse.
TEST_F(ScriptModel, ContinuationLinesAreFineWithoutAWaitingLabel) {
    Label* label = Define("Jump");
    ASSERT_EQ(Append(ActionSleep, {"1"}), Ok);
    ASSERT_EQ(Append(ActionElse), Ok);
    EXPECT_EQ(label->target_line, script->first_line);
}

TEST_F(ScriptModel, ALabelMustNotPointToAFunctionBody) {
    // The brace that opens a function body is marked by the function definition before the
    // labels are pointed; an ordinary block's brace is a fine target.
    Label* label = Define("Jump");
    Line brace{};
    brace.action_type = ActionBlockBegin;
    // The attribute is what sets this brace apart: the ordinary block appended further down has
    // the same action type and is accepted.
    brace.attribute = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(script->PointPendingLabelsAt(&brace), Fail);
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("A label must not point to a function."), std::string::npos) << reported;
    EXPECT_EQ(label->target_line, nullptr);

    // The dialog made the local brace the global current line, so that is cleared before going on.
    // The refusal left the label waiting, which lets the ordinary block's brace take it.
    g_script.current_line = nullptr;
    ASSERT_EQ(Append(ActionBlockBegin), Ok);
    EXPECT_EQ(label->target_line, script->last_line);
}

TEST_F(ScriptModel, ThePlaceholderLabelWaitsForTheEndOfLoading) {
    // A script may begin with a function or an Until; the placeholder made before reading is
    // no label of the script's and must not take, or refuse, that first line.
    script->placeholder_label = script->CreateLabel("", DuplicateLabels::Allow);
    ASSERT_NE(script->placeholder_label, nullptr);
    for (ActionType action : {ActionUntil, ActionCatch}) {
        // PointPendingLabelsAt is called directly on a local line, so only the pointing of labels
        // is tested and nothing is added to the script.
        Line line{};
        line.action_type = action;
        EXPECT_EQ(script->PointPendingLabelsAt(&line), Ok) << int(action);
    }
    Line brace{};
    brace.action_type = ActionBlockBegin;
    brace.attribute = 1;
    EXPECT_EQ(script->PointPendingLabelsAt(&brace), Ok);
    EXPECT_EQ(script->placeholder_label->target_line, nullptr);
}

}  // namespace
