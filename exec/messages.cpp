// Filling a message row's printf format with its arguments.
#include "exec/messages.h"

#include <cstdarg>
#include <cstdio>

// Measures the filled text first, then writes it into a string sized to fit; a zero or failed
// measurement leaves the text empty.
FormattedMessage FormatMessageText(Message message, ...) {
    FormattedMessage formatted{message, {}};
    va_list arguments;
    va_start(arguments, message);
    // vsnprintf uses up its list, so measuring takes a copy.
    va_list measuring;
    va_copy(measuring, arguments);
    int length = vsnprintf(nullptr, 0, MessageText(message), measuring);
    va_end(measuring);
    if (length > 0) {
        formatted.text.resize(static_cast<size_t>(length));
        // The extra one admits the terminator, which lands on the string's own.
        vsnprintf(formatted.text.data(), formatted.text.size() + 1, MessageText(message), arguments);
    }
    va_end(arguments);
    return formatted;
}
