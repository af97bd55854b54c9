// The statement parser: the second stage of the line parser. It decides the action of a
// statement (assignment, legacy IF, expression, command or legacy command), has the
// argument parser split and check its arguments, rewrites legacy commands and adds the lines,
// with any opening brace and same-line action that come with them.
#pragma once

#include <functional>

#include "exec/result_code.h"
#include "loader/command_table.h"

struct Line;

// Parses `text` (modifiable) and adds its lines. A `forced_action` or `forced_legacy_action`
// skips recognition: the text is that command's (its name first, for a named command) or, for
// the expression statement, the expression. `literal_map` is given only with a forced action
// whose text is already escape-resolved (a same-line action keeps its map). Fail after
// reporting.
[[nodiscard]] ResultCode ParseStatement(char* text, ActionType forced_action = ActionNone,
                                        LegacyActionId forced_legacy_action = LegacyNone,
                                        char* literal_map = nullptr);

// Adds one line through Script::AppendLine; a detached line (g_line_is_detached) does not
// take waiting labels. Every line the parser produces goes through here.
[[nodiscard]] ResultCode AppendParsedLine(ActionType action, char* texts[] = nullptr, int count = 0,
                                          char* maps[] = nullptr);

// Runs `parse`, which adds lines at the end of the main list, with g_line_is_detached set, and
// cuts whatever it added off the list again: *first and *last receive those lines (both null
// when there are none), unlinked at both ends. Returns what `parse` returned.
[[nodiscard]] ResultCode ParseDetached(const std::function<ResultCode()>& parse, Line** first, Line** last);

// Appends the chain first..last to the static-initialiser list, which is put in front of the
// main list after loading so that it runs once before the auto-execute section.
void AppendStaticInitialisers(Line* first, Line* last);
