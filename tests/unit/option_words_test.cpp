// The option words of the list functions: signs, on/off values with "-" inverting them,
// numbered words and integers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/option_words.h"

namespace {

std::vector<std::string> Words(const char* options) {
    std::vector<std::string> words;
    OptionWord word;
    for (const char* cursor = options; TryNextOptionWord(&cursor, &word);)
        words.push_back((word.minus ? "-" : "") + std::string(word.text, word.length));
    return words;
}

OptionWord Word(const char* text) {
    OptionWord word;
    const char* cursor = text;
    EXPECT_TRUE(TryNextOptionWord(&cursor, &word)) << text;
    return word;
}

TEST(OptionWords, WordsAreSplitOnSpacesAndTabsWithTheirSigns) {
    EXPECT_EQ(Words("  Select\t+Focus  -Check0 "), (std::vector<std::string>{"Select", "Focus", "-Check0"}));
    EXPECT_TRUE(Words("").empty());
    EXPECT_TRUE(Words(" \t ").empty());
}

TEST(OptionWords, OnOffWordsTakeAnOptionalNumberAndMinusInvertsIt) {
    const struct {
        const char* text;
        bool matches;
        bool on;
    } Cases[] = {
        {"Select", true, true},   {"select1", true, true},   {"Select0", true, false},
        {"-Select", true, false}, {"-Select0", true, true},  {"+Select5", true, true},
        {"Selected", false, false}, {"Sel", false, false},   {"Select-1", true, true},
    };
    for (const auto& c : Cases) {
        bool on = false;
        EXPECT_EQ(TryOnOffOption(Word(c.text), "Select", &on), c.matches) << c.text;
        if (c.matches) {
            EXPECT_EQ(on, c.on) << c.text;
        }
    }
}

TEST(OptionWords, NumberedWordsNeedTheirNumber) {
    const struct {
        const char* text;
        bool matches;
        int64_t number;
    } Cases[] = {
        {"Col3", true, 3}, {"col0", true, 0}, {"Col", false, 0}, {"Colx", false, 0}, {"Icon0x10", true, 16},
    };
    for (const auto& c : Cases) {
        int64_t number = -1;
        const char* name = c.text[0] == 'I' ? "Icon" : "Col";
        EXPECT_EQ(TryNumberedOption(Word(c.text), name, &number), c.matches) << c.text;
        if (c.matches) {
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
}

TEST(OptionWords, WholeWordsAndIntegers) {
    EXPECT_TRUE(OptionWordIs(Word("vis"), "Vis"));
    EXPECT_FALSE(OptionWordIs(Word("VisFirst"), "Vis"));
    int64_t number = 0;
    EXPECT_TRUE(TryIntegerOption(Word("120"), &number));
    EXPECT_EQ(number, 120);
    EXPECT_TRUE(TryIntegerOption(Word("0x1F"), &number));
    EXPECT_EQ(number, 31);
    EXPECT_FALSE(TryIntegerOption(Word("12px"), &number));
    EXPECT_FALSE(TryIntegerOption(Word("Auto"), &number));
}

}  // namespace
