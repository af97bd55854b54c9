// Finding the standard dialogs ("#32770" windows) of a set of processes, reading their title
// and message, and answering them from outside: with the default button, or by pressing a
// named button after typing text into the dialog's input field.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace watcher {

// The visible top-level dialogs owned by any of `process_ids`, the oldest first as far as the
// z-order tells (a dialog opened over another sits above it).
std::vector<HWND> FindDialogs(const std::vector<DWORD>& process_ids);

// The dialog's caption.
std::wstring DialogTitle(HWND dialog);

// The dialog's message: a message box's text, another dialog's prompt (its first static text),
// or empty for dialogs with neither (the open and save dialogs).
std::wstring DialogMessage(HWND dialog);

// Presses the dialog's default button (DM_GETDEFID, else OK, else Cancel).
void PressDefaultButton(HWND dialog);

enum class AnswerOutcome {
    Pressed,
    PressedTextRejected,  // the button was pressed, but the text could not be placed
    NoSuchButton,         // nothing was done
};

// Types `text` (when given) into the dialog's input field and presses the button whose caption,
// without "&", equals `button` ignoring case. The input field is the file-name box of an open
// or save dialog, the selection of a folder dialog, otherwise the first edit control.
[[nodiscard]] AnswerOutcome AnswerDialog(HWND dialog, const std::wstring& button, const std::optional<std::wstring>& text);

// Selects `path` in a folder dialog's tree (read back to be sure); false when the dialog has
// no folder tree or the selection did not land there.
[[nodiscard]] bool SelectFolder(HWND dialog, const std::wstring& path);

}  // namespace watcher
