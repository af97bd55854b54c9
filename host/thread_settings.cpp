// The current thread's settings and the defaults new threads start from.
#include "host/thread_settings.h"

namespace {
ThreadSettings g_startup_thread_settings;
}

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
}
