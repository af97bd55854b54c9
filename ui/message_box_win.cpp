// The MsgBox dialog on Windows: the limit of open boxes, the owner, the time-out.
#include <windows.h>

#include "exec/messages.h"
#include "ui/dialog_options.h"
#include "ui/dialog_protocol_win.h"
#include "ui/message_box.h"

int ShowScriptMsgBox(const char* text, const char* title, unsigned type, uint32_t timeout_milliseconds) {
    int open = OpenDialogCount(DialogKind::MsgBox);
    if (open > MaxOpenMsgBoxes)
        return MsgBoxNoResult;  // the limit message is up: refuse quietly
    if (open == MaxOpenMsgBoxes) {
        // Counted as open, so that requests made while it shows return at once.
        DialogScope scope(DialogKind::MsgBox, 0);
        MessageBoxA(ThreadDialogOwner(), MessageText(Message::TooManyMsgBoxes), DialogTitle("").c_str(), MB_SETFOREGROUND);
        return MsgBoxNoResult;
    }
    OpenMsgBox box;
    PushOpenMsgBox(&box);
    int answer;
    {
        DialogScope scope(DialogKind::MsgBox, timeout_milliseconds);
        answer = MessageBoxA(ThreadDialogOwner(), text, title, type | MB_SETFOREGROUND);
    }
    PopOpenMsgBox();
    if (box.timed_out || (answer == 0 && timeout_milliseconds))
        return MsgBoxTimeout;
    return answer;
}
