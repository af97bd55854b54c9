// Expanding a line's arguments into text before its command runs: the shared expansion
// buffer with its growth and release, the per-line arrays that command implementations read,
// the rules for reading input variables in place or copying them, the #MaxMem check, and the
// legacy assignment (Var = value), which expands straight into its variable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exec/eval_token.h"
#include "exec/result_code.h"
#include "loader/argument_parser.h"

struct Line;
struct LineArg;
struct Variable;

// --- The per-line arrays ---

// After PrepareArguments: the expanded text of each argument (arguments the line does not
// have, up to the command's maximum, read as the empty string), and for each argument that
// names a variable, the Variable (else null). A pseudo-thread that interrupts a command
// saves and restores them.
extern const char* g_arg_text[MaxLineArguments];
extern Variable* g_arg_variable[MaxLineArguments];

// The integer an expression value argument of a compound assignment (Var += expr) came to,
// in place of its text, so the command takes the number without any text made for it. Only
// integers are kept: a float's text is rounded to the float format and must be used as text.
struct ArgIntegerResult {
    const Line* line = nullptr;  // the line whose expansion set it; null when none
    const char* text = nullptr;  // g_arg_text[1] of that expansion
    int64_t value = 0;
};
extern ArgIntegerResult g_arg_integer_result;
// The integer of the value argument of `line`'s latest expansion, when it is one.
bool ArgIntegerResultOf(const Line& line, int64_t* value);

// --- Expanding ---

// Where the texts of one line's expansion are being written. The buffer is the shared one,
// detached from its slot while the line is expanded; when it has to grow, every text of
// `expanded` that pointed into it is moved along.
struct ExpansionArea {
    char* buffer = nullptr;
    size_t capacity = 0;
    char* position = nullptr;  // where the next text goes
    const char** expanded = nullptr;  // the texts of the arguments expanded so far
    int expanded_count = 0;
    Variable** variables = nullptr;  // per argument, the variable it names (resolved first)
    // When set, an expression whose value is an integer stores it here instead of writing
    // its text (its text is then empty), setting *integer_found.
    int64_t* integer_out = nullptr;
    bool* integer_found = nullptr;

    size_t Used() const { return static_cast<size_t>(position - buffer); }
};

// Makes room for `length` more bytes at the area's position. Fail after reporting "Out of
// memory.  The current thread will exit.".
[[nodiscard]] ResultCode ReserveExpansionSpace(ExpansionArea& area, size_t length);

// Passed as `known_space` to have PrepareArguments compute the space it needs.
constexpr size_t ComputeSpace = static_cast<size_t>(-1);
// ComputeArgSpace's answer after it reported an error.
constexpr size_t SpaceFailed = static_cast<size_t>(-2);

// Expands every argument of `line` into g_arg_text and g_arg_variable. `result_token` is
// handed to the evaluator for a Return line, so that Return can deliver numbers and objects.
// `resolved_variables`, when given, holds the variables ComputeArgSpace already resolved.
// Returns Ok, or Fail (or the result code of a called function that ended the thread).
[[nodiscard]] ResultCode PrepareArguments(Line& line, EvalToken* result_token = nullptr,
                                          size_t known_space = ComputeSpace, Variable** resolved_variables = nullptr);
// The bytes the expansion of `line` needs, resolving every variable argument into
// `resolved_variables` (MaxLineArguments entries) on the way; SpaceFailed after reporting.
size_t ComputeArgSpace(Line& line, Variable** resolved_variables);
// Whether the contents of input variable `variable` (argument `argument_index` of `line`)
// must be copied into the buffer rather than read in place.
bool InputNeedsCopy(Variable& variable, int argument_index, Line& line, Variable* const* resolved_variables);
// Copies the argument's text with every %name% reference replaced by its variable's value
// into `destination`, which must have room for it; returns the position after the
// terminating zero.
char* PrepareArgument(const LineArg& argument, char* destination);
// The length PrepareArgument will write, without the terminating zero.
size_t ExpandedLength(const LineArg& argument);

// The variable of an argument that consists of exactly one reference to a variable (a lone
// %name%, or an expression that is a single variable name), else null.
Variable* SingleReferenceOf(const LineArg& argument);
// The variable of a variable argument resolved at load, else null.
Variable* LoadResolvedVariable(const LineArg& argument);

// The legacy assignment (Var = value): expands the value straight into the variable, applying
// AutoTrim. Ok, or Fail after reporting.
[[nodiscard]] ResultCode AssignLegacy(Line& line);

// --- The shared buffer ---

// A buffer larger than this is released when idle rather than kept.
constexpr size_t LargeExpansionBuffer = 4194304;
// The buffer grows in multiples of this.
constexpr size_t ExpansionBufferStep = 16384;

struct DetachedExpansionBuffer {
    char* buffer = nullptr;
    size_t capacity = 0;
};
// Takes the shared buffer out of its slot, so that lines run meanwhile (a new pseudo-thread, an
// object's __Delete) get one of their own and cannot overwrite texts still in use.
DetachedExpansionBuffer DetachExpansionBuffer();
// Puts a detached buffer back, freeing whatever buffer was left in the slot meanwhile.
void ReattachExpansionBuffer(DetachedExpansionBuffer detached);

// How many buffers larger than LargeExpansionBuffer are alive, attached or detached.
int LargeExpansionBufferCount();
// Whenever an expansion leaves a large buffer behind, the host's 10-second timer is armed
// (HostInterface::arm_expansion_release_timer); a host without one arms nothing.
// What that timer calls when it fires: frees the shared buffer if it is large and not in use.
void ReleaseLargeExpansionBuffer();
