// The command table's rows, the legacy-dialect table, and the lookups over them.
#include "loader/command_table.h"

#include <cassert>
#include <cstring>

#include "loader/ascii_text.h"
#include "loader/name_index.h"

namespace {

// The variable masks have one bit per parameter.
constexpr int MaxVariableParameter = 16;

// The set of 1-based parameter numbers as a mask: bit n-1 for parameter n.
template <typename... Numbers>
constexpr uint16_t Parameters(Numbers... numbers) {
    return static_cast<uint16_t>((0u | ... | (1u << (numbers - 1))));
}

// The rows of command_list.h: Numeric(...) is the list of numeric parameters, the traits are
// CommandTrait names joined by |.
#define Numeric(...) {__VA_ARGS__}
#define QLS_COMMAND_ROW(id, name, minimum, maximum, legacy_maximum, numeric, outputs, inputs, traits) \
    {name, minimum, maximum, legacy_maximum, numeric, outputs, inputs, TraitMask(traits)},

constexpr uint8_t NoTraits = 0;
constexpr uint8_t TraitMask(uint8_t mask) { return mask; }
constexpr uint8_t TraitMask(CommandTrait trait) { return static_cast<uint8_t>(trait); }
constexpr CommandTrait operator|(CommandTrait left, CommandTrait right) {
    return static_cast<CommandTrait>(static_cast<uint8_t>(left) | static_cast<uint8_t>(right));
}
using enum CommandTrait;

constexpr CommandDef Commands[CommandCount] = {QLS_COMMAND_ROWS(QLS_COMMAND_ROW)};
#undef QLS_COMMAND_ROW

// The ids other code and the tests name most often, pinned so that a row moved by mistake
// shows at once.
static_assert(ActionMsgBox == 34 && ActionFileEncoding == CommandCount - 1 && CommandCount == 222);

// --- Legacy dialect ---

constexpr RewriteParameter FromParameter(int number) {
    // `number` is 1-based and refers to the line as the script wrote it, not to the rewritten
    // line. The place of the entry in the rewrite's list decides where the argument ends up: for
    // RightClick, FromParameter(1) stands second, so the first argument becomes MouseClick's
    // second. Both text members stay null because this source does not use them.
    return {RewriteSource::Parameter, static_cast<uint8_t>(number), nullptr, nullptr};
}
// The parameter number is 0, which names no parameter since they count from 1. An empty text still
// occupies a position: `LeftClick, 10, 20` becomes MouseClick with "", 10 and 20, and without that
// first entry the coordinates would each move one place to the left, into the button's position.
constexpr RewriteParameter FixedText(const char* text) { return {RewriteSource::Text, 0, text, nullptr}; }

constexpr RewriteParameter OnOffChoice(int number, const char* on_text, const char* other_text) {
    return {RewriteSource::OnOffChoice, static_cast<uint8_t>(number), on_text, other_text};
}

constexpr RewrittenLine Same(ActionType action) { return {action, KeepParameters, {}}; }
constexpr RewrittenLine NoLine() { return {ActionNone, 0, {}}; }

struct LegacyCommand {
    // Uses the same layout as the current commands, so arguments can be split and counted by the
    // same rules. Both variable masks are 0 in these rows. ArgumentIsVariable reads only Commands,
    // so which arguments are variables is known only from the action that the line becomes.
    CommandDef row;
    // The parameter numbers in here count the arguments split according to `row`, so a change to
    // that row's counts must be matched here. A rewrite that names parameter 5, as
    // WinGetActiveStats does, relies on the row's minimum of 5 to make sure that the argument is
    // there.
    LegacyRewrite rewrite;
};

#define Lines(first, second) {first, second}
#define RewriteTo(action, count, ...) RewrittenLine{action, count, {__VA_ARGS__}}
#define QLS_LEGACY_ROW(id, name, minimum, maximum, legacy_maximum, numeric, lines, after, traits) \
    {{name, minimum, maximum, legacy_maximum, numeric, 0, 0, TraitMask(traits)}, {lines, after}},

constexpr LegacyCommand LegacyCommands[LegacyCommandCount] = {QLS_LEGACY_COMMAND_ROWS(QLS_LEGACY_ROW)};
#undef QLS_LEGACY_ROW
#undef RewriteTo
#undef Lines
#undef Numeric
static_assert(LegacyWinGetActiveStats == LegacyCommandCount - 1 && LegacyCommandCount == 21);

}  // namespace

// Takes a 1-based number, unlike ArgumentIsVariable, which takes a 0-based index. Zero and
// negative numbers are simply not numeric parameters, since the first entry of the list, whether 0
// or a real number, ends the search for them.
bool CommandDef::IsNumericParameter(int parameter_number) const {
    for (uint8_t number : numeric_parameters) {
        // Leaving at the first larger entry is right only while each row lists its numbers in
        // ascending order. For FileSetTime, with 1, 4, 5, a query for 3 passes 1 and stops at 4.
        // Were the list written 4, 1, 5, a query for 1 would stop at 4 and wrongly give false. The
        // 0 that ends a list needs no writing, as entries left out of the braces are
        // zero-initialised.
        if (number == 0 || number > parameter_number)
            return false;  // the list is ascending and ended by 0
        if (number == parameter_number)
            return true;
    }
    // Reached only when the list has no closing 0 because each slot is in use, and each number in
    // it is smaller than the one asked for.
    return false;
}

