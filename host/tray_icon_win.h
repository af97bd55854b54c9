// The script's tray icon: adding it at start-up (unless #NoTrayIcon), showing the paused and
// suspended states, adding it again after Explorer restarts, and removing it at exit.
#pragma once

#include <windows.h>

constexpr UINT TrayIconId = 1028;
constexpr size_t MaxTrayTipLength = 127;

// What the Menu command sets for the tray (its Icon, Tip and NoIcon sub-commands). A custom
// icon replaces the state icons, except while the script is paused or suspended unless it is
// frozen.
struct CustomTray {
    HICON small_icon = nullptr;
    HICON large_icon = nullptr;
    bool frozen = false;
    char tip[MaxTrayTipLength + 1] = "";  // empty: the script's file name
    char file[260] = "";                  // the icon's file (A_IconFile), empty without one
    int number = 0;                       // its icon number (A_IconNumber)
};
extern CustomTray g_custom_tray;

// Adds the icon to the notification area. False (and the icon counts as absent) on failure.
bool TryAddTrayIcon();
// Removes the icon if it was added.
void RemoveTrayIcon();
bool TrayIconExists();
// Shows the current tip (the custom one, else the script's file name) on the icon.
void UpdateTrayTip();
