// The main window's classes, its creation and its window procedure.
#include "host/main_window_win.h"

#include <cstring>

#include "exec/argument_expansion.h"
#include "host/auto_execute.h"
#include "host/diagnostic_views.h"
#include "exec/messages.h"
#include "host/host_services.h"
#include "host/lifecycle.h"
#include "host/menu_commands_win.h"
#include "host/message_loop_win.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "host/tray_icon_win.h"
#include "platform/platform.h"
#include "host/tray_menu_win.h"
#include "launcher/resource_ids.h"
#include "loader/directives.h"
#include "loader/script_model.h"
#include "platform/dialog_owner_win.h"

HINSTANCE g_instance = nullptr;
HWND g_main_window = nullptr;
HWND g_main_window_edit = nullptr;
HACCEL g_main_accelerators = nullptr;
MainWindowHooks g_main_window_hooks;

namespace {

constexpr char MainWindowClass[] = "Quillstone";
constexpr char SplashWindowClass[] = "Quillstone2";
constexpr int EditControlId = 1;
constexpr size_t MaxTitleForHook = 100;

// WM_CLIPBOARDUPDATE, which older headers define only for newer target versions.
constexpr UINT ClipboardUpdateMessage = 0x031D;

// Set just before the program destroys its own main window, so that WM_DESTROY can tell that
// from a destruction it did not ask for (which is itself a reason to exit).
bool g_destroying_by_program = false;

// Explorer broadcasts this when it (re)starts: every program must add its tray icon again.
UINT g_taskbar_created_message = 0;

// Private messages that newer copies and dialogs send folded into WM_COMMNOTIFY.
LRESULT HandlePrivateNotification(WPARAM notification, LPARAM lparam) {
    switch (notification) {
    case ExitForReloadMessage: ExitApp(ExitReload); break;
    case ExitReplacedMessage: ExitApp(ExitSingleInstance); break;
    case DialogShowingMessage:
        if (g_main_window_hooks.dialog_showing)
            g_main_window_hooks.dialog_showing(lparam);
        break;
    default: break;
    }
    return 0;
}

void HandleTimer(UINT_PTR id, LPARAM callback) {
    switch (id) {
    case AutoExecuteTimerId: OnAutoExecuteTimer(); return;
    case ExpansionReleaseTimerId:
        KillTimer(g_main_window, ExpansionReleaseTimerId);
        ReleaseLargeExpansionBuffer();
        return;
    case InterruptibilityTimerId: (void)MayInterrupt(); return;
    default: break;
    }
    // A timer message dispatched by a loop that is not ours (a message box, a dialog): run
    // ours once so that script timers still fire. A menu's loop must be left alone.
    if (!callback && !g_popup_menu_showing)
        PumpMessages(-1, PumpMode::ReturnAfterMessages);
}

void HandleTrayIcon(HWND window, LPARAM mouse_message) {
    switch (mouse_message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The tray menu acts on one kind of click: a double click also begins with a press.
        int clicks = mouse_message == WM_LBUTTONDOWN ? 1 : 2;
        if (clicks != TrayClickCount())
            return;
        UINT default_item = TrayMenuDefaultItem();
        if (default_item >= FirstStandardCommandId)
            RunMenuCommand(window, default_item, 0);
        else if (default_item)
            PostMessageA(window, MenuItemMessage, default_item, 0);
        return;
    }
    case WM_RBUTTONUP: ShowTrayMenu(); return;
    default: return;
    }
}

