// The MsgBox command: its two forms, the title, text and time-out rules, and the answer that
// IfMsgBox reads afterwards.
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "loader/script_model.h"
#include "ui/dialog_commands.h"
#include "ui/dialog_options.h"
#include "ui/message_box.h"

ResultCode RunMsgBox(Line& line) {
    unsigned type = 0;
    const char* title = "";
    const char* text = MessageText(Message::PressOkToContinue);
    uint32_t timeout = 0;
    if (line.arg_count == 1) {
        text = g_arg_text[0];
    } else if (line.arg_count > 1) {
        type = static_cast<unsigned>(TextToInteger(g_arg_text[0]));
        title = g_arg_text[1];
        text = g_arg_text[2];
        timeout = DialogTimeoutMilliseconds(g_arg_text[3]);
    }
    std::string shown_title = DialogTitle(title);
    std::string shown_text(text, strnlen(text, MaxMsgBoxTextLength));
    int answer = ShowScriptMsgBox(shown_text.c_str(), shown_title.c_str(), type, timeout);
    if (answer == MsgBoxNoResult)
        return Fail;  // the limit message was the answer; the thread ends without another
    g_thread->msgbox_result = answer;
    return Ok;
}
