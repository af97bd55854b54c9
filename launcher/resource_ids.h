// Resource identifiers shared by the resource scripts and the run-time's code.
#pragma once

#define IDI_MAIN 159            // the program's icon; also the normal tray icon
#define IDI_SUSPEND 206         // tray icon while hotkeys are suspended
#define IDI_SUSPEND_OLD 229     // the same before Windows XP
#define IDI_PAUSE 207           // tray icon while the script is paused
#define IDI_PAUSE_SUSPEND 208   // tray icon while both
#define IDR_MAIN_MENU 211       // the main window's menu
#define IDR_MAIN_ACCELERATORS 212
#define IDD_INPUTBOX 205        // the InputBox dialog template
#define IDC_INPUTBOX_EDIT 201
#define IDC_INPUTBOX_PROMPT 204

// Main-window menu commands.
#define ID_FILE_RELOADSCRIPT 65400
#define ID_FILE_EDITSCRIPT 65401
#define ID_FILE_WINDOWSPY 65402
#define ID_FILE_PAUSE 65403
#define ID_FILE_SUSPEND 65404
#define ID_FILE_EXIT 65405
#define ID_VIEW_LINES 65406
#define ID_VIEW_VARIABLES 65407
#define ID_VIEW_HOTKEYS 65408
#define ID_VIEW_KEYHISTORY 65409
#define ID_VIEW_REFRESH 65410
#define ID_HELP_USERMANUAL 65411
#define ID_HELP_WEBSITE 65412
