// The command table: name lookup, a sample of rows covering every column, and the legacy
// commands with what they are rewritten into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/command_table.h"

namespace {

TEST(FindCommand, MatchesWholeNamesIgnoringCase) {
    struct Case {
        const char* word;
        ActionId expected;
    };
    // "MsgBoxes" and "MsgBo" lie on either side of a real name, so neither a prefix match nor a
    // cut-off comparison can pass. The first and last named ids guard the ends of the search.
    const Case cases[] = {
        {"MsgBox", ActionMsgBox},
        {"msgbox", ActionMsgBox},
        {"MSGBOX", ActionMsgBox},
        {"MsgBoxes", ActionNone},  // a longer word that begins with a name
        {"MsgBo", ActionNone},
        {"", ActionNone},
        {"ifwinexist", ActionIfWinExist},    // the first named id
        {"FILEENCODING", ActionFileEncoding},  // the last id
        {"SetEnv", ActionNone},              // legacy commands live in their own table
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCommand(c.word), c.expected) << c.word;
    // A null word is allowed and is answered like an unknown one.
    EXPECT_EQ(FindCommand(nullptr), ActionNone);
}

TEST(FindCommand, TakesAWordOutOfALongerText) {
    const char* line = "Sleep, 100";
    // The length ends the word before the comma. With 4 the word is "Slee", which must not match
    // although the text goes on to complete the name.
    EXPECT_EQ(FindCommand(line, 5), ActionSleep);
    EXPECT_EQ(FindCommand(line, 4), ActionNone);
}

TEST(FindCommand, FindsEveryNamedCommandAtItsOwnId) {
    // Goes from id to name and back. Two rows with the same name would fail here, since lookup can
    // return just one of their ids.
    for (int action = ActionNone; action < CommandCount; ++action) {
        if (ActionHas(action, CommandTrait::Shape))
            continue;
        EXPECT_EQ(FindCommand(CommandName(static_cast<ActionType>(action))), action) << CommandName(action);
    }
}

TEST(FindCommand, NeverProducesTheIdsMadeFromALinesShape) {
    // "Else" and "Repeat" are words too, but only the line parser may produce these ids.
    for (int action = ActionNone; action < CommandCount; ++action) {
        // The opposite filter to the test above, so between them the two loops visit each id once.
        if (!ActionHas(action, CommandTrait::Shape))
            continue;
        EXPECT_EQ(FindCommand(CommandName(static_cast<ActionType>(action))), ActionNone) << action;
    }
}

// The expected content of one table row. Parameter numbers start at 1 here, as in the row itself,
// while ArgumentIsVariable counts from 0.
struct RowCase {
    ActionId action;
    const char* name;
    int minimum;
    int maximum;
    // The most parameters the legacy dialect accepts, which can be lower than the maximum: MsgBox
    // has 3 against 4, Catch 0 against 1.
    int legacy_maximum;
    // Independent of the output lists: GuiControl has the flag without an output variable, and
    // GuiControlGet has an output variable without the flag.
    bool output_written_early;
    std::vector<int> numeric;  // 1-based parameter numbers
    std::vector<int> output_variables;
    std::vector<int> input_variables;
};

bool Contains(const std::vector<int>& numbers, int number) {
    for (int n : numbers) {
        if (n == number)
            return true;
    }
    return false;
}

// Rows chosen so that each column shows each of its kinds: shape-made and named ids, a legacy
// maximum below the maximum, the flag with and without output variables, numeric lists with
// gaps and of the longest length, variables up to parameter 8, input and output on one row.
const RowCase SampleRows[] = {
    {ActionAssignLegacy, "=", 1, 2, 2, true, {}, {1}, {}},
    {ActionAssignExpression, ":=", 1, 2, 2, false, {2}, {1}, {}},
    {ActionExpression, "", 1, 1, 1, false, {1}, {}, {}},
    {ActionSubtract, "-=", 1, 3, 3, false, {2}, {1}, {}},
    {ActionBetween, "between", 1, 3, 3, false, {}, {}, {1}},
    {ActionIfLessOrEqual, "<=", 1, 2, 2, false, {}, {}, {1}},
    {ActionMsgBox, "MsgBox", 0, 4, 3, false, {4}, {}, {}},
    {ActionInputBox, "InputBox", 1, 11, 11, true, {5, 6, 7, 8, 10}, {1}, {}},
    {ActionStringMid, "StringMid", 3, 5, 5, false, {3, 4}, {1}, {2}},
    {ActionStringGetPos, "StringGetPos", 3, 5, 3, false, {5}, {1}, {2}},
    {ActionStringSplit, "StringSplit", 2, 5, 5, false, {}, {}, {2}},
    {ActionSplitPath, "SplitPath", 1, 6, 6, true, {}, {2, 3, 4, 5, 6}, {1}},
    {ActionRun, "Run", 1, 4, 4, true, {}, {4}, {}},
    {ActionMouseGetPos, "MouseGetPos", 0, 5, 5, true, {5}, {1, 2, 3, 4}, {}},
    {ActionFor, "For", 1, 3, 3, false, {3}, {1, 2}, {}},
    {ActionCatch, "Catch", 0, 1, 0, false, {}, {1}, {}},
    {ActionBlockBegin, "{", 0, 0, 0, false, {}, {}, {}},
    {ActionWinClose, "WinClose", 0, 5, 2, false, {3}, {}, {}},
    {ActionWinMove, "WinMove", 0, 8, 8, false, {1, 2, 3, 4, 5, 6}, {}, {}},
    {ActionSendMessage, "SendMessage", 1, 9, 9, false, {1, 2, 3, 9}, {}, {}},
    {ActionPixelSearch, "PixelSearch", 0, 9, 9, true, {3, 4, 5, 6, 7, 8}, {1, 2}, {}},
    {ActionFileRemoveDir, "FileRemoveDir", 1, 2, 1, false, {2}, {}, {}},
    {ActionFileGetShortcut, "FileGetShortcut", 1, 8, 8, true, {}, {2, 3, 4, 5, 6, 7, 8}, {}},
    {ActionIniRead, "IniRead", 2, 5, 4, true, {}, {1}, {}},
    {ActionGuiControl, "GuiControl", 0, 3, 3, true, {}, {}, {}},
    {ActionGuiControlGet, "GuiControlGet", 1, 4, 4, false, {}, {1}, {}},
    {ActionFileEncoding, "FileEncoding", 0, 1, 1, false, {}, {}, {}},
};

TEST(CommandRow, SampleRowsHoldEveryColumn) {
    for (const RowCase& c : SampleRows) {
        // Names the row in the message of any check that fails below.
        SCOPED_TRACE(std::string("action ") + std::to_string(c.action) + " " + c.name);
        const CommandDef& row = CommandRow(c.action);
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.minimum_parameters, c.minimum);
        EXPECT_EQ(row.maximum_parameters, c.maximum);
        EXPECT_EQ(row.LegacyMaximum(), c.legacy_maximum);
        EXPECT_EQ(row.IsOutputWrittenEarly(), c.output_written_early);
        // The stored list itself: ascending and ended by 0, as the argument splitter walks it.
        for (int i = 0; i < MaxNumericParameters; ++i) {
            // Past the end of the expected list the entry must be 0. InputBox, for example, stores
            // 5, 6, 7, 8, 10 and then zeros up to the array's end.
            int expected = i < static_cast<int>(c.numeric.size()) ? c.numeric[static_cast<size_t>(i)] : 0;
            EXPECT_EQ(row.numeric_parameters[i], expected) << "numeric entry " << i;
        }
        // 12 is one more than the largest maximum among the samples, the 11 of InputBox, so
        // numbers past a row's last parameter are asked about as well.
        for (int number = 1; number <= 12; ++number) {
            EXPECT_EQ(row.IsNumericParameter(number), Contains(c.numeric, number)) << "parameter " << number;
            // StringMid as an example: parameter 1 is an output, 2 an input, and 3 is normal
            // although it is numeric. Being numeric and being a variable are separate columns.
            ArgType expected = Contains(c.output_variables, number)  ? ArgOutputVar
                               : Contains(c.input_variables, number) ? ArgInputVar
                                                                     : ArgNormal;
            EXPECT_EQ(ArgumentIsVariable(c.action, number - 1), expected) << "parameter " << number;
        }
    }
}

