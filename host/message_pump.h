// The message loop as the engine sees it: PumpMessages with its modes and durations, the
// line-budget state it shares with the engine's per-line checks, and the slots through which
// other subsystems take part in it (thread-starting messages, joystick polling, the
// clipboard, GUI keyboard handling). The Win32 host implements it over the message queue;
// the native build only waits and runs timers.
#pragma once

#include <climits>
#include <cstdint>

enum class PumpMode {
    WaitForMessages = 0,      // the resident idle loop; never returns
    ReturnAfterMessages = 1,  // Sleep, the engine's message checks, waits inside commands
    // While the main window's menus are active: returns after the waiting messages, leaving
    // keyboard and mouse input to the menu's own loop.
    ReturnAfterMessagesSpecialFilter = 2,
};

// A duration that is taken as 10 ms, with a return as soon as the waiting messages are done.
constexpr int SleepUnspecified = INT_MIN + 303;

// Runs the message loop: -1 or 0 checks messages without waiting (0 also yields the rest of
// the time slice once), a positive duration waits that long while serving messages. Returns
// true if at least one pseudo-thread ran inside.
bool PumpMessages(int milliseconds, PumpMode mode);

// The engine's message check at a line boundary: true when a message waits in the queue.
bool MessageIsWaiting();

// SetBatchLines state: lines run since the message loop last rested, and when it rested.
// The engine counts lines and compares them with the thread's budget; every rest resets both.
extern uint64_t g_lines_executed;
extern uint32_t g_last_rest_tick;
void ResetLineBudget();

// --- Taking part in the loop ---

// The messages that start pseudo-threads, each handled by the subsystem that owns the event.
enum class EventMessage {
    Hotkey,           // WM_HOTKEY (0x312) and the hook's hotkey message (0x400)
    Hotstring,        // 0x401
    MenuItem,         // 0x402
    GuiAction,        // 0x414
    ClipboardChange,  // 0x415
};
// Launches the event's thread through the launch protocol; returns true if a thread ran.
// `window` is the message's window handle (null for a thread message).
using EventMessageHandler = bool (*)(uint32_t message, uintptr_t wparam, intptr_t lparam, void* window);
void SetEventMessageHandler(EventMessage event, EventMessageHandler handler);
EventMessageHandler EventMessageHandlerFor(EventMessage event);

struct MessageLoopHooks {
    // The clipboard subsystem closes a clipboard left open by an interrupted read.
    void (*close_open_clipboard)() = nullptr;
    // The hotkey code polls joystick buttons; `needed` says whether it has joystick hotkeys.
    void (*poll_joysticks)() = nullptr;
    bool (*joystick_polling_needed)() = nullptr;
    // GUI windows: accelerators, Escape, Ctrl+A in edits, tab navigation and IsDialogMessage.
    // `message` is the MSG just retrieved; true when the GUI consumed it.
    bool (*translate_gui_message)(void* message) = nullptr;
    // BlockInput's journal was cancelled by the system (WM_CANCELJOURNAL).
    void (*journal_cancelled)() = nullptr;
};
extern MessageLoopHooks g_message_loop_hooks;

// --- The main timer ---

// The 10 ms timer that wakes the loop for script timers, sleeping layers and joystick polling
// exists only while one of them needs it.
bool MainTimerNeeded();
// Message-loop layers now sleeping for a positive duration.
extern int g_sleeping_layer_count;
