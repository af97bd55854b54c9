// The compiled-pattern cache: a pattern is compiled once and reused, and the 101st new
// pattern takes the slot of the oldest.
#include <gtest/gtest.h>

#include <string>

#include "lib/regex_cache.h"

namespace {

std::string PatternNumber(int number) { return "i)cache-test-" + std::to_string(number); }

TEST(RegexCacheTest, ReusesCompiledPatternAndEvictsOldest) {
    const CompiledPattern* first = CompilePatternCached(PatternNumber(0).c_str(), nullptr, "test");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CompilePatternCached(PatternNumber(0).c_str(), nullptr, "test"), first);
    int first_slot = CachedPatternSlot(PatternNumber(0).c_str());
    ASSERT_GE(first_slot, 0);

    for (int number = 1; number <= 100; ++number)
        ASSERT_NE(CompilePatternCached(PatternNumber(number).c_str(), nullptr, "test"), nullptr) << number;

    // 100 more patterns went round the whole cache: the newest sits where the first did.
    EXPECT_EQ(CachedPatternSlot(PatternNumber(0).c_str()), -1);
    EXPECT_EQ(CachedPatternSlot(PatternNumber(100).c_str()), first_slot);
    EXPECT_EQ(CachedPatternSlot(PatternNumber(1).c_str()), (first_slot + 1) % 100);
    // A hit anywhere in the cache is found, not compiled again into a new slot.
    const CompiledPattern* middle = CompilePatternCached(PatternNumber(50).c_str(), nullptr, "test");
    EXPECT_EQ(CachedPatternSlot(PatternNumber(50).c_str()), (first_slot + 50) % 100);
    EXPECT_EQ(CompilePatternCached(PatternNumber(50).c_str(), nullptr, "test"), middle);
    EXPECT_EQ(CachedPatternSlot(PatternNumber(1).c_str()), (first_slot + 1) % 100);
}

TEST(RegexCacheTest, ReadsOptionPrefix) {
    struct Case {
        const char* pattern;
        int options_length;
        bool position_mode;
    };
    const Case cases[] = {
        {"P)x", 2, true},
        {"im S)x", 5, false},
        {"(abc)", 0, false},
        {"abc", 0, false},
        {"\r\n)x", 3, false},
    };
    for (const Case& c : cases) {
        const CompiledPattern* pattern = CompilePatternCached(c.pattern, nullptr, "test");
        ASSERT_NE(pattern, nullptr) << c.pattern;
        EXPECT_EQ(pattern->options_length, c.options_length) << c.pattern;
        EXPECT_EQ(pattern->position_mode, c.position_mode) << c.pattern;
    }
}

}  // namespace
