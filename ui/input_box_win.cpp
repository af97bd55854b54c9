// The InputBox command: dialog resource 205 sized, placed and filled from the command's
// parameters, one slot per open InputBox (nested by interrupting threads), its time-out.
#include <windows.h>

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "host/main_window_win.h"
#include "host/message_loop_win.h"
#include "host/message_pump.h"
#include "exec/messages.h"
#include "host/tray_icon_win.h"
#include "launcher/resource_ids.h"
#include "loader/script_model.h"
#include "ui/dialog_options.h"
#include "ui/dialog_protocol_win.h"
#include "ui/message_box.h"
#include "ui/windows_dialog_commands_win.h"
#include "vars/variable.h"

namespace {

constexpr size_t MaxPromptLength = 4095;
constexpr size_t MaxDefaultLength = 4095;
// Slot 0 uses timer id 10, slot 2 uses id 12, so an id names the slot it was set for.
constexpr UINT_PTR FirstTimeoutTimerId = 10;
// Marks a blank parameter. Zero and ordinary negative coordinates stay usable as real positions.
constexpr int PositionUnset = INT32_MIN;

// RunInputBox fills a slot before its dialog exists, Initialise adds the window handle and font,
// and WM_DESTROY frees the font. The slot must stay in place while the modal call runs, because
// the dialog procedure keeps reading it.
struct InputBoxSlot {
    std::string title;
    std::string prompt;
    std::string default_text;
    int width = PositionUnset;
    int height = PositionUnset;
    int x = PositionUnset;
    int y = PositionUnset;
    Variable* output = nullptr;
    bool hide = false;
    uint32_t timeout = 0;
    HWND dialog = nullptr;
    HFONT font = nullptr;
};
// Used as a stack: g_slot_count is both the number of open dialogs and the index the next one
// takes.
InputBoxSlot g_slots[MaxOpenOtherDialogs];
int g_slot_count = 0;

// The slot of `dialog`, searched from the newest; the newest unclaimed slot while the dialog
// is being created.
InputBoxSlot* SlotOf(HWND dialog) {
    // A slot not yet claimed holds a null handle and matches no real window, so a message arriving
    // before Initialise has stored the handle gets null.
    for (int i = g_slot_count - 1; i >= 0; --i)
        if (g_slots[i].dialog == dialog)
            return &g_slots[i];
    return nullptr;
}

int PositionParameter(const char* text) {
    return *text ? static_cast<int>(TextToInteger(text)) : PositionUnset;
}

// Stores the edit field's text into the slot's variable (empty after Cancel in the legacy
// dialect). False when the variable refused it.
bool StoreText(HWND dialog, InputBoxSlot& slot, bool cancelled) {
    // Without an output variable there is nothing to refuse, so the dialog still ends with the
    // button's own id.
    if (!slot.output)
        return true;
    // Outside the legacy dialect Cancel falls through, and the typed text is stored just as after
    // OK.
    if (cancelled && g_script.legacy_dialect)
        return slot.output->Assign("") == Ok;
    HWND edit = GetDlgItem(dialog, IDC_INPUTBOX_EDIT);
    int length = GetWindowTextLengthA(edit);
    // The extra byte holds the terminator. GetWindowTextLengthA may report more than the real
    // length, so the count returned by the copy is the one stored.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    length = GetWindowTextA(edit, text.data(), length + 1);
    return slot.output->Assign(text.data(), static_cast<size_t>(length)) == Ok;
}

// Works upwards from the bottom edge, and the prompt takes what is left. With a 400x200 client,
// 75x23 buttons and a 20-high edit field, the buttons sit at y 172 and x 60 and 260, the edit at y
// 147, and the prompt is 132 high.
void LayOut(HWND dialog, int width, int height) {
    HWND ok = GetDlgItem(dialog, IDOK);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    HWND edit = GetDlgItem(dialog, IDC_INPUTBOX_EDIT);
    HWND prompt = GetDlgItem(dialog, IDC_INPUTBOX_PROMPT);
    RECT rect;
    // GetWindowRect answers in screen coordinates, so only differences are used. Cancel is given
    // OK's size.
    GetWindowRect(ok, &rect);
    int button_width = rect.right - rect.left, button_height = rect.bottom - rect.top;
    int button_y = height - button_height - 5;
    MoveWindow(ok, width / 4 - (button_width + 5) / 2, button_y, button_width, button_height, FALSE);
    MoveWindow(cancel, 3 * width / 4 - (button_width + 5) / 2, button_y, button_width, button_height, FALSE);
    GetWindowRect(edit, &rect);
    int edit_height = rect.bottom - rect.top;
    int edit_y = button_y - 5 - edit_height;
    MoveWindow(edit, 5, edit_y, width - 10, edit_height, FALSE);
    MoveWindow(prompt, 5, 5, width - 10, edit_y - 10 - 5, FALSE);
    // The moves above ask for no repaint, so this one call redraws the whole dialog.
    InvalidateRect(dialog, nullptr, TRUE);
}

void Initialise(HWND dialog, InputBoxSlot& slot) {
    if (g_host.close_open_clipboard)
        g_host.close_open_clipboard();
    slot.dialog = dialog;
    HWND edit = GetDlgItem(dialog, IDC_INPUTBOX_EDIT);
    if (slot.hide)
        SendMessageA(edit, EM_SETPASSWORDCHAR, '*', 0);
    SetWindowTextA(dialog, slot.title.c_str());
    SetDlgItemTextA(dialog, IDC_INPUTBOX_PROMPT, slot.prompt.c_str());

    RECT outer;
    GetWindowRect(dialog, &outer);
    int width = slot.width != PositionUnset ? slot.width : outer.right - outer.left;
    int height = slot.height != PositionUnset ? slot.height : outer.bottom - outer.top;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int x = slot.x != PositionUnset ? slot.x : work.left + (work.right - work.left - width) / 2;
    int y = slot.y != PositionUnset ? slot.y : work.top + (work.bottom - work.top - height) / 2;
    MoveWindow(dialog, x, y, width, height, TRUE);
    RECT client;
    GetClientRect(dialog, &client);
    SendMessageA(dialog, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    SetWindowTextA(edit, slot.default_text.c_str());
    if (GetForegroundWindow() != dialog)
        SetForegroundWindow(dialog);

    HICON small_icon = g_custom_tray.small_icon, large_icon = g_custom_tray.large_icon;
    if (!small_icon || !large_icon) {
        small_icon = large_icon = LoadIconA(g_instance, MAKEINTRESOURCEA(IDI_MAIN));
    }
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));

