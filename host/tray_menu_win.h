// The tray menu's standard items ("&Open", "&Suspend Hotkeys", "&Pause Script", "E&xit") as a
// plain popup menu, shown on a right click of the tray icon. The script's own menus will take
// this over and append the script's items after these.
#pragma once

#include <windows.h>

// Command IDs of the tray menu's standard items and of the main menu's equivalents that the
// tray menu may also carry.
constexpr UINT TrayOpenId = 65300;
constexpr UINT TrayHelpId = 65301;
constexpr UINT TrayWindowSpyId = 65302;
constexpr UINT TrayReloadId = 65303;
constexpr UINT TrayEditId = 65304;
constexpr UINT TraySuspendId = 65305;
constexpr UINT TrayPauseId = 65306;
constexpr UINT TrayExitId = 65307;
// Every ID from TrayOpenId to the last main-menu command is a standard command.
constexpr UINT FirstStandardCommandId = TrayOpenId;
constexpr UINT LastStandardCommandId = 65412;

// How many clicks on the tray icon run the default item: 1 or 2 (Menu, Tray, Click).
extern int g_tray_click_count;

// The ID of the item a double click on the tray icon runs, or 0 when there is none ("&Open",
// present only when the script allowed the main window).
UINT TrayMenuDefaultItem();

// Shows the tray menu at the mouse position, its check marks showing the suspended state and
// the current thread's paused state, and serves the chosen item's command.
void ShowTrayMenu();
