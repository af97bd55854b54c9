// The current thread's settings, the stack of pseudo-thread records and the defaults new
// threads start from.
#include "exec/thread_settings.h"

#include <cassert>
#include <new>

namespace {

ThreadSettings g_startup_thread_settings;

ThreadSettings* g_thread_stack = nullptr;
int g_thread_stack_size = 0;
int g_thread_stack_index = 0;

void MakeCurrent(ThreadSettings* settings) {
    g_thread = settings;
    g_expression_thread_state = &settings->expression;
    g_number_format = &settings->number_format;
}

}  // namespace

ThreadSettings* g_thread = &g_startup_thread_settings;
ThreadSettings g_default_thread_settings;

void ResetThreadSettings(ThreadSettings& settings, bool legacy_dialect) {
    settings = ThreadSettings();
    if (legacy_dialect) {
        // The older dialect's scripts were written against slower, more conservative defaults.
        settings.detect_hidden_text = false;
        settings.key_delay = 20;
        settings.window_delay = 500;
        settings.lines_per_batch = 1;
        settings.rest_interval = -1;
        settings.fast_title_match = true;
        settings.default_mouse_speed = 2;
    }
    if (&settings == g_thread)
        MakeCurrent(g_thread);
}

void ClearPerThreadFields(ThreadSettings& settings) {
    settings.expression.loop_index = 0;
    settings.expression.event_info = 0;
    settings.expression.exception_pending = false;
    settings.loop_file = nullptr;
    settings.loop_registry_item = nullptr;
    settings.loop_read_line = nullptr;
    settings.loop_field = nullptr;
    settings.current_function = nullptr;
    settings.function_set_aside = nullptr;
    settings.current_label = nullptr;
    settings.paused = false;
    settings.uninterrupted_line_count = 0;
    settings.gui_window = nullptr;
    settings.default_gui_window = nullptr;
    settings.dialog_owner = nullptr;
    settings.gui_control_index = NoGuiControl;
    settings.gui_event = 0;
    settings.gui_point_x = GuiPointUnspecified;
    settings.gui_point_y = GuiPointUnspecified;
    settings.thrown_value = nullptr;
    settings.throwing_line = nullptr;
    settings.in_try = false;
    settings.in_dispatch = false;
    settings.dispatch_message = 0;
    settings.interruptible = true;
    settings.uninterruptible_duration = 0;
    settings.timers_allowed = true;
    settings.critical = false;
    settings.priority = IdlePriority;
}

// --- The thread stack ---

bool TryAllocateThreadStack(int max_threads) {
    assert(!g_thread_stack);
    int size = (max_threads > 0 ? max_threads : 1) + 4;
    ThreadSettings* stack = new (std::nothrow) ThreadSettings[size];
    if (!stack)
        return false;
    stack[0] = *g_thread;
    g_thread_stack = stack;
    g_thread_stack_size = size;
    g_thread_stack_index = 0;
    MakeCurrent(&stack[0]);
    return true;
}

void ReleaseThreadStack() {
    if (g_thread_stack)
        g_startup_thread_settings = g_thread_stack[0];
    delete[] g_thread_stack;
    g_thread_stack = nullptr;
    g_thread_stack_size = 0;
    g_thread_stack_index = 0;
    MakeCurrent(&g_startup_thread_settings);
}

bool ThreadStackHasRoom() { return g_thread_stack && g_thread_stack_index + 1 < g_thread_stack_size; }

ThreadSettings* PushThreadSettings() {
    if (!ThreadStackHasRoom())
        return nullptr;
    MakeCurrent(&g_thread_stack[++g_thread_stack_index]);
    return g_thread;
}

void PopThreadSettings() {
    assert(g_thread_stack && g_thread_stack_index > 0);
    if (g_thread_stack_index > 0)
        MakeCurrent(&g_thread_stack[--g_thread_stack_index]);
}

int ThreadStackDepth() { return g_thread_stack_index; }

ThreadSettings* UnderlyingThreadSettings() {
    return g_thread_stack && g_thread_stack_index > 0 ? &g_thread_stack[g_thread_stack_index - 1] : nullptr;
}

ThreadSettings* FirstThreadSettings() { return g_thread_stack; }
