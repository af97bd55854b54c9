// The Input command's option letters, end keys and match list, and what collected keys and
// characters do to an Input in progress, on the fixed US layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/input_options.h"

namespace {

TEST(InputOptions, LettersAndNumbers) {
    const struct {
        const char* text;
        bool backspace_edits, case_sensitive, ignore_generated, collect_modified, visible, match_anywhere;
        size_t max_length;
        double timeout;
    } cases[] = {
        {"", true, false, false, false, false, false, InputMaxLength, 0},
        {"b c i m v *", false, true, true, true, true, true, InputMaxLength, 0},
        {"L5", true, false, false, false, false, false, 5, 0},
        {"l99999", true, false, false, false, false, false, InputMaxLength, 0},
        {"L0", true, false, false, false, false, false, InputMaxLength, 0},
        {"T2.5V", true, false, false, false, true, false, InputMaxLength, 2.5},
        {"t0x3L2", true, false, false, false, false, false, 2, 3},
        {"T-1", true, false, false, false, false, false, InputMaxLength, 0},
        {"L", true, false, false, false, false, false, InputMaxLength, 0},
    };
    for (const auto& row : cases) {
        InputOptions options = ParseInputOptions(row.text);
        EXPECT_EQ(options.backspace_edits, row.backspace_edits) << row.text;
        EXPECT_EQ(options.case_sensitive, row.case_sensitive) << row.text;
        EXPECT_EQ(options.ignore_generated, row.ignore_generated) << row.text;
        EXPECT_EQ(options.collect_modified, row.collect_modified) << row.text;
        EXPECT_EQ(options.visible, row.visible) << row.text;
        EXPECT_EQ(options.match_anywhere, row.match_anywhere) << row.text;
        EXPECT_EQ(options.max_length, row.max_length) << row.text;
        EXPECT_DOUBLE_EQ(options.timeout_seconds, row.timeout) << row.text;
    }
}

TEST(InputOptions, EndKeys) {
    EndKeys keys = ParseEndKeys("{Enter}{Esc}!a1{}}}{NoSuchKey}{Del}{vk41}", nullptr);
    EXPECT_EQ(keys.by_vk[0x0D], EndKeyFlag);
    EXPECT_EQ(keys.by_vk[0x1B], EndKeyFlag);
    // ! and 1 share a key: each keeps its own shift state, so together they end either way.
    EXPECT_EQ(keys.by_vk[0x31], EndKeyFlag | EndKeyNeedsShift | EndKeyNeedsNoShift);
    EXPECT_EQ(keys.by_vk[0x41], EndKeyFlag);
    EXPECT_EQ(keys.by_vk[0xDD], EndKeyFlag);  // {}}: a name, whatever its shift state
    EXPECT_EQ(keys.by_sc[0x153], 1);                              // Del is named by scan code
    EXPECT_EQ(keys.by_vk[0x2E], 0);
    EndKeys shifted = ParseEndKeys("!", nullptr);
    EXPECT_EQ(shifted.by_vk[0x31], EndKeyFlag | EndKeyNeedsShift);
}

TEST(InputOptions, MatchList) {
    const struct {
        const char* text;
        std::vector<std::string> phrases;
    } cases[] = {
        {"yes,no", {"yes", "no"}},
        {"a,,b,c", {"a,b", "c"}},
        {",,", {","}},
        {",x,,,", {"x,"}},
        {"", {}},
        {"one, two", {"one", " two"}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ParseMatchList(row.text), row.phrases) << row.text;
}

struct Typed {
    std::unique_ptr<InputSession> session = std::make_unique<InputSession>();
    Typed(const char* options, const char* end_keys, const char* match_list) {
        session->options = ParseInputOptions(options);
        session->end_keys = ParseEndKeys(end_keys, nullptr);
        session->match_list = ParseMatchList(match_list);
        session->status = InputStatus::InProgress;
    }
    // Each character a press of its key (upper case with Shift), or '\b' for Backspace.
    void Type(const char* text) {
        for (const char* p = text; *p; ++p) {
            char c = *p;
            if (c == '\b') {
                InputKeyDown(*session, 0x08, 0x0E, 0);
                continue;
            }
            bool shift = (c >= 'A' && c <= 'Z') || c == '!';
            Vk vk = c == '!' ? '1' : (c >= 'a' && c <= 'z') ? static_cast<Vk>(c - 32) : static_cast<Vk>(c);
            InputKeyDown(*session, vk, 0, shift ? ModLShift : 0);
            InputCharacters(*session, &c, 1);
        }
    }
};

TEST(InputSession, EndConditions) {
    const struct {
        const char* options;
        const char* end_keys;
        const char* match_list;
        const char* typed;
        InputStatus status;
        const char* text;
    } cases[] = {
        {"L5", "", "", "abcdefg", InputStatus::Max, "abcde"},
        {"", "!", "", "a1!b", InputStatus::EndKey, "a1"},
        {"", "a", "", "xA", InputStatus::EndKey, "x"},
        {"", "", "yes,no", "no", InputStatus::Match, "no"},
        {"", "", "yes,no", "oyes", InputStatus::InProgress, "oyes"},
        {"*", "", "yes,no", "oyesx", InputStatus::Match, "oyes"},
        {"", "", "Yes", "yES", InputStatus::Match, "yES"},
        {"C", "", "Yes", "yES", InputStatus::InProgress, "yES"},
        {"C*", "", "es", "yES", InputStatus::InProgress, "yES"},
        {"", "", "", "ab\bc", InputStatus::InProgress, "ac"},
        {"B", "", "", "ab\bc", InputStatus::InProgress, "abc"},
        {"", "", "", "\b\ba", InputStatus::InProgress, "a"},
    };
    for (const auto& row : cases) {
        Typed typed(row.options, row.end_keys, row.match_list);
        typed.Type(row.typed);
        EXPECT_EQ(typed.session->status.load(), row.status) << row.options << " " << row.typed;
        EXPECT_STREQ(typed.session->text, row.text) << row.options << " " << row.typed;
    }
}

TEST(InputSession, InvisibleInputKeepsKeysFromTheWindow) {
    Typed hidden("", "{Enter}", "");
    EXPECT_FALSE(InputKeyDown(*hidden.session, 'A', 0, 0));  // the characters decide
    EXPECT_TRUE(InputCharacters(*hidden.session, "a", 1));
    EXPECT_TRUE(InputKeyDown(*hidden.session, 0x0D, 0, 0));
    EXPECT_EQ(hidden.session->status.load(), InputStatus::EndKey);
    // Once ended, keys pass again.
    EXPECT_FALSE(InputCharacters(*hidden.session, "b", 1));
    Typed visible("V", "", "");
    EXPECT_FALSE(InputCharacters(*visible.session, "a", 1));
}

}  // namespace
