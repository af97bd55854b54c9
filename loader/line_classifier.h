// The line classifier: the first stage of the line parser. It sees every logical line the
// reader produces, handles the forms recognised by their shape (function and class headers
// and class bodies, hotstrings, hotkeys, labels, directives, braces, Else and Try) and passes
// the rest on to the statement parser.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exec/result_code.h"

struct Line;

// Classifies one logical line (modifiable in place) whose first physical line is
// `line_number`. Returns Fail after reporting a load error.
[[nodiscard]] ResultCode ClassifyLine(char* line, size_t length, uint32_t line_number);

// Called once after the last logical line: a function or class header still waiting for its
// opening brace is resolved here. Returns Fail after reporting a load error.
[[nodiscard]] ResultCode FinishPendingDefinition();

// Builds the expression-statement line of an #If directive (parsed while no function is
// being defined, so its variables are global), detached from the main line list and carrying
// `line_number`. Returns Fail after reporting.
[[nodiscard]] ResultCode BuildIfExpressionLine(const char* expression, uint32_t line_number, Line** line);

// Puts the parser in its state before the first line of a script: no pending definition, no
// function or class being defined, no hotkey definitions, and the auto-execute section open.
// The load sequence calls it before reading the script.
void ResetLineParser();
