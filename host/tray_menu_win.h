// The tray menu as the tray icon uses it: the standard items' command IDs, the default item a
// click on the icon runs, and the menu a right click shows. The menu itself is the script's
// menu "Tray", built by the Menu command.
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
int TrayClickCount();

// The ID of the item a click on the tray icon runs, or 0 when there is none: the tray menu's
// default item, else "&Open" when the standard items are shown and the main window allowed.
UINT TrayMenuDefaultItem();

// Shows the tray menu at the mouse position, its check marks showing the suspended state and
// the current thread's paused state, and serves the chosen item's command.
void ShowTrayMenu();
