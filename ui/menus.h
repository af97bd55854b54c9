// Installing the script's menus: the Menu command and the threads menu items start.
#pragma once

// Installs the Menu command, the menu message's handler in the message loop, and the sources
// of A_ThisMenuItemPos and of the tray icon's variables. Natively there is nothing to install:
// the host refuses Menu as needing Windows.
void RegisterMenuRoutines();
// A_ThisMenuItemPos and the tray icon's A_IconHidden, A_IconTip, A_IconFile and A_IconNumber
// (Windows only).
struct BuiltInVariableSources;
void AddMenuVariableSources(BuiltInVariableSources& sources);
