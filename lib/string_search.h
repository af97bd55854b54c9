// Finding one text in another in the three search modes shared by InStr, StringGetPos,
// StringReplace and Sort: ASCII letters folded, exact bytes, or the locale's case folding.
#pragma once

#include <cstddef>

enum class SearchMode {
    IgnoreCase,        // only A to Z fold to a to z; other bytes compare exactly
    MatchCase,         // bytes compare exactly
    LocaleIgnoreCase,  // both sides fold by the user's locale
};

constexpr size_t TextNotFound = static_cast<size_t>(-1);

// The mode of the commands: the thread's StringCaseSense (Off, On, Locale).
SearchMode CommandSearchMode();

// The offset of the first occurrence of `needle` that starts at or after `from`; TextNotFound
// when there is none. An empty needle is found at `from`.
size_t FindText(const char* haystack, size_t haystack_length, size_t from, const char* needle,
                size_t needle_length, SearchMode mode);
// The offset of the last occurrence that ends at or before `end`; TextNotFound when none.
size_t FindTextBackward(const char* haystack, size_t end, const char* needle, size_t needle_length,
                        SearchMode mode);

// The byte `c` folded for comparison in `mode`.
unsigned char FoldForSearch(unsigned char c, SearchMode mode);
// <0, 0 or >0 like strcmp, comparing whole texts in `mode`.
int CompareInMode(const char* left, const char* right, SearchMode mode);
