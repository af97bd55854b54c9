// What the engine needs from the program that hosts it: the message loop and its timer for
// idle expansion buffers, the way out of the process, the states the host shows (tray icon,
// menu), the system clipboard and the window it opens it for, the host's parts in Suspend and
// in a thread's end, the keyboard code's reading of hotkeys while a script loads, and the
// values of built-in variables only the host knows. The host fills one HostInterface and
// installs it once at start, before anything runs; the engine calls through it and includes
// nothing of the host. State the engine reads at every line (the line budget,
// interruptibility) is the engine's own, not behind a pointer.
#pragma once

#include <climits>

enum ExitReason : int;
struct BuiltInVariableSources;
struct ClipboardRoutines;
struct HotkeyLoaderServices;
struct ThreadSettings;

enum class PumpMode {
    WaitForMessages = 0,      // the resident idle loop; never returns
    ReturnAfterMessages = 1,  // Sleep, the engine's message checks, waits inside commands
    // While the main window's menus are active: returns after the waiting messages, leaving
    // keyboard and mouse input to the menu's own loop.
    ReturnAfterMessagesSpecialFilter = 2,
};

// A duration that is taken as 10 ms, with a return as soon as the waiting messages are done.
constexpr int SleepUnspecified = INT_MIN + 303;

struct HostInterface {
    // --- The message loop (required) ---

    // Runs the message loop: -1 or 0 checks messages without waiting (0 also yields the rest
    // of the time slice once), a positive duration waits that long while serving messages.
    // Returns true if at least one pseudo-thread ran inside.
    bool (*pump_messages)(int milliseconds, PumpMode mode) = nullptr;
    // The engine's message check at a line boundary: true when a message waits in the queue.
    bool (*message_is_waiting)() = nullptr;

    // --- Ending the process (required) ---

    // Begins an exit. A non-null, non-empty `message` is a critical error: it is shown and
    // the process ends with code 2 without running OnExit. Returns only when an OnExit
    // subroutine ran and did not exit itself; the caller's thread then goes on. A non-null
    // empty message asks for the process to end even after OnExit has run.
    void (*exit_app)(ExitReason reason, const char* message, int exit_code) = nullptr;

    // --- Optional: null where the host has no such thing ---

    // Shows the paused and suspended states in the tray icon, if they changed.
    void (*refresh_tray_icon)() = nullptr;
    // Checks or unchecks "&Suspend Hotkeys" in the main window's menu.
    void (*show_suspended_in_menu)(bool suspended) = nullptr;
    // Closes the clipboard an interrupted read left open; called before every line (and by
    // the host's own loop and dialogs).
    void (*close_open_clipboard)() = nullptr;
    // The main window's handle (an HWND), which owns the clipboard while it is open.
    void* (*main_window)() = nullptr;
    // The system clipboard behind the Clipboard and ClipboardAll variables and FileRead *c
    // (vars/variable.h); without it Clipboard reads empty and writes to it are dropped.
    const ClipboardRoutines* clipboard = nullptr;
    // Arms the 10-second timer that frees a large expansion buffer left idle
    // (ReleaseLargeExpansionBuffer); armed whenever an expansion leaves one behind.
    void (*arm_expansion_release_timer)() = nullptr;
    // Suspend: the hotkey and hotstring code switches its definitions off or on (keeping the
    // exempt ones) and re-registers the hotkeys. Without it only the state and the icon change.
    void (*suspend_hotkeys)(bool suspend) = nullptr;
    // The GUI releases the window references a thread holds when the thread ends.
    void (*release_gui_references)(ThreadSettings& thread) = nullptr;
    // The keyboard code's judgement of hotkey names and remappings for the loader
    // (loader/hotkey_definitions.h); without it only a hotkey's shape is checked.
    const HotkeyLoaderServices* hotkey_loader = nullptr;
    // #MenuMaskKey's key name as a virtual key code in the current layout, 0 when it is no
    // key; without it every name counts as unknown.
    int (*menu_mask_key_to_vk)(const char* key_name) = nullptr;
    // What only the host knows of the built-in variables: A_ScriptHwnd, the tray icon's, the
    // keys' and the script windows' (vars/builtin_variables.h); without it they read empty.
    const BuiltInVariableSources* variables = nullptr;
};

// The installed host. Read-only for the engine; installed before any script code runs.
extern HostInterface g_host;

// Installs the host's interface; every required entry must be filled.
void InstallHostInterface(const HostInterface& host);
