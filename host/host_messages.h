// Every text the run-time host shows of its own: the run-time errors of the thread, timer and
// lifecycle commands, the main window's start-up failures and the menu commands' messages,
// in one place so the wording is reviewed together and tests can name it.
#pragma once

namespace host_messages {

// --- Commands ---
constexpr const char* TargetLabelMissing = "Target label does not exist.  The current thread will exit.";
constexpr const char* Parameter1Invalid = "Parameter #1 invalid.  The current thread will exit.";
constexpr const char* Parameter2Invalid = "Parameter #2 invalid.  The current thread will exit.";
constexpr const char* OutOfMemory = "Out of memory.";
constexpr const char* UnhandledException = "Unhandled exception!";

// --- Main window and menus ---
constexpr const char* RegisterClassFailed = "RegClass";
constexpr const char* CreateWindowFailed = "CreateWindow";
constexpr const char* ReloadFailed = "The script could not be reloaded.";
constexpr const char* HelpLaunchFailedTitle = "Could not launch help file:";
constexpr const char* SpyLaunchFailedTitle = "Could not launch Window Spy:";
// printf format: the web address.
constexpr const char* WebSiteFailed = "Could not open %s in the default browser.";
constexpr const char* MainWindowNotAllowed =
    "Script info will not be shown because the \"Menu, Tray, MainWindow\"\r\ncommand option was not enabled in the "
    "original script.";

}  // namespace host_messages
