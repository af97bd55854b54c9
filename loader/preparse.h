// The last stage of loading: two passes over the line list that bind function calls, compile
// expressions, match braces and give every line its parent, then link each IF, ELSE, loop,
// TRY and CATCH to where execution continues and check the targets of jumps and of the
// commands that name labels. The execution engine relies on these links and never searches
// the line list for the end of a block.
#pragma once

#include "exec/result_code.h"

struct Label;
struct Line;

// Runs both passes over the whole script: the #If expressions, then the main list (again
// over any lines added meanwhile), then the branch and target links. False after a load
// error has been reported; the first error stops everything.
[[nodiscard]] bool PreparseScript();

// --- The passes themselves ---

// Whether the expression-and-block pass walks the top level or the inside of a block.
enum class BlockLevel { TopLevel, InsideBlock };

// The expression-and-block pass from `start`: binds and compiles the expressions of each line,
// gives each line without one its parent (`enclosing_brace`, null at the top level) and
// matches braces, at most 1001 deep. Returns the closing brace that ends the block (inside a
// block) or the last line (at the top level); null after reporting an error, and also at the
// end of the list inside a block, where the caller reports the missing brace.
Line* LinkBlocksAndCompile(Line* start, BlockLevel level, Line* enclosing_brace);

// How much the branch-and-target pass walks: the whole top level, one block up to its closing
// brace, or exactly one statement (a single-line body).
enum class LinkMode { TopLevel, Block, SingleLine };

// The branch-and-target pass from `start`. Returns the line where execution continues after
// what was walked: at the top level the last line, for a block its closing brace, for a single
// statement the line after it (which may be an ELSE, UNTIL or CATCH that belongs to an
// enclosing statement). Null after reporting an error, or when a single statement ends the
// list; PreparseFailed tells the two apart.
Line* LinkControlFlow(Line* start, LinkMode mode);

// Whether one of the passes has reported an error since the last call of PreparseScript (or of
// ResetPreparseState): levels above a failing recursion then stay silent.
bool PreparseFailed();
void ResetPreparseState();

// --- Rules shared with the execution engine, which applies them to labels named at run time ---

// Whether a jump from `from` may land on `target`: when `target` lies inside a block (or the
// body of an IF or loop), that block must enclose `from`.
bool IsJumpAllowed(const Line* from, const Line* target);
// Whether `line` lies outside every function body.
bool IsOutsideFunctions(const Line* line);
// The Loop, For or While line `label` points at when it is one, else null.
Line* LoopLineOfLabel(const Label* label);
