// The message table: every row holds a text, and no text is held by two rows, so a wording
// is changed in one place for every subsystem that shows it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "exec/messages.h"

namespace {

constexpr const char* MessageNames[] = {
#define QLS_MESSAGE_NAME(name, text) #name,
    QLS_MESSAGE_ROWS(QLS_MESSAGE_NAME)
#undef QLS_MESSAGE_NAME
};

TEST(MessageTable, NoTextIsHeldByTwoRows) {
    std::map<std::string, const char*> first_row_of_text;
    for (size_t row = 0; row < MessageCount; ++row) {
        auto [held, inserted] = first_row_of_text.emplace(MessageTexts[row], MessageNames[row]);
        EXPECT_TRUE(inserted) << MessageNames[row] << " repeats the text of " << held->second << ": \""
                              << MessageTexts[row] << "\"";
    }
}

TEST(MessageTable, EveryRowHoldsAText) {
    for (size_t row = 0; row < MessageCount; ++row)
        EXPECT_GT(strlen(MessageTexts[row]), 0u) << MessageNames[row];
}

// The reporter adds the thread-exit sentence; a row that carried it too would show it twice.
TEST(MessageTable, NoRowEndsWithTheThreadExitSentence) {
    const std::string sentence = MessageText(Message::ThreadWillExit);
    for (size_t row = 0; row < MessageCount; ++row) {
        if (static_cast<Message>(row) == Message::ThreadWillExit)
            continue;
        EXPECT_EQ(std::string(MessageTexts[row]).find(sentence), std::string::npos) << MessageNames[row];
    }
}

TEST(MessageTable, FormatRowsAreFilledWithTheirArguments) {
    FormattedMessage formatted = FormatMessageText(Message::InvalidKeyName, "Foo");
    EXPECT_EQ(formatted.message, Message::InvalidKeyName);
    EXPECT_EQ(formatted.text, "\"Foo\" is not a valid key name.");
    std::string long_name(1000, 'k');
    EXPECT_EQ(FormatMessageText(Message::NotAllowedAsPrefix, long_name.c_str()).text,
              "\"" + long_name + "\" is not allowed as a prefix key.");
}

}  // namespace
