// The common protocol of the standard dialogs.
#include "ui/dialog_protocol_win.h"

#include <vector>

#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "exec/thread_settings.h"
#include "vars/variable.h"

// Prepares the program for a modal dialog and finishes the setup once its window exists.
// DialogScope counts the dialog and posts a notice to the main window; the dialog's own message
// loop delivers it to OnDialogShowing, which InstallDialogNotice must have hooked in beforehand.
// That handler finds the window, records it in the innermost open message box and starts the
// time-out.
HWND (*g_gui_window_handle)(const GuiWindow* window) = nullptr;

namespace {

int g_open_dialogs[4] = {};
// Innermost last. The pointers are borrowed, so each box must outlive its entry.
std::vector<OpenMsgBox*> g_open_msgboxes;

constexpr UINT_PTR MsgBoxTimeoutTimerId = 3;

BOOL CALLBACK FindDialogOfProcess(HWND window, LPARAM found) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    // Room for "#32770" and its NUL with one to spare; a longer class name is cut to seven
    // characters and cannot match.
    char class_name[8];
    if (process_id != GetCurrentProcessId() || !GetClassNameA(window, class_name, sizeof class_name) ||
        lstrcmpA(class_name, "#32770") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK EndTimedOutMsgBox(HWND dialog, UINT, UINT_PTR id, DWORD) {
    KillTimer(dialog, id);
    for (OpenMsgBox* box : g_open_msgboxes)
        if (box->dialog == dialog)
            box->timed_out = true;
    // -2 is MsgBoxTimeout.
    EndDialog(dialog, -2);
}

// The notice, handled by the main window when the dialog's own loop first runs: the dialog
// now exists, hidden or shown.
void OnDialogShowing(LPARAM timeout) {
    if (g_host.close_open_clipboard)
        g_host.close_open_clipboard();
    HWND dialog = nullptr;
    EnumWindows(FindDialogOfProcess, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    // A box that has its window keeps it when another dialog opens later.
    if (!g_open_msgboxes.empty() && !g_open_msgboxes.back()->dialog)
        g_open_msgboxes.back()->dialog = dialog;
    if (GetForegroundWindow() != dialog)
        SetForegroundWindow(dialog);
    if (timeout > 0)
        SetTimer(dialog, MsgBoxTimeoutTimerId, static_cast<UINT>(timeout), EndTimedOutMsgBox);
}

}  // namespace

int OpenDialogCount(DialogKind kind) { return g_open_dialogs[static_cast<int>(kind)]; }

HWND ThreadDialogOwner() {
    if (!g_thread->dialog_owner || !g_gui_window_handle)
        return nullptr;
    HWND owner = g_gui_window_handle(g_thread->dialog_owner);
    return owner && IsWindow(owner) ? owner : nullptr;
}

DialogScope::DialogScope(DialogKind kind, uint32_t msgbox_timeout_milliseconds)
    : kind_(kind), was_interruptible_(g_thread->interruptible) {
    g_thread->interruptible = true;
    // Pumping must precede the post, or the notice would be used up before the dialog exists.
    if (MessageIsWaiting())
        PumpMessages(-1, PumpMode::ReturnAfterMessages);
    if (g_main_window)
        PostMessageA(g_main_window, WM_COMMNOTIFY, DialogShowingMessage, static_cast<LPARAM>(msgbox_timeout_milliseconds));
    ++g_open_dialogs[static_cast<int>(kind_)];
}

// Restores the flag through g_thread, which must then point to the same settings as at
// construction.
DialogScope::~DialogScope() {
    --g_open_dialogs[static_cast<int>(kind_)];
    g_thread->interruptible = was_interruptible_;
}

void PushOpenMsgBox(OpenMsgBox* box) { g_open_msgboxes.push_back(box); }
// Calls must pair with PushOpenMsgBox in nested order; the list must not be empty.
void PopOpenMsgBox() { g_open_msgboxes.pop_back(); }

void InstallDialogNotice() { g_main_window_hooks.dialog_showing = OnDialogShowing; }

void SetDialogErrorLevel(const char* value) {
    if (g_error_level)
        (void)g_error_level->Assign(value);
}