    if (IsWindowsVistaOrLater()) {
        HDC screen = GetDC(nullptr);
        int font_height = -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        slot.font = CreateFontA(font_height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Segoe UI");
        if (slot.font)
            for (int id : {IDC_INPUTBOX_PROMPT, IDC_INPUTBOX_EDIT, IDOK, IDCANCEL})
                SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(slot.font), TRUE);
    }
    if (slot.timeout)
        SetTimer(dialog, FirstTimeoutTimerId + static_cast<UINT_PTR>(&slot - g_slots), slot.timeout, nullptr);
}

INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT monitor_answer;
    // The return value only says that the message was handled; the monitor's actual answer has to
    // travel through DWLP_MSGRESULT.
    if (OfferMessageToMonitor(dialog, message, wparam, lparam, &monitor_answer)) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, monitor_answer);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG:
        // The slot index that RunInputBox passed to DialogBoxParamA.
        Initialise(dialog, g_slots[lparam]);
        return TRUE;
    case WM_SIZE:
        // A minimised window reports an empty client area, which would collapse the controls.
        if (wparam != SIZE_MINIMIZED)
            LayOut(dialog, LOWORD(lparam), HIWORD(lparam));
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        if (id != IDOK && id != IDCANCEL)
            return FALSE;
        InputBoxSlot* slot = SlotOf(dialog);
        if (!slot)
            return FALSE;
        // The text is read while the edit field still exists. A refused store ends the dialog with
        // 0, which RunInputBox turns into Fail.
        bool stored = StoreText(dialog, *slot, id == IDCANCEL);
        KillTimer(dialog, FirstTimeoutTimerId + static_cast<UINT_PTR>(slot - g_slots));
        EndDialog(dialog, stored ? id : 0);
        return TRUE;
    }
    case WM_TIMER: {
        InputBoxSlot* slot = SlotOf(dialog);
        if (!slot || wparam != FirstTimeoutTimerId + static_cast<UINT_PTR>(slot - g_slots))
            return FALSE;
        (void)StoreText(dialog, *slot, false);
        // The text typed so far has been stored as after OK; -2 tells RunInputBox about the
        // time-out, whether or not the store succeeded.
        EndDialog(dialog, -2);
        KillTimer(dialog, wparam);
        return TRUE;
    }
    case WM_DESTROY:
        if (InputBoxSlot* slot = SlotOf(dialog); slot && slot->font) {
            DeleteObject(slot->font);
            slot->font = nullptr;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

// InputBox, OutputVar, Title, Prompt, Hide, Width, Height, X, Y, Font, Timeout, Default
ResultCode RunInputBox(Line&) {
    if (g_slot_count >= MaxOpenOtherDialogs) {
        ShowScriptMsgBox(RunTimeErrorText(Message::TooManyInputBoxes).c_str(), DialogTitle("").c_str(), 0, 0);
        return Fail;
    }
    InputBoxSlot& slot = g_slots[g_slot_count];
    slot = InputBoxSlot{};
    slot.output = g_arg_variable[0];
    slot.title = DialogTitle(g_arg_text[1]);
    slot.prompt.assign(g_arg_text[2], strnlen(g_arg_text[2], MaxPromptLength));
    slot.hide = g_arg_text[3][0] == 'H' || g_arg_text[3][0] == 'h';
    slot.width = PositionParameter(g_arg_text[4]);
    slot.height = PositionParameter(g_arg_text[5]);
    if (slot.width != PositionUnset && slot.width < 0)
        slot.width = 0;
    if (slot.height != PositionUnset && slot.height < 0)
        slot.height = 0;
    slot.x = PositionParameter(g_arg_text[6]);
    slot.y = PositionParameter(g_arg_text[7]);
    slot.timeout = DialogTimeoutMilliseconds(g_arg_text[9]);
    slot.default_text.assign(g_arg_text[10], strnlen(g_arg_text[10], MaxDefaultLength));
    int index = g_slot_count++;

    INT_PTR result;
    {
        DialogScope scope(DialogKind::InputBox, 0);
        result = DialogBoxParamA(g_instance, MAKEINTRESOURCEA(IDD_INPUTBOX), ThreadDialogOwner(), InputBoxProc, index);
    }
    --g_slot_count;
    switch (result) {
    case IDOK: SetDialogErrorLevel("0"); return Ok;
    case IDCANCEL:
        if (!g_script.legacy_dialect)
            SetDialogErrorLevel("1");
        return Ok;
    case -2: SetDialogErrorLevel("2"); return Ok;
    case -1:
        ShowScriptMsgBox(MessageText(Message::InputBoxNotDisplayed), DialogTitle("").c_str(), 0, 0);
        return Fail;
    case 0: return Fail;
    default: return Ok;
    }
}
