// The message loop: PumpMessages with its modes and durations (the engine reaches it through
// the host interface), and the slots through which other subsystems take part in it (thread-starting messages, joystick polling, the
// clipboard, GUI keyboard handling). The Win32 host implements it over the message queue;
// the native build only waits and runs timers.
#pragma once

#include <cstdint>

#include "exec/host_interface.h"
#include "exec/line_budget.h"

// Runs the message loop: -1 or 0 checks messages without waiting (0 also yields the rest of
// the time slice once), a positive duration waits that long while serving messages. Returns
// true if at least one pseudo-thread ran inside.
bool PumpMessages(int milliseconds, PumpMode mode);

// The engine's message check at a line boundary: true when a message waits in the queue.
bool MessageIsWaiting();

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
