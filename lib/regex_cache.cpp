// The compiled-pattern cache, the option prefix and the translation of named callouts into
// the numbered ones the matcher knows.
#include "lib/regex_cache.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exec/error_level.h"
#include "exec/messages.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"
#include "loader/function.h"

namespace {

// Turns a pattern text into a compiled PCRE pattern and keeps the last 100 in a ring. A lookup
// searches the slots under the lock; on a miss the option prefix is split off, the callouts are
// renumbered, the matcher compiles the rest, and the result replaces the oldest slot. The cache
// owns its patterns: a returned pointer holds until its slot is refilled, which takes 100 further
// compilations. Failures are not cached.
constexpr int CacheSize = 100;
// The number the matcher gives automatic callouts (option C).
constexpr int AutomaticCallout = 255;

constexpr int ErrorCalloutNumberTooLarge = 38;
constexpr int ErrorCalloutNotClosed = 39;

// Slots fill in ascending order and wrap, so the filled ones are 0 to last_filled until slot 99 is
// reached, and all 100 from then on. full remembers this, because last_filled then starts again at
// 0. last_used is -1 only while the cache is empty.
struct Cache {
    CompiledPattern* slots[CacheSize] = {};
    int last_used = -1;
    int last_filled = -1;
    bool full = false;
};

Cache g_cache;
// The one lock of the program: window searches may match titles from another thread.
std::atomic_flag g_cache_lock = ATOMIC_FLAG_INIT;

// Spins until the flag is free; the destructor frees it on every way out of the scope. The lock is
// not re-entrant: a thread taking it twice would wait for itself forever, so nothing run under it
// may call CompilePatternCached or CachedPatternSlot.
struct CacheLock {
    CacheLock() {
        while (g_cache_lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~CacheLock() { g_cache_lock.clear(std::memory_order_release); }
};

// Null is accepted because slots are still null when the ring is filled for the first time.
void FreePattern(CompiledPattern* pattern) {
    if (!pattern)
        return;
    if (pattern->study)
        pcre_free_study(pattern->study);
    if (pattern->code)
        pcre_free(pattern->code);
    delete pattern;
}

int FindSlot(const char* text) {
    if (g_cache.last_used < 0)
        return -1;
    if (g_cache.slots[g_cache.last_used]->text == text)
        return g_cache.last_used;
    // Half the count is far enough, as each distance tries two slots: with 5 filled and last_used
    // 0, distance 1 tries 1 and 4, distance 2 tries 2 and 3.
    int count = g_cache.full ? CacheSize : g_cache.last_filled + 1;
    // Outward from the last used slot, alternately forward and backward.
    for (int distance = 1; distance <= count / 2; ++distance) {
        int forward = (g_cache.last_used + distance) % count;
        if (g_cache.slots[forward] && g_cache.slots[forward]->text == text)
            return forward;
        int backward = (g_cache.last_used - distance + count) % count;
        if (g_cache.slots[backward] && g_cache.slots[backward]->text == text)
            return backward;
    }
    return -1;
}

struct Options {
    int flags = 0;
    int newline = PCRE_NEWLINE_CRLF;
    bool position_mode = false;
    bool study = false;
    int length = 0;  // of the prefix with its ")", or 0 when there is none
};

Options ReadOptions(const char* text) {
    Options options;
    const char* close = strchr(text, ')');
    if (!close)
        return options;
    // Collected apart from the defaults, so that letters read before an unknown character are
    // dropped. "im)abc" gives two flags and length 3; "is(a)b" stops at "(" and returns the
    // untouched defaults with length 0.
    Options read;
    for (const char* p = text; p < close; ++p) {
        switch (*p) {
        case 'i': read.flags |= PCRE_CASELESS; break;
        case 'm': read.flags |= PCRE_MULTILINE; break;
        case 's': read.flags |= PCRE_DOTALL; break;
        case 'x': read.flags |= PCRE_EXTENDED; break;
        case 'A': read.flags |= PCRE_ANCHORED; break;
        case 'D': read.flags |= PCRE_DOLLAR_ENDONLY; break;
        case 'J': read.flags |= PCRE_DUPNAMES; break;
        case 'U': read.flags |= PCRE_UNGREEDY; break;
        case 'X': read.flags |= PCRE_EXTRA; break;
        case 'C': read.flags |= PCRE_AUTO_CALLOUT; break;
        case 'P': read.position_mode = true; break;
        case 'S': read.study = true; break;
        case '\n': read.newline = PCRE_NEWLINE_LF; break;
        case '\r':
            if (p[1] == '\n') {
                read.newline = PCRE_NEWLINE_CRLF;
                // Skips the LF of the pair, which would otherwise be read as an option of its own
                // and turn CRLF into LF.
                ++p;
            } else {
                read.newline = PCRE_NEWLINE_CR;
            }
            break;
        case '\a': read.newline = PCRE_NEWLINE_ANY; break;
        case ' ':
        case '\t': break;
        default: return options;  // not an option prefix: the whole text is the pattern
        }
    }
    read.length = static_cast<int>(close - text) + 1;
    return read;
}

// The offset counts from the start of the pattern proper, without the option prefix. The message
// is a constant text that nobody frees.
struct CompileError {
    int code = 0;
    int offset = 0;
    const char* message = nullptr;
};

// Rewrites every callout as (?Cn) with n counting from 1, remembering what was written, and
// resolves named callouts to user functions now, at compile time. `map` gives, for each
// byte of the rewritten pattern, the offset of the byte it came from, so that the matcher's
// error offsets can be given in the script's own terms.
bool TranslateCallouts(const char* pattern, std::string* out, std::vector<int>* map,
                       std::vector<CalloutTarget>* callouts, CompileError* error) {
    callouts->assign(1, CalloutTarget{});
    size_t length = strlen(pattern);
    auto copy = [&](size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            *out += pattern[from + i];
            map->push_back(static_cast<int>(from + i));
        }
    };
    bool in_class = false;
    bool quoted = false;
    for (size_t i = 0; i < length;) {
        char c = pattern[i];
        if (quoted) {
            if (c == '\\' && pattern[i + 1] == 'E') {
                quoted = false;
                copy(i, 2);
                i += 2;
            } else {
                copy(i++, 1);
            }
            continue;
        }
        if (c == '\\') {
            if (pattern[i + 1] == 'Q')
                quoted = true;
            copy(i, i + 1 < length ? 2 : 1);
            i += 2;
            continue;
        }
        if (in_class) {
            if (c == ']')
                in_class = false;
            copy(i++, 1);
            continue;
        }
        if (c == '[') {
            in_class = true;
            copy(i++, 1);
            // A "]" first in the class (after an optional "^") is a member, not its end.
            if (pattern[i] == '^')
                copy(i++, 1);
            if (pattern[i] == ']')
                copy(i++, 1);
            continue;
        }
        if (c != '(' || pattern[i + 1] != '?' || pattern[i + 2] != 'C') {
            copy(i++, 1);
            continue;
        }
        size_t start = i + 3;
        size_t p = start;
        CalloutTarget target;
        while (IsDigit(pattern[p]))
            ++p;
        bool numbered = p > start && (pattern[p] == ')' || pattern[p] == ':');
        size_t name_start = start;
        if (numbered) {
            long number = strtol(std::string(pattern + start, p - start).c_str(), nullptr, 10);
            if (p - start > 3 || number > 255) {
                *error = {ErrorCalloutNumberTooLarge, static_cast<int>(p), MessageText(Message::CalloutNumberTooLarge)};
                return false;
            }
            target.number = static_cast<int>(number);
            if (pattern[p] == ')') {
                name_start = p;
            } else {
                name_start = p + 1;
            }
        }
        const char* close = strchr(pattern + name_start, ')');
        if (!close) {
            *error = {ErrorCalloutNotClosed, static_cast<int>(length), MessageText(Message::CalloutNotClosed)};
            return false;
        }
        size_t name_length = static_cast<size_t>(close - (pattern + name_start));
        if (name_length) {
            Func* function = LookupFunction(pattern + name_start, name_length);
            if (!function || function->is_built_in) {
                *error = {ErrorCalloutNotClosed, static_cast<int>(name_start), MessageText(Message::CalloutNotClosed)};
                return false;
            }
            target.function = function;
        }
        int matcher_number = static_cast<int>(callouts->size());
        if (matcher_number >= AutomaticCallout) {
            // More callouts than numbers: the rest share the last number's target.
            matcher_number = AutomaticCallout - 1;
        } else {
            callouts->push_back(target);
        }
        std::string replacement = "(?C" + std::to_string(matcher_number) + ")";
        for (char r : replacement) {
            *out += r;
            map->push_back(static_cast<int>(i));
        }
        i = static_cast<size_t>(close - pattern) + 1;
    }
    map->push_back(static_cast<int>(length));
    callouts->resize(AutomaticCallout + 1);
    callouts->back().number = AutomaticCallout;
    return true;
}

CompiledPattern* Compile(const char* text, CompileError* error) {
    Options options = ReadOptions(text);
    const char* proper = text + options.length;
    auto pattern = new CompiledPattern;
    pattern->text = text;
    pattern->options_length = options.length;
    pattern->position_mode = options.position_mode;
    // Both settings take CR LF as a single newline.
    pattern->crlf_is_newline = options.newline == PCRE_NEWLINE_CRLF || options.newline == PCRE_NEWLINE_ANY;
    std::string translated;
    std::vector<int> map;
    if (!TranslateCallouts(proper, &translated, &map, &pattern->callouts, error)) {
        delete pattern;
        return nullptr;
    }
    const char* message = nullptr;
    int offset = 0;
    pattern->code = pcre_compile2(translated.c_str(), options.flags | options.newline, &error->code, &message, &offset,
                                  nullptr);
    // No compiled code or study data exists yet, so a plain delete is enough here.
    if (!pattern->code) {
        error->message = message;
        // Turns the matcher's offset in the rewritten pattern into one in the written pattern; an
        // offset outside the map is passed on as it is.
        error->offset = offset >= 0 && static_cast<size_t>(offset) < map.size() ? map[static_cast<size_t>(offset)] : offset;
        delete pattern;
        return nullptr;
    }
    pcre_fullinfo(pattern->code, nullptr, PCRE_INFO_CAPTURECOUNT, &pattern->capture_count);
    // Indexed by subpattern number, with entry 0 for the whole match; unnamed subpatterns keep an
    // empty entry.
    pattern->names.resize(static_cast<size_t>(pattern->capture_count) + 1);
    int name_count = 0;
    int entry_size = 0;
    const unsigned char* table = nullptr;
    pcre_fullinfo(pattern->code, nullptr, PCRE_INFO_NAMECOUNT, &name_count);
    pcre_fullinfo(pattern->code, nullptr, PCRE_INFO_NAMEENTRYSIZE, &entry_size);
    pcre_fullinfo(pattern->code, nullptr, PCRE_INFO_NAMETABLE, &table);
    // Each entry: the subpattern number in two bytes, high first, then the name.
    for (int i = 0; i < name_count && table; ++i) {
        const unsigned char* entry = table + i * entry_size;
        // Bytes 1 and 4, for example, give subpattern 260.
        size_t number = static_cast<size_t>((entry[0] << 8) | entry[1]);
        if (number < pattern->names.size())
            pattern->names[number] = reinterpret_cast<const char*>(entry + 2);
    }
    if (options.study) {
        const char* study_error = nullptr;
        // A null result is no failure: the pattern then simply matches without study data.
        pattern->study = pcre_study(pattern->code, 0, &study_error);
    }
    return pattern;
}

}  // namespace

const CompiledPattern* CompilePatternCached(const char* text, EvalToken* result, const char* caller,
                                            CompileErrors errors) {
    CompileError error;
    {
        CacheLock lock;
        int slot = FindSlot(text);
        if (slot >= 0) {
            g_cache.last_used = slot;
            return g_cache.slots[slot];
        }
        CompiledPattern* pattern = Compile(text, &error);
        if (pattern) {
            int next = (g_cache.last_filled + 1) % CacheSize;
            if (next == CacheSize - 1)
                g_cache.full = true;
            FreePattern(g_cache.slots[next]);
            g_cache.slots[next] = pattern;
            g_cache.last_filled = next;
            g_cache.last_used = next;
            return pattern;
        }
    }
    if (errors == CompileErrors::Ignore)
        return nullptr;
    if (result)
        ReturnEmpty(*result);
    char message[512];
    snprintf(message, sizeof message, MessageText(Message::PatternCompileError), error.code, error.offset,
             error.message ? error.message : "");
    (void)SetErrorLevelText(message, caller);
    return nullptr;
}

// Doesn't move last_used, so asking has no effect on later searches. The number describes the
// cache only until the slot is refilled.
int CachedPatternSlot(const char* text) {
    CacheLock lock;
    for (int i = 0; i < CacheSize; ++i)
        if (g_cache.slots[i] && g_cache.slots[i]->text == text)
            return i;
    return -1;
}
