// Every message text the system shows of its own, named by an enumerator of one table
// (message_list.h), and the formatting of the texts that take arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exec/message_list.h"

enum class Message {
#define QLS_MESSAGE_ID(name, text) name,
    QLS_MESSAGE_ROWS(QLS_MESSAGE_ID)
#undef QLS_MESSAGE_ID
};

inline constexpr const char* MessageTexts[] = {
#define QLS_MESSAGE_TEXT(name, text) text,
    QLS_MESSAGE_ROWS(QLS_MESSAGE_TEXT)
#undef QLS_MESSAGE_TEXT
};

inline constexpr size_t MessageCount = sizeof MessageTexts / sizeof MessageTexts[0];

// The text of a row: a plain text, or a printf format for FormatMessageText.
constexpr const char* MessageText(Message message) { return MessageTexts[static_cast<size_t>(message)]; }

// A row's format filled with its arguments. It keeps the row it came from, since where a
// report puts the thread-exit sentence depends on the row's text, not on the arguments.
struct FormattedMessage {
    Message message;
    std::string text;
};

FormattedMessage FormatMessageText(Message message, ...);
