// Running compiled patterns: the match context that callouts receive, the variables that
// receive a match and its subpatterns, and the plain matching routine of the RegEx title-match
// mode.
#pragma once

#include <cstddef>

#include "exec/result_code.h"
#include "lib/builtin_function_table.h"
#include "lib/regex_cache.h"

struct Func;
struct Variable;

// What RegExMatch and RegExReplace hand the matcher as callout data.
struct MatchContext {
    const CompiledPattern* pattern;
    const char* haystack;
    size_t length;
};

// Runs `pattern` over `subject` from `offset` with the matcher's `options`; the offset
// vector holds three integers per subpattern and the whole match. With a context, callouts
// reach script functions.
int ExecutePattern(const CompiledPattern& pattern, const char* subject, size_t length, size_t offset, int options,
                   int* offset_vector, int vector_size, MatchContext* context);

// The offset where matching starts: StartingPosition 1 is the first character, 0 the last,
// -1 the one before it; clamped to the text.
size_t StartingOffset(int64_t starting_position, size_t length);

// Stores a match (or its absence, `match_result` negative) in `output` and in the variables
// named after it for each subpattern, created with `output`'s scope in `scope_function`
// (the running function, or a callout's function). `match_result` is the matcher's count of
// the pairs set.
[[nodiscard]] ResultCode StoreMatch(Variable& output, Func* scope_function, const CompiledPattern& pattern,
                                    const char* subject, const int* offset_vector, int match_result);

// Installs the matcher's callout hook, which calls script functions.
void InstallCalloutBridge();

// The RegEx title-match mode's test: whether `pattern` finds a match in `text`. A pattern that
// does not compile matches nothing and changes no ErrorLevel; no callout reaches the script.
bool RegExFindsMatch(const char* pattern, const char* text);

// RegExMatch and RegExReplace.
extern const BuiltInFunctionTable RegExFunctionTable;
