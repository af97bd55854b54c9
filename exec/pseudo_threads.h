// Pseudo-threads: the counters and flags that decide whether an event may interrupt the
// running thread, the gates every thread-starting event passes, and the protocol around every
// event thread (BeginEventThread, the label, EndEventThread) that saves and restores what the
// interrupted thread relies on.
#pragma once

#include <cstdint>

#include "exec/argument_expansion.h"
#include "exec/result_code.h"

struct EvalToken;
struct Label;
struct Line;
struct ThreadSettings;
struct Variable;

// --- Global thread state ---

extern int g_running_thread_count;  // pseudo-threads running, the auto-execute section included
extern int g_paused_thread_count;   // while non-zero no timer runs
extern bool g_hotkeys_suspended;    // A_IsSuspended
// Cleared while the clipboard is open for reading, while the hook thread starts or stops,
// while the too-many-hotkeys prompt shows and while Send is sending: no thread may start then.
extern bool g_interruption_allowed;
// Set while a popup menu (the tray menu, a script menu) is shown; no thread may start then.
extern bool g_popup_menu_showing;

// Thread, Interrupt: how long, and for how many lines, a new thread stays uninterruptible.
// A negative duration means until the line count is reached; a negative count, no line limit.
struct ThreadInterruptSettings {
    int duration = 15;
    int line_count = 1000;
};
extern ThreadInterruptSettings g_thread_interrupt;

// Whether the current thread may be interrupted now. A thread that is uninterruptible only
// for a while becomes interruptible here once its time is up (its line count is checked by
// the engine at each line).
bool MayInterrupt();

// What the latest event threads were started by, for A_ThisHotkey, A_PriorHotkey, A_ThisMenu,
// A_ThisMenuItem and the times since the hotkeys.
struct EventNames {
    const char* this_hotkey = "";   // hotkey and hotstring names live until exit
    const char* prior_hotkey = "";
    uint32_t this_hotkey_tick = 0;
    uint32_t prior_hotkey_tick = 0;
    char this_menu[261] = "";
    char this_menu_item[261] = "";
};
extern EventNames g_event_names;
// Launch protocol, step for hotkeys and hotstrings: the new name becomes A_ThisHotkey and the
// previous one A_PriorHotkey, with their ticks.
void RecordHotkeyLaunch(const char* name);
// For menu items: A_ThisMenu and A_ThisMenuItem, each cut to 260 characters.
void RecordMenuLaunch(const char* menu, const char* item);

// --- Launch gates ---

// Which first lines of a label let its thread start beyond #MaxThreads (up to two more):
// events accept ExitApp, Pause, Edit, Reload, KeyHistory, ListLines, ListVars and ListHotkeys,
// so that a script flooded with threads can still be stopped; message monitors accept only
// ExitApp and Reload.
enum class LimitExemption { Event, Monitor };
bool IsExemptFromThreadLimit(const Line* first_line, LimitExemption exemption = LimitExemption::Event);
// Whether one more thread may start under #MaxThreads (and the exemption above).
bool ThreadLimitAllows(const Line* first_line, LimitExemption exemption = LimitExemption::Event);

// What a thread-starting event asks for. The hotkey code fills in its variant's limits; other
// events leave them zero.
struct LaunchRequest {
    const Line* first_line = nullptr;  // the first line of the label to run
    int32_t priority = 0;
    int variant_running_threads = 0;
    int variant_max_threads = 0;  // #MaxThreadsPerHotkey of the variant; 0: no such limit
    bool variant_buffers = false;  // #MaxThreadsBuffer: a refused press is kept for later
    // A GUI event whose label already runs for that control, or a clipboard change while the
    // clipboard label runs: such events are dropped.
    bool label_already_running = false;
};

enum class LaunchVerdict {
    Launch,
    Discard,  // dropped silently
    Buffer,   // a hotkey press to remember and replay when a thread of its variant ends
};
// The gates in order: the thread limit, the variant's limit, a label already running, and
// the priority (an event may not interrupt a thread of higher priority).
LaunchVerdict CheckLaunchGates(const LaunchRequest& request);

// --- Beginning and ending a thread ---

// What a new thread saves of the thread it interrupts, and EndEventThread puts back:
// ErrorLevel's text (its first 127 characters), the expansion buffer and the expanded
// arguments of the interrupted line, the current line and the pending function result.
struct InterruptedThread {
    char error_level[128];
    DetachedExpansionBuffer expansion_buffer;
    const char* arg_text[MaxLineArguments];
    Variable* arg_variable[MaxLineArguments];
    Line* current_line;
    EvalToken* function_result;
};

enum class StackMove {
    Push,   // a new thread: count it and move to the next settings record
    Reuse,  // another timer of the same walk: initialise the record already pushed
};
enum class Uninterruptibility {
    Apply,  // a Critical first line makes the thread critical; Thread Interrupt applies
    Skip,
};

// Starts a thread: saves the interrupted one into `saved` (Push only), initialises the
// current record from the defaults with `priority`, updates the tray icon, resets the
// lines-executed count and puts back the working directory a dialog may have changed. False
// when the settings stack is full (the thread limits make that impossible).
[[nodiscard]] bool BeginEventThread(InterruptedThread& saved, StackMove move, int32_t priority,
                                    Uninterruptibility uninterruptibility, const Line* first_line);
// Ends a thread: reports an exception nobody caught, releases the thread's references, moves
// back to the interrupted thread's record and restores what `saved` holds.
void EndEventThread(InterruptedThread& saved);

// When the current thread ends with a thrown value nobody caught: reports "Unhandled
// exception!" at the line that threw it and releases the value.
void ReportUncaughtException();

// The whole launch protocol for an event that needs no more than a priority: the gates,
// BeginEventThread, `apply_event` (when given) to set the event's own fields in the new
// record, the label and EndEventThread. Returns the gates' verdict.
using EventSettingsApplier = void (*)(ThreadSettings& thread, const void* event);
LaunchVerdict LaunchEventThread(Label& label, const LaunchRequest& request, EventSettingsApplier apply_event = nullptr,
                                const void* event = nullptr);

// --- Pause and Suspend ---

// Pauses or un-pauses a thread's record, keeping the paused count, and updates the tray icon.
enum class PauseState { Paused, Running };
void SetThreadPaused(ThreadSettings& thread, PauseState state);
// Waits in the message loop while the current thread is paused; the engine calls it before
// each line.
void WaitWhileThreadPaused();

// Suspend or resume the hotkeys: the state, the host's definitions (HostInterface::
// suspend_hotkeys), the tray icon and the menu's check mark.
enum class SuspendState { Suspended, Active };
void SetHotkeysSuspended(SuspendState state);
