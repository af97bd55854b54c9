// What every standard dialog does around its modal loop: the per-kind limits, the owner, the
// thread's interruptibility while the dialog is up, and the main window's notice that brings
// the dialog to the foreground and starts a MsgBox's time-out.
#pragma once

#include <windows.h>

#include <cstdint>

struct GuiWindow;

enum class DialogKind { MsgBox = 0, InputBox = 1, FileDialog = 2, FolderDialog = 3 };

// How many dialogs of the kind are open now (nested dialogs of interrupting threads count).
int OpenDialogCount(DialogKind kind);
// The most of one kind open at once.
constexpr int MaxOpenMsgBoxes = 7;
constexpr int MaxOpenOtherDialogs = 4;

// The window that owns the current thread's dialogs: its OwnDialogs window while that exists,
// else none. The GUI subsystem supplies the window of a GuiWindow record.
extern HWND (*g_gui_window_handle)(const GuiWindow* window);
HWND ThreadDialogOwner();

// Steps around one dialog: makes the thread interruptible (serving messages already waiting),
// posts the notice that finds the dialog once its loop runs, and counts the dialog as open;
// the destructor undoes the count and the interruptibility.
class DialogScope {
public:
    DialogScope(DialogKind kind, uint32_t msgbox_timeout_milliseconds);
    ~DialogScope();
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    DialogKind kind_;
    bool was_interruptible_;
};

// The message boxes now open, newest last, so the time-out can tell which one it ended.
struct OpenMsgBox {
    HWND dialog = nullptr;  // known once the notice found it
    bool timed_out = false;
};
void PushOpenMsgBox(OpenMsgBox* box);
void PopOpenMsgBox();

// Installs the main window's handler of the notice.
void InstallDialogNotice();

// ErrorLevel for a dialog's ordinary outcomes (Cancel, a time-out): a user's choice, never
// raised as an exception.
void SetDialogErrorLevel(const char* value);