TEST(ArgumentIsVariable, IsNormalOutsideTheTable) {
    // A negative index, an index far past the last parameter and an id one past the last row must
    // be turned away before the table is read.
    EXPECT_EQ(ArgumentIsVariable(ActionStringLeft, -1), ArgNormal);
    EXPECT_EQ(ArgumentIsVariable(ActionStringLeft, 40), ArgNormal);
    EXPECT_EQ(ArgumentIsVariable(static_cast<ActionType>(CommandCount), 0), ArgNormal);
}

// --- Legacy dialect ---

TEST(FindLegacyCommand, MatchesItsOwnTableOnly) {
    struct Case {
        const char* word;
        LegacyActionId expected;
    };
    // "WinGetActiveStat" is one letter short of a legacy name, and "MsgBox" exists in the current
    // table alone.
    const Case cases[] = {
        {"setenv", LegacySetEnv},
        {"IfGreaterOrEqual", LegacyIfGreaterOrEqual},
        {"REPEAT", LegacyRepeat},
        {"WinGetActiveStats", LegacyWinGetActiveStats},
        {"WinGetActiveStat", LegacyNone},
        {"MsgBox", LegacyNone},
        {"", LegacyNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLegacyCommand(c.word), c.expected) << c.word;
    // Each legacy name must lead back to its own id, so a repeated name or a misplaced row shows
    // up here.
    for (int legacy = LegacySetEnv; legacy < LegacyCommandCount; ++legacy)
        EXPECT_EQ(FindLegacyCommand(LegacyCommandRow(legacy).name), legacy) << LegacyCommandRow(legacy).name;
}

// True for "on" in any case and for nothing longer. The tests run from left to right and stop at
// the first mismatch, so a shorter text is not read past its end. The text must not be null.
bool IsOnIgnoringCase(const char* text) {
    return (text[0] == 'O' || text[0] == 'o') && (text[1] == 'N' || text[1] == 'n') && text[2] == '\0';
}

// Writes what a legacy line with `parameters` becomes, one "Action,param,param" per line,
// the way the line parser will build them from the rewrite record.
std::string ApplyRewrite(int legacy, const std::vector<const char*>& parameters) {
    const LegacyRewrite& rewrite = LegacyRewriteOf(legacy);
    std::string text;
    // The record has a fixed set of line slots; a slot that holds ActionNone is unused and adds
    // nothing, not even a separator.
    for (const RewrittenLine& line : rewrite.lines) {
        if (line.action == ActionNone)
            continue;
        if (!text.empty())
            text += " | ";
        text += CommandName(line.action);
        // The parameters go through unchanged, however many the line has: EnvAdd with three gives
        // "+=,x,5,Days", EnvSub with two gives "-=,x,5".
        if (line.parameter_count == KeepParameters) {
            for (const char* parameter : parameters)
                text += std::string(",") + parameter;
            continue;
        }
        for (int i = 0; i < line.parameter_count; ++i) {
            const RewriteParameter& parameter = line.parameters[i];
            // Parameter numbers start at 1, and 0 means that the slot draws on no parameter. The
            // caller must supply as many parameters as the record refers to, since the index is
            // not checked.
            const char* source = parameter.parameter_number ? parameters[parameter.parameter_number - 1u] : "";
            text += ',';
            // A slot is filled from the legacy line, from a fixed text, or from one of two texts.
            // For the last kind "on" picks the first and anything else the second: "on" gives
            // NoIcon, "Off" gives Icon.
            switch (parameter.source) {
            case RewriteSource::Parameter: text += source; break;
            case RewriteSource::Text: text += parameter.text; break;
            case RewriteSource::OnOffChoice:
                text += IsOnIgnoringCase(source) ? parameter.text : parameter.other_text;
                break;
            }
        }
    }
    // The brace follows the rewritten lines, so Repeat with 3 reads "Repeat,3 | {" and
    // LegacyEndRepeat supplies the matching "}".
    if (rewrite.after == AfterRewrite::OpenBrace)
        text += " | {";
    return text;
}

TEST(LegacyRewrite, EachCommandBecomesCurrentLines) {
    struct Case {
        LegacyActionId legacy;
        std::vector<const char*> parameters;
        const char* expected;
    };
    // The last row shows reordering: title, width, height, x, y becomes one line for the title and
    // one with parameters 4, 5, 2 and 3, each ended by the fixed text A. LeftClick shows an empty
    // fixed text, which still takes up its place between two commas.
    const Case cases[] = {
        {LegacySetEnv, {"x", "text"}, "=,x,text"},
        {LegacyEnvAdd, {"x", "5", "Days"}, "+=,x,5,Days"},
        {LegacyEnvSub, {"x", "5"}, "-=,x,5"},
        {LegacyEnvMult, {"x", "5"}, "*=,x,5"},
        {LegacyEnvDiv, {"x", "5"}, "/=,x,5"},
        {LegacyIfEqual, {"x", "1"}, "=,x,1"},
        {LegacyIfNotEqual, {"x", "1"}, "<>,x,1"},
        {LegacyIfGreater, {"x", "1"}, ">,x,1"},
        {LegacyIfGreaterOrEqual, {"x", "1"}, ">=,x,1"},
        {LegacyIfLess, {"x", "1"}, "<,x,1"},
        {LegacyIfLessOrEqual, {"x", "1"}, "<=,x,1"},
        {LegacyLeftClick, {"10", "20"}, "MouseClick,,10,20"},
        {LegacyRightClick, {"10", "20"}, "MouseClick,Right,10,20"},
        {LegacyLeftClickDrag, {"1", "2", "3", "4"}, "MouseClickDrag,Left,1,2,3,4"},
        {LegacyRightClickDrag, {"1", "2", "3", "4"}, "MouseClickDrag,Right,1,2,3,4"},
        {LegacyHideVexiloWin, {"on"}, "Menu,Tray,NoIcon"},
        {LegacyHideVexiloWin, {"Off"}, "Menu,Tray,Icon"},
        {LegacyRepeat, {"3"}, "Repeat,3 | {"},
        {LegacyEndRepeat, {}, "}"},
        {LegacyWinGetActiveTitle, {"title"}, "WinGetTitle,title,A"},
        {LegacyWinGetActiveStats, {"title", "width", "height", "x", "y"},
         "WinGetTitle,title,A | WinGetPos,x,y,width,height,A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyRewrite(c.legacy, c.parameters), c.expected) << LegacyCommandRow(c.legacy).name;
}

TEST(LegacyCommandRow, SplitsByItsOwnCounts) {
    const CommandDef& left_click_drag = LegacyCommandRow(LegacyLeftClickDrag);
    EXPECT_EQ(left_click_drag.minimum_parameters, 4);
    EXPECT_EQ(left_click_drag.maximum_parameters, 4);
    // Runs one past the maximum of 4, so the end of the numeric list is checked along with its
    // entries.
    for (int number = 1; number <= 5; ++number)
        EXPECT_EQ(left_click_drag.IsNumericParameter(number), number <= 4) << number;
    const CommandDef& env_sub = LegacyCommandRow(LegacyEnvSub);
    EXPECT_EQ(env_sub.minimum_parameters, 1);
    EXPECT_EQ(env_sub.maximum_parameters, 3);
    EXPECT_TRUE(env_sub.IsNumericParameter(2));
    // The third parameter is a unit such as "Days", so it must not be treated as a number.
    EXPECT_FALSE(env_sub.IsNumericParameter(3));
}

}  // namespace
