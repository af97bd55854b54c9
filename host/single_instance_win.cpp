// Finding an older copy of the script and asking it to exit, or yielding to it.
#include "host/single_instance_win.h"

#include <windows.h>

#include <string>

#include "exec/messages.h"
#include "host/main_window_win.h"
#include "loader/script_model.h"

namespace {

// Posts the request and waits for the older copy's main window to go. Every 100 polls of
// 20 ms the user is asked whether to keep waiting, since a copy stuck in a dialog or a long
// OnExit subroutine may never close.
StartDecision AskToExit(HWND older_window, WPARAM notification) {
    PostMessageA(older_window, WM_COMMNOTIFY, notification, 0);
    int polls = 0;
    for (;;) {
        Sleep(20);
        if (!IsWindow(older_window))
            break;
        if (++polls < 100)
            continue;
        int answer = MessageBoxA(nullptr, MessageText(Message::PreviousInstanceNotClosed),
                                 g_script.file_name, MB_YESNO);
        if (answer == IDNO)
            return StartDecision::GiveUp;
        polls = 0;
    }
    // Give the older copy's teardown a moment to release what it held (tray icon, hooks).
    Sleep(100);
    return StartDecision::Continue;
}

}  // namespace

StartDecision ApplySingleInstanceRule() {
    if (g_script.single_instance_mode == SingleInstanceUnset)
        g_script.single_instance_mode = g_script.IsResident() ? SingleInstancePrompt : SingleInstanceOff;

    bool off = g_script.single_instance_mode == SingleInstanceOff;
    if (off || g_script.restart_flag) {
        if (!g_script.restart_flag)
            return StartDecision::Continue;
        HWND older = FindWindowA("Quillstone", g_script.main_window_title);
        return older ? AskToExit(older, NotifyExitForReload) : StartDecision::Continue;
    }
    if (g_script.force_flag)
        return StartDecision::Continue;

    HWND older = FindWindowA("Quillstone", g_script.main_window_title);
    if (!older)
        return StartDecision::Continue;
    switch (g_script.single_instance_mode) {
    case SingleInstanceIgnore:
        return StartDecision::EndQuietly;
    case SingleInstanceForce:
        return AskToExit(older, NotifyExitReplaced);
    default: {
        int answer = MessageBoxA(nullptr, MessageText(Message::ReplaceOlderInstance), g_script.file_name, MB_YESNO);
        if (answer == IDNO)
            return StartDecision::EndQuietly;
        return AskToExit(older, NotifyExitReplaced);
    }
    }
}
