// Opening the main window on one of its diagnostic views.
#include "host/diagnostic_views.h"

#include <windows.h>

#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "host/main_window_win.h"

namespace {

DiagnosticView g_last_view = DiagnosticView::None;

void BringToForeground() {
    if (IsIconic(g_main_window))
        ShowWindow(g_main_window, SW_RESTORE);
    else if (!IsWindowVisible(g_main_window))
        ShowWindow(g_main_window, SW_SHOW);
    SetForegroundWindow(g_main_window);
}

}  // namespace

void ShowMainWindowView(DiagnosticView view, ViewRequest request) {
    if (!g_main_window || !g_main_window_edit)
        return;
    if (request == ViewRequest::FromMenu && !g_main_window_allowed) {
        if (view == DiagnosticView::Refresh && g_last_view != DiagnosticView::None)
            SetWindowTextA(g_main_window_edit, MessageText(Message::MainWindowNotAllowed));
        return;
    }

    DiagnosticView shown = view;
    if (view == DiagnosticView::Refresh || view == DiagnosticView::None)
        shown = g_last_view != DiagnosticView::None ? g_last_view : DiagnosticView::Lines;
    // Opening the window again keeps what it showed; only a chosen view or Refresh rebuilds.
    if (view != DiagnosticView::None || g_last_view == DiagnosticView::None) {
        SetWindowTextA(g_main_window_edit, BuildViewText(shown).c_str());
        g_last_view = shown;
    }
    BringToForeground();
    if (shown == DiagnosticView::Lines || shown == DiagnosticView::KeyHistory) {
        // The newest lines and keys are at the end.
        int length = GetWindowTextLengthA(g_main_window_edit);
        SendMessageA(g_main_window_edit, EM_SETSEL, length, length);
        SendMessageA(g_main_window_edit, EM_SCROLLCARET, 0, 0);
    }
}
