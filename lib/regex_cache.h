// Compiled regular expressions: the option prefix of a pattern, named callouts translated for
// the matcher, and the 100-slot cache of compiled patterns that every regular-expression
// feature goes through.
#pragma once

#include <string>
#include <vector>

#include <pcre.h>

struct EvalToken;
struct Func;

// One callout of a compiled pattern. The matcher sees callouts numbered 1 up in the order they
// are written (255 for automatic ones); this is what the script wrote for each.
struct CalloutTarget {
    int number = 0;            // the callout number as written, 0 when none was
    Func* function = nullptr;  // the named user function, or null for the default one
};

struct CompiledPattern {
    std::string text;  // the whole pattern as the script wrote it, options included
    pcre* code = nullptr;
    pcre_extra* study = nullptr;
    int options_length = 0;  // where the pattern proper starts in `text`
    bool position_mode = false;
    // Whether a carriage return and linefeed count as one newline (for stepping past an
    // empty match).
    bool crlf_is_newline = false;
    std::vector<CalloutTarget> callouts;  // indexed by the matcher's callout number
    int capture_count = 0;
    std::vector<std::string> names;  // per subpattern number; empty for an unnamed one
};

// How a compile error is reported: through ErrorLevel (or an exception inside Try, with
// `caller` as What, and the result token made empty) or not at all.
enum class CompileErrors { Report, Ignore };

// The compiled form of `pattern`, from the cache or compiled now. Null after a compile error.
// The record stays valid until 100 other patterns have been compiled.
const CompiledPattern* CompilePatternCached(const char* pattern, EvalToken* result, const char* caller,
                                            CompileErrors errors = CompileErrors::Report);

// The cache slot (0 to 99) that holds `pattern`, or -1; for tests of the eviction order.
int CachedPatternSlot(const char* pattern);
