// The standard menu commands.
#include "host/menu_commands_win.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "host/diagnostic_views.h"
#include "exec/messages.h"
#include "host/host_services.h"
#include "host/lifecycle.h"
#include "host/main_window_win.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "host/tray_menu_win.h"
#include "launcher/resource_ids.h"

namespace {

// Script menus number their items from here; lower IDs are GUI controls' (which never reach
// the main window) and the main window's own text box.
constexpr UINT FirstScriptMenuItemId = 11003;

// The help file and Window Spy are installed with the product; the installer records where.
std::string InstalledFile(const char* file_name) {
    char directory[260] = "";
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quillstone", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD size = sizeof directory - 1;
        if (RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<BYTE*>(directory), &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            size = 0;
        directory[size] = '\0';  // the stored value may or may not end in zeros
        RegCloseKey(key);
    }
    if (!directory[0])
        return file_name;
    return std::string(directory) + "\\" + file_name;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

void ShowHelp() {
    std::string path = InstalledFile("Quillstone.chm");
    if (!TryStartProgram("hh.exe", Quoted(path).c_str(), nullptr))
        MessageBoxA(nullptr, path.c_str(), MessageText(Message::HelpLaunchFailedTitle), MB_OK);
}

void ShowWindowSpy() {
    std::string path = InstalledFile("VX3_Spy.exe");
    if (!TryStartProgram(Quoted(path).c_str(), nullptr, nullptr))
        MessageBoxA(nullptr, path.c_str(), MessageText(Message::SpyLaunchFailedTitle), MB_OK);
}

void OpenWebSite() {
    auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", ProductWebSite, nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32)
        return;
    char text[256];
    snprintf(text, sizeof text, MessageText(Message::WebSiteFailed), ProductWebSite);
    MessageBoxA(nullptr, text, MessageText(Message::ProductName), MB_OK);
}

}  // namespace

void RunMenuCommand(HWND window, WPARAM wparam, LPARAM lparam) {
    UINT id = LOWORD(wparam);
    switch (id) {
    case TrayOpenId: ShowMainWindowView(DiagnosticView::None, ViewRequest::FromMenu); return;
    case TrayHelpId:
    case ID_HELP_USERMANUAL: ShowHelp(); return;
    case TrayWindowSpyId:
    case ID_FILE_WINDOWSPY: ShowWindowSpy(); return;
    case TrayReloadId:
    case ID_FILE_RELOADSCRIPT: Reload(ShowErrors::No); return;
    case TrayEditId:
    case ID_FILE_EDITSCRIPT: return;  // a compiled script has no source to edit
    case TraySuspendId:
    case ID_FILE_SUSPEND:
        SetHotkeysSuspended(g_hotkeys_suspended ? SuspendState::Active : SuspendState::Suspended);
        return;
    case TrayPauseId:
    case ID_FILE_PAUSE:
        SetThreadPaused(*g_thread, g_thread->paused ? PauseState::Running : PauseState::Paused);
        return;
    case TrayExitId:
    case ID_FILE_EXIT: ExitApp(ExitMenu); return;
    case ID_VIEW_LINES: ShowMainWindowView(DiagnosticView::Lines, ViewRequest::FromMenu); return;
    case ID_VIEW_VARIABLES: ShowMainWindowView(DiagnosticView::Variables, ViewRequest::FromMenu); return;
    case ID_VIEW_HOTKEYS: ShowMainWindowView(DiagnosticView::Hotkeys, ViewRequest::FromMenu); return;
    case ID_VIEW_KEYHISTORY: ShowMainWindowView(DiagnosticView::KeyHistory, ViewRequest::FromMenu); return;
    case ID_VIEW_REFRESH: ShowMainWindowView(DiagnosticView::Refresh, ViewRequest::FromMenu); return;
    case ID_HELP_WEBSITE: OpenWebSite(); return;
    default: break;
    }
    // Notifications of the text box come with its handle; only menus and accelerators send none.
    if (lparam == 0 && id >= FirstScriptMenuItemId && id < FirstStandardCommandId)
        PostMessageA(window, MenuItemMessage, wparam, lparam);
}
