// The search modes: a fold table per mode and the forward and backward searches over it.
#include "lib/string_search.h"

#include <cstring>

#include "exec/thread_state.h"
#include "platform/platform.h"

namespace {

// Searches compare bytes through a 256-entry table that maps each byte to its folded form, or
// directly when case matters. The two tables are built on first use and then kept, and TableOf
// picks between them. CommandSearchMode turns the thread's setting into a mode, which callers pass
// to the forward search, the backward search or the whole-text comparison. The searches work on
// explicit lengths, so zero bytes can be part of the text; CompareInMode stops at the terminator.
struct FoldTable {
    unsigned char folded[256];
};

const FoldTable& AsciiFold() {
    static const FoldTable table = [] {
        FoldTable t{};
        for (int c = 0; c < 256; ++c)
            t.folded[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return t;
    }();
    return table;
}

// The locale's folding is asked for once: the user's locale does not change while the
// program runs, and asking per byte would make every search a series of system calls.
const FoldTable& LocaleFold() {
    static const FoldTable table = [] {
        FoldTable t{};
        char bytes[256];
        for (int c = 0; c < 256; ++c)
            bytes[c] = static_cast<char>(c);
        // Byte 0 is left out of the conversion and set by hand below; starting at bytes + 1 keeps
        // each index equal to the byte it stands for.
        platform::ConvertLocaleCase(bytes + 1, 255, platform::LetterCase::Lower);
        t.folded[0] = 0;
        for (int c = 1; c < 256; ++c)
            t.folded[c] = static_cast<unsigned char>(bytes[c]);
        return t;
    }();
    return table;
}

// MatchCase has no table and would get the ASCII one here, so callers must handle that mode first.
const unsigned char* TableOf(SearchMode mode) {
    return mode == SearchMode::LocaleIgnoreCase ? LocaleFold().folded : AsciiFold().folded;
}

}  // namespace

SearchMode CommandSearchMode() {
    switch (CurrentStringCaseSense()) {
    case StringCaseSense::On: return SearchMode::MatchCase;
    case StringCaseSense::Locale: return SearchMode::LocaleIgnoreCase;
    default: return SearchMode::IgnoreCase;
    }
}

unsigned char FoldForSearch(unsigned char c, SearchMode mode) {
    return mode == SearchMode::MatchCase ? c : TableOf(mode)[c];
}

size_t FindText(const char* haystack, size_t haystack_length, size_t from, const char* needle, size_t needle_length,
                SearchMode mode) {
    if (from > haystack_length)
        return TextNotFound;
    // Must come before pin[0] is read below, as an empty needle has no first byte. A from equal to
    // the length is valid here.
    if (needle_length == 0)
        return from;
    // Subtracting, rather than adding from and needle_length, cannot wrap, because from was
    // checked above. It also guarantees that last_start is not below from.
    if (needle_length > haystack_length - from)
        return TextNotFound;
    size_t last_start = haystack_length - needle_length;
    const auto* hay = reinterpret_cast<const unsigned char*>(haystack);
    const auto* pin = reinterpret_cast<const unsigned char*>(needle);
    if (mode == SearchMode::MatchCase) {
        for (size_t i = from; i <= last_start;) {
            // memchr jumps to the next possible first byte, looking no further than last_start so
            // that memcmp stays inside the text. For "abd" in "abcabd", last_start is 3: offset 0
            // fails, then 3 matches.
            const void* first = memchr(hay + i, pin[0], last_start - i + 1);
            if (!first)
                return TextNotFound;
            i = static_cast<size_t>(static_cast<const unsigned char*>(first) - hay);
            if (memcmp(hay + i, pin, needle_length) == 0)
                return i;
            ++i;
        }
        return TextNotFound;
    }
    const unsigned char* fold = TableOf(mode);
    // The folded first byte is computed once and rejects most positions before the inner loop,
    // which therefore starts at 1.
    unsigned char head = fold[pin[0]];
    for (size_t i = from; i <= last_start; ++i) {
        if (fold[hay[i]] != head)
            continue;
        size_t j = 1;
        while (j < needle_length && fold[hay[i + j]] == fold[pin[j]])
            ++j;
        if (j == needle_length)
            return i;
    }
    return TextNotFound;
}

size_t FindTextBackward(const char* haystack, size_t end, const char* needle, size_t needle_length, SearchMode mode) {
    if (needle_length > end)
        return TextNotFound;
    const auto* hay = reinterpret_cast<const unsigned char*>(haystack);
    const auto* pin = reinterpret_cast<const unsigned char*>(needle);
    const unsigned char* fold = mode == SearchMode::MatchCase ? nullptr : TableOf(mode);
    // Testing before decrementing lets the unsigned index reach 0 and stop. With end 6 and a
    // needle of 2, the first position tried is 4, where the match would end exactly at 6.
    for (size_t i = end - needle_length + 1; i-- > 0;) {
        size_t j = 0;
        if (fold) {
            while (j < needle_length && fold[hay[i + j]] == fold[pin[j]])
                ++j;
        } else {
            while (j < needle_length && hay[i + j] == pin[j])
                ++j;
        }
        if (j == needle_length)
            return i;
    }
    return TextNotFound;
}

int CompareInMode(const char* left, const char* right, SearchMode mode) {
    if (mode == SearchMode::MatchCase)
        return strcmp(left, right);
    if (mode == SearchMode::LocaleIgnoreCase)
        return platform::CompareTextLocaleIgnoringCase(left, right);
    const unsigned char* fold = AsciiFold().folded;
    const auto* a = reinterpret_cast<const unsigned char*>(left);
    const auto* b = reinterpret_cast<const unsigned char*>(right);
    for (;; ++a, ++b) {
        // Equal folded bytes with *a at zero mean both texts have ended, giving 0. Because letters
        // fold to lower case, "_" (95) sorts before "A" (97 once folded), unlike in strcmp.
        if (fold[*a] != fold[*b] || !*a)
            return fold[*a] - fold[*b];
    }
}
