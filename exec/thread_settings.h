// The settings record of one pseudo-thread, the stack of them, and the defaults every new
// thread starts from. Commands such as SetKeyDelay or StringCaseSense change the current
// record; the values in force when the auto-execute section has run for 100 ms, or has
// ended, become the defaults for later threads.
#pragma once

#include <cstdint>

#include "exec/thread_state.h"
#include "vars/number_format.h"

struct Func;
struct Label;
struct Line;
struct Variable;
struct GuiWindow;
struct LoopFileItem;
struct LoopRegistryItem;
struct ThrownValue;

enum class SendMode : uint8_t { Event = 0, Input = 1, Play = 2, InputThenPlay = 3 };

// CoordMode targets: a set bit means screen coordinates, a clear one coordinates relative to
// the active window.
enum CoordModeBit : uint8_t {
    CoordToolTip = 0x01,
    CoordPixel = 0x02,
    CoordMouse = 0x04,
    CoordCaret = 0x08,
    CoordMenu = 0x10,
};

constexpr int32_t GuiPointUnspecified = INT32_MIN;
constexpr uint32_t NoGuiControl = 11000;
// The priority of the idle thread: every event may interrupt it.
constexpr int32_t IdlePriority = INT32_MIN;

struct ThreadSettings {
    int64_t lines_per_batch = -1;  // SetBatchLines line budget; negative: none
    // The settings expressions read (StringCaseSense, AutoTrim, A_Index, A_EventInfo, a
    // pending exception). g_expression_thread_state points at the current record's copy.
    ExpressionThreadState expression;
    LoopFileItem* loop_file = nullptr;
    LoopRegistryItem* loop_registry_item = nullptr;
    const char* loop_read_line = nullptr;
    const char* loop_field = nullptr;
    int title_match_mode = 1;  // 1, 2, 3, or 4 for RegEx
    int rest_interval = 10;    // SetBatchLines milliseconds; negative: none
    int64_t uninterrupted_line_count = 0;
    int32_t priority = 0;
    uint32_t last_error = 0;  // A_LastError
    uint32_t gui_event = 0;
    int32_t gui_point_x = GuiPointUnspecified;
    int32_t gui_point_y = GuiPointUnspecified;
    GuiWindow* gui_window = nullptr;          // counted references
    GuiWindow* default_gui_window = nullptr;
    GuiWindow* dialog_owner = nullptr;
    uint32_t gui_control_index = NoGuiControl;
    int window_delay = 100;
    int control_delay = 20;
    int key_delay = 10;
    int key_delay_play = -1;
    int press_duration = -1;
    int press_duration_play = -1;
    int mouse_delay = 10;
    int mouse_delay_play = -1;
    // SetFormat: how numbers become text. g_number_format points at the current record's.
    NumberFormat number_format;
    // The function whose body the thread was running when another thread interrupted it.
    // While a thread runs, the function in scope is g_current_function; this field keeps it
    // across the interruption.
    Func* current_function = nullptr;
    Func* function_set_aside = nullptr;  // by a Gosub to a label outside the function
    Label* current_label = nullptr;      // A_ThisLabel
    void* last_found_window = nullptr;   // a window handle
    int msgbox_result = 0;               // IfMsgBox
    SendMode send_mode = SendMode::Event;
    int peek_frequency = 5;  // milliseconds between message checks while lines run
    uint32_t start_time = 0;
    int uninterruptible_duration = 0;  // milliseconds; negative: until the line limit
    bool in_dispatch = false;
    uint32_t dispatch_message = 0;
    bool fast_title_match = true;
    bool detect_hidden_windows = false;
    bool detect_hidden_text = true;
    bool interruptible = true;
    bool timers_allowed = true;
    bool critical = false;
    int default_mouse_speed = 2;
    uint8_t coord_mode = 0;
    bool store_capslock_mode = true;
    bool paused = false;
    bool list_lines = true;
    uint32_t file_encoding = 0;  // 0: the system code page
    // Try/Catch: the value being thrown (owned), the line that threw it, and whether the thread
    // is inside a Try block.
    ThrownValue* thrown_value = nullptr;
    Line* throwing_line = nullptr;
    bool in_try = false;
};

// The current thread's record. Before the auto-execute section allocates the stack it points
// at a record of its own, so start-up code can read and set thread settings too. Change it
// only through the stack operations below: expressions follow it through
// g_expression_thread_state.
extern ThreadSettings* g_thread;
// The record every new thread is copied from.
extern ThreadSettings g_default_thread_settings;

// Resets the current record to the program's defaults, which differ in the older dialect.
void ResetThreadSettings(ThreadSettings& settings, bool legacy_dialect);

// Clears what belongs to one run of one thread (loop state, function and label, pause,
// counters, GUI references, a thrown value) and makes the record that of an idle thread:
// interruptible, timers allowed, not critical, of the lowest priority. This is how the
// auto-execute section's settings become the defaults.
void ClearPerThreadFields(ThreadSettings& settings);

// --- The thread stack ---

// Room for every thread the limits allow: #MaxThreads, two more for threads whose first line
// exits, reloads or pauses, and the idle and OnExit threads. Allocated once, when the
// auto-execute section starts; the current settings are copied into its first record, which
// becomes current. False when memory is exhausted.
[[nodiscard]] bool TryAllocateThreadStack(int max_threads);
// Frees the stack and points g_thread back at the start-up record (for tests).
void ReleaseThreadStack();
// Whether the stack exists and has a record free above the current one.
bool ThreadStackHasRoom();
// Moves to the next record (its contents are left for the caller to set) and returns it;
// null when the stack is full or not allocated, which the thread limits make impossible.
ThreadSettings* PushThreadSettings();
// Moves back to the previous record.
void PopThreadSettings();
// How many records are in use above the first (the idle or auto-execute thread's).
int ThreadStackDepth();
// The first record: the auto-execute section's, then the idle thread's. Null before the stack
// is allocated.
ThreadSettings* FirstThreadSettings();
// The record of the thread the current one interrupted; null for the first record.
ThreadSettings* UnderlyingThreadSettings();
