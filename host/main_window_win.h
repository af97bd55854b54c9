// The hidden main window: the program's anchor for timers, tray messages, the private
// messages of the hook thread and of other copies of the script, and the window that shows
// the diagnostic views. Its class "Quillstone" and its title are how a newer copy finds it.
#pragma once

#include <windows.h>

extern HINSTANCE g_instance;
extern HWND g_main_window;
extern HWND g_main_window_edit;  // the read-only text box that shows the views
extern HACCEL g_main_accelerators;

// Private messages, posted to the main window (or, for the first ones, to the thread).
constexpr UINT HookHotkeyMessage = WM_USER;             // the hook thread's hotkey
constexpr UINT HotstringMessage = WM_USER + 1;
constexpr UINT MenuItemMessage = WM_USER + 2;           // wParam: the item's command ID
constexpr UINT DialogShowingMessage = WM_USER + 3;      // carried by WM_COMMNOTIFY; lParam: MsgBox timeout
constexpr UINT TrayIconMessage = WM_USER + 4;           // the tray icon's callback
constexpr UINT ProcessIdMessage = WM_USER + 5;          // answers the process ID
constexpr UINT ExitForReloadMessage = WM_USER + 6;
constexpr UINT ExitReplacedMessage = WM_USER + 7;
constexpr UINT GuiActionMessage = WM_USER + 20;
constexpr UINT ClipboardChangeMessage = WM_USER + 21;
constexpr UINT WindowTitleMessage = WM_USER + 24;       // wParam: buffer; lParam: the window
constexpr UINT IfExpressionMessage = WM_USER + 25;      // wParam: the #If expression's number

// What a newer copy of the script posts to an older one, as WM_COMMNOTIFY's wParam.
constexpr WPARAM NotifyExitForReload = ExitForReloadMessage;  // 0x406
constexpr WPARAM NotifyExitReplaced = ExitReplacedMessage;    // 0x407

// Timers of the main window.
constexpr UINT_PTR MainTimerId = 9;               // 10 ms: script timers, sleeps, joysticks
constexpr UINT_PTR AutoExecuteTimerId = 11;       // 100 ms after the auto-execute section started
constexpr UINT_PTR ExpansionReleaseTimerId = 13;  // frees a large expansion buffer left idle
constexpr UINT_PTR InterruptibilityTimerId = 14;  // every 23 hours
constexpr UINT MainTimerInterval = 10;

// True on Windows Vista and later (and when the version cannot be read): the fonts and
// dialog layouts that exist there are chosen.
bool IsWindowsVistaOrLater();

// Arms the timer that frees a large expansion buffer left idle (once the main window exists).
void ArmExpansionReleaseTimer();

// Registers the classes "Quillstone" and "Quillstone2", creates the hidden main window with
// its text box, loads the accelerators and adds the tray icon (unless #NoTrayIcon). Shows
// "RegClass" or "CreateWindow" and returns false on failure.
[[nodiscard]] bool TryCreateMainWindow();

// What the main window procedure hands to other subsystems.
struct MainWindowHooks {
    // The hotkey code evaluates #If expression number `index` for the hook thread.
    LRESULT (*evaluate_if_expression)(WPARAM index) = nullptr;
    // The dialog code prepares a dialog about to be shown (MsgBox time-out in milliseconds).
    void (*dialog_showing)(LPARAM timeout) = nullptr;
    // The clipboard code registers for clipboard changes once the main window exists, and
    // answers the clipboard-viewer messages (true when it handled one, with its answer).
    void (*main_window_created)() = nullptr;
    bool (*clipboard_message)(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer) = nullptr;
};
extern MainWindowHooks g_main_window_hooks;
