// The native MsgBox: the platform writes the box's DIALOG line; with nobody to press a button,
// the box's default button is the answer.
#include "ui/message_box.h"

#include "platform/platform.h"
#include "ui/dialog_options.h"

int ShowScriptMsgBox(const char* text, const char* title, unsigned type, uint32_t) {
    (void)platform::ShowMessageBox(text, title, type | platform::MessageBoxSetForeground);
    return DefaultMsgBoxAnswer(type);
}