// Events that a foreign message loop (a dialog's, a menu's) dispatched to this window go back
// to the queue, for our loop to start their threads with the proper checks.
void RequeueEvent(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == MenuItemMessage)
        PostMessageA(window, message, wparam, lparam);
    else
        PostThreadMessageA(GetCurrentThreadId(), message, wparam, lparam);
    if (message == MenuItemMessage || MayInterrupt())
        PumpMessages(-1, PumpMode::ReturnAfterMessages);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT monitor_answer;
    if (OfferMessageToMonitor(window, message, wparam, lparam, &monitor_answer))
        return monitor_answer;

    bool is_main = window == g_main_window && window;
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
        if (!is_main)
            break;
        RemoveTrayIcon();
        g_main_window = nullptr;
        g_main_window_edit = nullptr;
        platform::SetDialogOwnerWindow(nullptr);
        if (!g_destroying_by_program)
            ExitApp(ExitDestroy, "");  // OnExit may run, but the window is gone: end regardless
        return 0;
    case WM_SIZE:
        if (!is_main)
            break;
        if (wparam == SIZE_MINIMIZED)
            ShowWindow(window, SW_HIDE);
        else if (g_main_window_edit)
            MoveWindow(g_main_window_edit, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (is_main && g_main_window_edit) {
            SetFocus(g_main_window_edit);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (!is_main)
            break;
        ExitApp(ExitWmClose);
        return 0;  // OnExit refused to exit
    case WM_SYSCOMMAND:
        if (is_main && ((wparam & 0xFFF0) == SC_CLOSE || (wparam & 0xFFF0) == SC_MINIMIZE)) {
            ShowWindow(window, SW_HIDE);
            return 0;
        }
        break;
    case WM_ENDSESSION:
        if (!wparam)
            break;
        ExitApp((static_cast<DWORD>(lparam) & ENDSESSION_LOGOFF) ? ExitLogoff : ExitShutdown);
        return 0;
    case WM_COMMAND: RunMenuCommand(window, wparam, lparam); return 0;
    case WM_TIMER: HandleTimer(wparam, lparam); return 0;
    case WM_ENTERMENULOOP:
        CheckMenuItem(GetMenu(g_main_window), ID_FILE_PAUSE, MF_BYCOMMAND | (g_thread->paused ? MF_CHECKED : MF_UNCHECKED));
        g_popup_menu_showing = true;
        break;
    case WM_EXITMENULOOP: g_popup_menu_showing = false; break;
    case WM_COMMNOTIFY: return HandlePrivateNotification(wparam, lparam);
    case WM_HOTKEY:
    case HookHotkeyMessage:
    case HotstringMessage:
    case ClipboardChangeMessage:
    case MenuItemMessage: RequeueEvent(window, message, wparam, lparam); return 0;
    case TrayIconMessage: HandleTrayIcon(window, lparam); return 0;
    case ProcessIdMessage: return static_cast<LRESULT>(GetCurrentProcessId());
    case ExitForReloadMessage:
    case ExitReplacedMessage: return HandlePrivateNotification(message, lparam);
    case WindowTitleMessage:
        // For the hook thread, which must not wait on a hung window's title itself.
        GetWindowTextA(reinterpret_cast<HWND>(lparam), reinterpret_cast<char*>(wparam), MaxTitleForHook + 1);
        return 0;
    case IfExpressionMessage:
        return g_main_window_hooks.evaluate_if_expression ? g_main_window_hooks.evaluate_if_expression(wparam) : 0;
    case WM_DRAWCLIPBOARD:
    case WM_CHANGECBCHAIN:
    case ClipboardUpdateMessage: {
        LRESULT answer = 0;
        if (is_main && g_main_window_hooks.clipboard_message &&
            g_main_window_hooks.clipboard_message(window, message, wparam, lparam, &answer))
            return answer;
        break;
    }
    default:
        if (message == g_taskbar_created_message && g_taskbar_created_message && !g_load_settings.no_tray_icon) {
            if (TryAddTrayIcon())
                UpdateTrayIcon(TrayRefresh::Force);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool TryRegisterClass(const char* class_name, const char* menu) {
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = MainWindowProc;
    window_class.hInstance = g_instance;
    window_class.hIcon = static_cast<HICON>(LoadImageA(g_instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON, 0, 0,
                                                       LR_DEFAULTSIZE | LR_SHARED));
    window_class.hIconSm = static_cast<HICON>(LoadImageA(g_instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = class_name;
    window_class.lpszMenuName = menu;
    return RegisterClassExA(&window_class) != 0;
}

// With the taskbar (or nothing) in the foreground, a new top-level window would show as a
// taskbar button; a tool window does not.
bool ForegroundIsTaskbar() {
    HWND foreground = GetForegroundWindow();
    if (!foreground)
        return true;
    char class_name[32];
    return GetClassNameA(foreground, class_name, sizeof class_name) && strcmp(class_name, "Shell_TrayWnd") == 0;
}

void CreateTextBox() {
    g_main_window_edit = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_READONLY |
                                                            ES_MULTILINE,
                                         0, 0, 0, 0, g_main_window, reinterpret_cast<HMENU>(EditControlId), g_instance,
                                         nullptr);
    if (!g_main_window_edit)
        return;
    HDC screen = GetDC(nullptr);
    int height = -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE,
                             IsWindowsVistaOrLater() ? "Consolas" : "Lucida Console");
    if (font)
        SendMessageA(g_main_window_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SendMessageA(g_main_window_edit, EM_LIMITTEXT, 0, 0);
}

}  // namespace

void ArmExpansionReleaseTimer() {
    if (g_main_window)
        SetTimer(g_main_window, ExpansionReleaseTimerId, 10000, nullptr);
}

bool IsWindowsVistaOrLater() { return platform::IsSystemVersionAtLeast(6, 0); }

bool TryCreateMainWindow() {
    if (!TryRegisterClass(MainWindowClass, MAKEINTRESOURCEA(IDR_MAIN_MENU)) || !TryRegisterClass(SplashWindowClass, nullptr)) {
        MessageBoxA(nullptr, MessageText(Message::RegisterClassFailed), g_script.file_name, MB_OK);
        return false;
    }
    g_taskbar_created_message = RegisterWindowMessageA("TaskbarCreated");

    bool tool_window = ForegroundIsTaskbar();
    g_main_window = CreateWindowExA(tool_window ? WS_EX_TOOLWINDOW : 0, MainWindowClass, g_script.main_window_title,
                                    WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    nullptr, nullptr, g_instance, nullptr);
    if (!g_main_window) {
        MessageBoxA(nullptr, MessageText(Message::CreateWindowFailed), g_script.file_name, MB_OK);
        return false;
    }
    platform::SetDialogOwnerWindow(g_main_window);

    // A compiled script has no source to edit, and the views are opened through the tray.
    HMENU menu = GetMenu(g_main_window);
    for (UINT id : {ID_FILE_EDITSCRIPT, ID_VIEW_LINES, ID_VIEW_VARIABLES, ID_VIEW_HOTKEYS, ID_VIEW_KEYHISTORY})
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);

    CreateTextBox();
    ShowWindow(g_main_window, SW_HIDE);
    if (tool_window) {
        // Minimized, it stays out of Alt+Tab once the tool-window style, needed only while it
        // was created, is gone again.
        ShowWindow(g_main_window, SW_MINIMIZE);
        SetWindowLongPtrA(g_main_window, GWL_EXSTYLE, GetWindowLongPtrA(g_main_window, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
    }
    g_main_accelerators = LoadAcceleratorsA(g_instance, MAKEINTRESOURCEA(IDR_MAIN_ACCELERATORS));

    if (!g_load_settings.no_tray_icon)
        (void)TryAddTrayIcon();  // without a notification area the script runs without an icon
    if (g_main_window_hooks.main_window_created)
        g_main_window_hooks.main_window_created();
    return true;
}

void DestroyMainWindowByProgram() {
    if (!g_main_window)
        return;
    g_destroying_by_program = true;
    DestroyWindow(g_main_window);
}

void ShowSuspendedInMenu(bool suspended) {
    if (g_main_window)
        CheckMenuItem(GetMenu(g_main_window), ID_FILE_SUSPEND, MF_BYCOMMAND | (suspended ? MF_CHECKED : MF_UNCHECKED));
}
