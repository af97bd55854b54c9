// The command table: every action a line can carry, with its name as scripts write it, its
// parameter counts, which parameters take numeric expressions and which name variables; and
// the smaller table of legacy-dialect commands with what each is rewritten into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "loader/command_list.h"
#include "loader/script_model.h"

// Action ids index the command table; a Line's action_type holds one. The ids of rows with
// the Shape trait come from the shape of a line, never from a name.
enum ActionId : ActionType {
#define QLS_ACTION_ID(id, ...) Action##id,
    QLS_COMMAND_ROWS(QLS_ACTION_ID)
#undef QLS_ACTION_ID
};

#define QLS_COUNT_ROW(...) +1
constexpr int CommandCount = 0 QLS_COMMAND_ROWS(QLS_COUNT_ROW);
#undef QLS_COUNT_ROW

// What the parser and the engine must know of a row beyond its counts (command_list.h says
// what each means); a row's traits are a mask of these.
enum class CommandTrait : uint8_t {
    Shape = 1,
    Condition = 2,
    SameLineAction = 4,
    Assignment = 8,
    OperandVariables = 16,
    ConstantOperands = 32,
};

// Bit 0x80 of a row's legacy_maximum_and_flag: the command may write one of its output
// variables before it has finished reading its other arguments, so an input-variable argument
// naming one of the line's output variables must be copied before the command runs.
constexpr uint8_t OutputWrittenEarly = 0x80;

constexpr int MaxNumericParameters = 7;  // entries of numeric_parameters, the ending 0 included

// One row of the command table (and of the legacy table, which uses only the name, the two
// counts and the numeric parameters).
struct CommandDef {
    const char* name;          // empty for ids 0, 3 and 18, which have no word of their own
    int8_t minimum_parameters;  // this many must be present, and non-blank
    int8_t maximum_parameters;  // the last one takes the rest of the line, delimiters included
    uint8_t legacy_maximum_and_flag;  // low 7 bits: the maximum in the legacy dialect; 0x80: OutputWrittenEarly
    // 1-based numbers of the parameters that accept a numeric expression, ascending, ended by 0.
    uint8_t numeric_parameters[MaxNumericParameters];
    // Bit n-1 set when parameter n receives a result (output) or is read directly (input).
    uint16_t output_variables;
    uint16_t input_variables;
    uint8_t traits;  // CommandTrait bits

    int LegacyMaximum() const { return legacy_maximum_and_flag & 0x7F; }
    bool IsOutputWrittenEarly() const { return (legacy_maximum_and_flag & OutputWrittenEarly) != 0; }
    // `parameter_number` counts from 1, like the numbers in numeric_parameters.
    bool IsNumericParameter(int parameter_number) const;
    bool Has(CommandTrait trait) const { return (traits & static_cast<uint8_t>(trait)) != 0; }
};

// The row of `action`; row 0 (no action) for an id beyond the table.
const CommandDef& CommandRow(ActionType action);
// The row's name: what error texts and the line listing show for the action.
inline const char* CommandName(ActionType action) { return CommandRow(action).name; }
inline bool ActionHas(ActionType action, CommandTrait trait) { return CommandRow(action).Has(trait); }

// The id of the command named `name` (ASCII letters compared ignoring case), searching the
// rows without the Shape trait in id order; ActionNone when no command has that name.
ActionId FindCommand(const char* name);
ActionId FindCommand(const char* name, size_t length);

// Whether parameter `parameter_index` (counted from 0) of `action` names a variable: ArgInputVar
// when the command reads the variable itself, ArgOutputVar when it stores a result in it, else
// ArgNormal. Loop's "Parse" form makes its second parameter an input variable as well; that
// depends on the line's text, so the argument parser applies it.
ArgType ArgumentIsVariable(ActionType action, int parameter_index);

// --- Legacy dialect ---

enum LegacyActionId : uint8_t {
#define QLS_LEGACY_ID(id, ...) Legacy##id,
    QLS_LEGACY_COMMAND_ROWS(QLS_LEGACY_ID)
#undef QLS_LEGACY_ID
};

#define QLS_COUNT_ROW(...) +1
constexpr int LegacyCommandCount = 0 QLS_LEGACY_COMMAND_ROWS(QLS_COUNT_ROW);  // id 0 is no command
#undef QLS_COUNT_ROW

// Where one parameter of a rewritten line comes from.
enum class RewriteSource : uint8_t {
    Parameter,    // the legacy line's parameter number `parameter_number`
    Text,         // the fixed `text`
    OnOffChoice,  // `text` when parameter `parameter_number` is "On" (ignoring case), else `other_text`
};

struct RewriteParameter {
    RewriteSource source;
    uint8_t parameter_number;  // 1-based
    const char* text;
    const char* other_text;
};

constexpr int MaxRewriteParameters = 5;
// parameter_count of a rewritten line that keeps the legacy line's own parameters unchanged.
constexpr uint8_t KeepParameters = 0xFF;

struct RewrittenLine {
    ActionType action;         // ActionNone: no such line
    uint8_t parameter_count;   // entries of `parameters` used, or KeepParameters
    RewriteParameter parameters[MaxRewriteParameters];
};

enum class AfterRewrite : uint8_t {
    Nothing,
    OpenBrace,  // an opening brace line follows the rewritten lines
};

// What a legacy command becomes once its arguments are split and checked against its own row:
// one or two lines of current actions, and possibly an opening brace line after them.
struct LegacyRewrite {
    RewrittenLine lines[2];
    AfterRewrite after;
};

// The legacy row and rewrite of `legacy_action`; row 0 (empty) beyond the table.
const CommandDef& LegacyCommandRow(int legacy_action);
const LegacyRewrite& LegacyRewriteOf(int legacy_action);

// The legacy id named `name` (ignoring ASCII case); LegacyNone if none.
LegacyActionId FindLegacyCommand(const char* name);
LegacyActionId FindLegacyCommand(const char* name, size_t length);
