// The Control command: checking, enabling, showing, styles, drop-downs, tabs, and the items and
// selection of combo boxes and list boxes.
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "host/message_pump.h"
#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "windows/control_kind_win.h"
#include "windows/control_support_win.h"
#include "windows/window_commands_win.h"
#include "windows/window_styles_win.h"

namespace {

bool Is(const char* word, const char* expected) { return AsciiEqualIgnoringCase(word, expected); }

// With either style LB_SETCURSEL and LB_SELECTSTRING do not work, so Choose asks here before it
// picks a message.
bool IsMultipleSelection(HWND list) {
    return (GetWindowLongPtrA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// Ends a subcommand that acted on the control: ErrorLevel is set first, then the control delay is
// waited out. If ErrorLevel cannot be set, Fail is returned without waiting.
ResultCode Succeed() {
    if (SetErrorLevel(Outcome::Success) != Ok)
        return Fail;
    WaitControlDelay();
    return Ok;
}

// A missing or refusing control is not a script error: the return value is just that of setting
// ErrorLevel.
ResultCode Failed() { return SetErrorLevel(Outcome::Failure); }

// Clicks a check box or radio button so that it changes state as a user's click would.
void ClickCentre(HWND control) {
    HWND top = TopLevelOf(control);
    // SetActiveWindow works only on windows attached to the calling thread's message queue, so the
    // attachment has to come first. It lasts until the function returns.
    InputAttachment attachment(top);
    SetActiveWindow(top);
    RECT rect;
    GetClientRect(control, &rect);
    // A client rectangle starts at 0,0, so half of right and bottom is the centre: a control of
    // 100 by 20 is clicked at 50,10.
    LPARAM centre = MAKELPARAM(rect.right / 2, rect.bottom / 2);
    // Posting returns before the control has handled the click, so its new state cannot be read
    // straight afterwards.
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageA(control, WM_LBUTTONUP, 0, centre);
}

// After a selection changed by message: the parent hears of it as from the user.
bool NotifyParent(HWND control, ListKind kind) {
    HWND parent = GetParent(control);
    int id = GetDlgCtrlID(control);
    // Without a parent or an id there is nobody to tell or no sender to name. Choose then reports
    // failure although the selection has already changed.
    if (!parent || !id)
        return false;
    auto lparam = reinterpret_cast<LPARAM>(control);
    WORD second_code = kind == ListKind::Combo ? 9 : 2;
    // The id goes in the low word and the code in the high word: id 5 with code 9 gives
    // 0x00090005. The second message is sent only if the first one was answered.
    return SendWithTimeout(parent, WM_COMMAND, MAKEWPARAM(id, 1), lparam, nullptr) &&
           SendWithTimeout(parent, WM_COMMAND, MAKEWPARAM(id, second_code), lparam, nullptr);
}

ResultCode Choose(HWND control, ListKind kind, const char* value, bool by_string) {
    // Starts as -1, the value of both CB_ERR and LB_ERR, so a search that finds nothing and never
    // sends LB_SETSEL fails the same test as a refusal by the control.
    DWORD_PTR result = static_cast<DWORD_PTR>(-1);
    if (by_string) {
        auto text = reinterpret_cast<LPARAM>(value);
        if (kind == ListKind::Combo) {
            SendWithTimeout(control, CB_SELECTSTRING, 1, text, &result);
        } else if (!IsMultipleSelection(control)) {
            SendWithTimeout(control, LB_SELECTSTRING, 1, text, &result);
        } else {
            // A multiple-selection list box needs two steps: find the index, with -1 to search
            // from the top, then select it. LB_SETSEL adds the item to those already selected
            // instead of replacing them.
            DWORD_PTR found = static_cast<DWORD_PTR>(-1);
            if (SendWithTimeout(control, LB_FINDSTRING, static_cast<WPARAM>(-1), text, &found) &&
                static_cast<LRESULT>(found) != LB_ERR)
                SendWithTimeout(control, LB_SETSEL, TRUE, static_cast<LPARAM>(found), &result);
        }
    } else {
        int64_t number = TextToInteger(value);
        // Positions count from 1, so "3" becomes index 2. Zero must stop here: as index -1 it
        // would clear a combo box's selection, and LB_SETSEL would apply it to the whole list.
        if (number < 1)
            return Failed();
        auto index = static_cast<WPARAM>(number - 1);
        if (kind == ListKind::Combo)
            SendWithTimeout(control, CB_SETCURSEL, index, 0, &result);
        else if (!IsMultipleSelection(control))
            SendWithTimeout(control, LB_SETCURSEL, index, 0, &result);
        else
            SendWithTimeout(control, LB_SETSEL, TRUE, static_cast<LPARAM>(index), &result);
    }
    // The order matters: the parent is notified only once the control has accepted the selection.
    if (static_cast<LRESULT>(result) == -1 || !NotifyParent(control, kind))
        return Failed();
    return Succeed();
}

ResultCode SetControlStyle(HWND control, int index, const char* value) {
    // An empty value changes nothing and leaves ErrorLevel as it was.
    if (!*value)
        return Ok;
    LONG_PTR old_style = GetWindowLongPtrA(control, index);
    LONG_PTR wanted = StyleFromValue(old_style, value);
    // Styles are 32 bits wide, so only the low halves are compared; a difference in the upper half
    // of a 64-bit value does not count as a change.
    if (static_cast<uint32_t>(wanted) == static_cast<uint32_t>(old_style))
        return SetErrorLevel(Outcome::Success);
    SetWindowLongPtrA(control, index, wanted);
    // Read back because a control may refuse or adjust the bits it is given; anything but an exact
    // match is a failure.
    if (static_cast<uint32_t>(GetWindowLongPtrA(control, index)) != static_cast<uint32_t>(wanted))
        return Failed();
    InvalidateRect(control, nullptr, TRUE);
    return SetErrorLevel(Outcome::Success);
}

void PressTabKey(HWND control, UINT key) {
    // The scan code belongs in bits 16 to 23 of a key message's lParam and the repeat count, here
    // 1, in the low word: scan code 0x4B gives 0x004B0001.
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(control, WM_KEYDOWN, key, scan | 1);
    PumpMessages(-1, PumpMode::ReturnAfterMessages);
    // For a key release the two top bits are set as well, meaning that the key was down before and
    // is now going up.
    PostMessageA(control, WM_KEYUP, key, scan | static_cast<LPARAM>(0xC0000001));
}

}  // namespace

// Control, Cmd, Value, Control, criteria
ResultCode RunControl(Line& line) {
    const char* command = g_arg_text[0];
    const char* value = g_arg_text[1];
    static const char* const Commands[] = {"Check", "Uncheck", "Enable", "Disable", "Show", "Hide", "Style",
                                           "ExStyle", "ShowDropDown", "HideDropDown", "TabLeft", "TabRight",
                                           "Add", "Delete", "Choose", "ChooseString", "EditPaste"};
    // The word is checked before the control is looked up, so a misspelt command is a run-time
    // error even when the window does not exist. It also lets the last line of this function take
    // whatever is left as Choose or ChooseString.
    bool known = false;
    for (const char* word : Commands)
        known = known || Is(command, word);
    if (!known)
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError);
    HWND control = TargetControl(2, 3);
    if (!control)
        return Failed();
    if (Is(command, "Check") || Is(command, "Uncheck")) {
        DWORD_PTR state = 0;
        if (!SendWithTimeout(control, BM_GETCHECK, 0, 0, &state))
            return Failed();
        // Clicks only if the state differs from the one asked for: a checked box with Uncheck, or
        // an unchecked one with Check. An indeterminate box counts as not checked, so Uncheck
        // leaves it alone.
        if ((state == BST_CHECKED) != Is(command, "Check"))
            ClickCentre(control);
        return Succeed();
    }
    if (Is(command, "Enable") || Is(command, "Disable")) {
        // EnableWindow returns the earlier state, not success, so its result is not tested; the
        // same goes for ShowWindow below.
        EnableWindow(control, Is(command, "Enable"));
        return Succeed();
    }
    if (Is(command, "Show") || Is(command, "Hide")) {
        ShowWindow(control, Is(command, "Show") ? SW_SHOWNOACTIVATE : SW_HIDE);
        return Succeed();
    }
    if (Is(command, "Style") || Is(command, "ExStyle"))
        return SetControlStyle(control, Is(command, "Style") ? GWL_STYLE : GWL_EXSTYLE, value);
    if (Is(command, "ShowDropDown") || Is(command, "HideDropDown")) {
        if (!SendWithTimeout(control, CB_SHOWDROPDOWN, Is(command, "ShowDropDown"), 0, nullptr))
            return Failed();
        return Succeed();
    }
    if (Is(command, "TabLeft") || Is(command, "TabRight")) {
        // An empty value means one press. Zero or a negative number presses nothing and still
        // succeeds.
        int64_t count = *value ? TextToInteger(value) : 1;
        for (int64_t index = 0; index < count; ++index)
            PressTabKey(control, Is(command, "TabLeft") ? VK_LEFT : VK_RIGHT);
        return Succeed();
    }
    if (Is(command, "EditPaste")) {
        // TRUE lets the user undo the edit. With nothing selected the text goes in at the caret.
        // The message has no meaningful reply, so only a failed send counts as failure.
        if (!SendWithTimeout(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value), nullptr))
            return Failed();
        return Succeed();
    }
    // The kind is settled only here because the commands above also work on controls that are no
    // lists.
    ListKind kind = ListKindOf(g_arg_text[2], control);
    if (kind == ListKind::Neither)
        return Failed();
    bool combo = kind == ListKind::Combo;
    if (Is(command, "Add")) {
        DWORD_PTR result = 0;
        if (!SendWithTimeout(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value), &result))
            return Failed();
        auto answer = static_cast<LRESULT>(result);
        // The reply is the new item's index, so 0 is a success. The list box error values equal
        // the combo box ones, so one test serves both.
        if (answer == CB_ERR || answer == CB_ERRSPACE)
            return Failed();
        return Succeed();
    }
    if (Is(command, "Delete")) {
        int64_t number = TextToInteger(value);
        DWORD_PTR result = 0;
        // A number below 1 fails before a message is sent. A successful reply is the count of
        // items left, so 0 after deleting the last item is no error.
        if (number < 1 ||
            !SendWithTimeout(control, combo ? CB_DELETESTRING : LB_DELETESTRING, static_cast<WPARAM>(number - 1), 0,
                             &result) ||
            static_cast<LRESULT>(result) == CB_ERR)
            return Failed();
        return Succeed();
    }
    return Choose(control, kind, value, Is(command, "ChooseString"));
}