// The reference is to a constant table with static lifetime, so callers may keep it for as long as
// the program runs and have nothing to free.
const CommandDef& CommandRow(ActionType action) {
    assert(action < CommandCount);
    // The assertion disappears when NDEBUG is defined, so the bound is tested again here. An
    // action beyond the table then gets the row of ActionNone instead of memory past the end of
    // the array, and callers receive a usable reference in either case.
    return action < CommandCount ? Commands[action] : Commands[ActionNone];
}

ActionId FindCommand(const char* name, size_t length) {
    // Shape rows (assignments, blocks, hotkey labels...) are recognised by their form, never
    // by a word.
    static const NameIndex index = [] {
        NameIndex built;
        for (int action = ActionNone + 1; action < CommandCount; ++action) {
            if (!Commands[action].Has(CommandTrait::Shape))
                built.Add(Commands[action].name, action);
        }
        built.Seal();
        return built;
    }();
    if (length == 0)
        return ActionNone;
    int found = index.Find(name, length);
    return found == NameIndex::NotFound ? ActionNone : static_cast<ActionId>(found);
}

// Null counts as "no such command" and must be caught before `strlen`, which has no defined
// behaviour for it. Otherwise the whole string up to its terminator is the word, so trailing
// spaces or parameters would prevent a match.
ActionId FindCommand(const char* name) { return name ? FindCommand(name, strlen(name)) : ActionNone; }

// Tells from the action's row whether the argument at a 0-based index is a variable to write, a
// variable to read, or an ordinary value. For StringLeft, index 0 is an output variable, index 1
// an input variable, and index 2, the count, is normal.
ArgType ArgumentIsVariable(ActionType action, int parameter_index) {
    // These tests must come before the table access and the shift below: a negative shift count is
    // undefined, and an index of 16 or more has no bit in the masks. Out-of-range values get the
    // answer ArgNormal without an assertion, unlike in CommandRow.
    if (action >= CommandCount || parameter_index < 0 || parameter_index >= MaxVariableParameter)
        return ArgNormal;
    const CommandDef& row = Commands[action];
    // Index n selects bit n, which is the bit that Parameters sets for parameter n + 1, so the
    // 0-based index needs no adjustment. Index 0 gives 1, and the highest index let through, 15,
    // gives 0x8000, which still fits in 16 bits.
    uint16_t bit = static_cast<uint16_t>(1u << parameter_index);
    // The output mask is tested first, so a parameter set in both masks would count as an output
    // variable. No row does that at present: SplitPath, for example, reads parameter 1 and writes
    // parameters 2 to 6.
    if (row.output_variables & bit)
        return ArgOutputVar;
    if (row.input_variables & bit)
        return ArgInputVar;
    return ArgNormal;
}

// The description of the line as the script wrote it, for splitting and checking its arguments.
// LegacyRewriteOf takes the same index and gives what the line turns into, so both calls for one
// line must use the same value.
const CommandDef& LegacyCommandRow(int legacy_action) {
    assert(legacy_action >= 0 && legacy_action < LegacyCommandCount);
    // Both ends are tested because the index is a plain int and may be negative. The result is
    // kept in a variable so that the choice of entry still works in builds where the assertion
    // above is compiled out.
    bool valid = legacy_action >= 0 && legacy_action < LegacyCommandCount;
    return LegacyCommands[valid ? legacy_action : LegacyNone].row;
}

const LegacyRewrite& LegacyRewriteOf(int legacy_action) {
    assert(legacy_action >= 0 && legacy_action < LegacyCommandCount);
    bool valid = legacy_action >= 0 && legacy_action < LegacyCommandCount;
    // A bad index yields the entry for LegacyNone, just as in LegacyCommandRow, so the row and the
    // rewrite obtained for one index belong together even then.
    return LegacyCommands[valid ? legacy_action : LegacyNone].rewrite;
}

LegacyActionId FindLegacyCommand(const char* name, size_t length) {
    static const NameIndex index = [] {
        NameIndex built;
        for (int legacy_action = LegacySetEnv; legacy_action < LegacyCommandCount; ++legacy_action)
            built.Add(LegacyCommands[legacy_action].row.name, legacy_action);
        built.Seal();
        return built;
    }();
    if (length == 0)
        return LegacyNone;
    int found = index.Find(name, length);
    return found == NameIndex::NotFound ? LegacyNone : static_cast<LegacyActionId>(found);
}

// Null gives LegacyNone without reaching `strlen`, so a caller can treat a missing name and an
// unknown one alike.
LegacyActionId FindLegacyCommand(const char* name) { return name ? FindLegacyCommand(name, strlen(name)) : LegacyNone; }
