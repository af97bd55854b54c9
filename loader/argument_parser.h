// The argument parser: escape sequences and the literal map, splitting a statement's argument
// text at its delimiters, and turning the argument texts into the LineArg records of a Line
// with their references, expression flags and the checks that can be made at load.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exec/result_code.h"
#include "loader/script_model.h"

struct Line;
struct WindowGroup;

// A line has at most this many arguments (the count is one byte); no command takes as many.
constexpr int MaxLineArguments = 255;

// --- Escape sequences and the literal map ---

// The text of a statement with its escape sequences resolved, and its literal map: one byte
// per character, 1 where the character came from an escape sequence and so must be taken
// literally (an escaped delimiter does not split, an escaped % begins no reference).
struct ResolvedText {
    std::string text;
    std::string map;
};

// The escape character followed by a, b, f, n, r, t or v stands for the characters 7, 8,
// 12, 10, 13, 9, 11, followed by anything else for that character; either way the character
// is marked in the map. A final lone escape character stays as it is.
void ResolveEscapes(const char* raw, ResolvedText* out);

// The position of the next `delimiter` at or after `start` that is outside double quotes, at
// nesting depth 0 of ( [ { against ) ] }, and not escaped; the end of the text when none.
size_t FindExpressionDelimiter(const char* text, size_t start, char delimiter, const char* map);

// --- Splitting ---

struct StatementArguments {
    int count = 0;
    char* texts[MaxLineArguments];  // each terminated in place inside the split text
    char* maps[MaxLineArguments];   // the literal map from each argument's first character
    // Set when an IfWin command's third argument began with a command name: splitting stopped
    // there, and this text (with its map) is a same-line action for the line parser.
    char* same_line_action = nullptr;
    char* same_line_map = nullptr;
};

// Splits `text` (escapes resolved; `map` its literal map) into the arguments of `action`, or
// of the legacy command `legacy_action` when that is not zero: the last allowed argument takes
// the rest, numeric and forced-expression arguments end only at a delimiter outside quotes and
// brackets, MsgBox and For have their own rules. Both buffers are changed in place. Checks the
// minimum count and the non-blank rule. Fail after reporting, with `line_text` as the
// offending text.
[[nodiscard]] ResultCode SplitArguments(char* text, char* map, ActionType action, int legacy_action,
                                        StatementArguments* out, const char* line_text);

// Whether Transform's sub-command `sub_command` (a constant) takes numbers, so that its third
// and fourth parameters are numeric.
bool TransformTakesNumbers(const char* sub_command);

// --- References ---

// Finds the %name% references of `length` characters of `text` (a non-expression argument or
// a dynamic operand of an expression) and appends them, each with its variable found or
// created now. Fail after reporting.
[[nodiscard]] ResultCode ParseReferences(char* text, size_t length, const char* map, std::vector<ArgRef>* references);

// Scans an expression (its copy in the arena, which is changed in place: "and" and "or" become
// "&&" and "||") for variable references, function calls and dynamic references, in text
// order. Fail after reporting.
[[nodiscard]] ResultCode ScanExpressionReferences(char* text, const char* map, std::vector<ArgRef>* references);

// --- Building a line's arguments ---

// Builds `line->args` from the `count` argument texts (escapes already resolved; literal_maps,
// when given, holds one map per argument, any of which may be null). `line` has its action,
// count and position set but is not linked yet. Also does the per-line work that needs the
// arguments: constant integers, loop kinds, window groups, SetFormat, and the bookkeeping of
// function bodies and their braces. Returns Fail after reporting a load error. Memory comes
// from the script's arena and is never freed.
[[nodiscard]] ResultCode ParseLineArguments(Line* line, char* arg_texts[], int count, char* literal_maps[]);

// Set while a line is built that will be taken out of the main list right after it is added
// (a static or class-variable initialiser, an #If expression): such a line is no function's
// body start and its braces are not counted.
extern bool g_line_is_detached;

// Window groups belong to the window-search subsystem; it installs the routine that finds a
// group by name (ignoring case) or creates it, returning null after reporting. A constant
// group name is checked here ("Blank group name.", "Group name too long.", "Illegal group
// name."); until a resolver is installed no group record exists and the attribute stays 0.
using WindowGroupResolver = WindowGroup* (*)(const char* name);
void SetWindowGroupResolver(WindowGroupResolver resolver);
