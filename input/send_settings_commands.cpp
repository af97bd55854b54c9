// The thread settings of sending: SetKeyDelay, SetMouseDelay, SetDefaultMouseSpeed,
// CoordMode and SetStoreCapslockMode.
#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "loader/command_table.h"
#include "exec/eval_value.h"
#include "exec/thread_settings.h"
#include "input/send_registration.h"
#include "loader/ascii_text.h"

namespace {

bool Is(const char* text, const char* word) { return AsciiEqualIgnoringCase(text, word); }

int ReadDelay(const char* text) { return static_cast<int>(TextToInteger(text)); }

// SetKeyDelay [Delay, PressDuration, Play]: an empty parameter keeps its value.
ResultCode RunSetKeyDelay(Line&) {
    ThreadSettings& thread = *g_thread;
    bool play = Is(g_arg_text[2], "Play");
    if (*g_arg_text[0])
        (play ? thread.key_delay_play : thread.key_delay) = ReadDelay(g_arg_text[0]);
    if (*g_arg_text[1])
        (play ? thread.press_duration_play : thread.press_duration) = ReadDelay(g_arg_text[1]);
    return Ok;
}

ResultCode RunSetMouseDelay(Line&) {
    ThreadSettings& thread = *g_thread;
    (Is(g_arg_text[1], "Play") ? thread.mouse_delay_play : thread.mouse_delay) = ReadDelay(g_arg_text[0]);
    return Ok;
}

// The speed is kept in a byte: 300 is 44, and anything above 100 after that is the default.
ResultCode RunSetDefaultMouseSpeed(Line&) {
    int speed = static_cast<uint8_t>(TextToInteger(g_arg_text[0]));
    g_thread->default_mouse_speed = speed > 100 ? 2 : speed;
    return Ok;
}

ResultCode RunCoordMode(Line&) {
    const char* target = g_arg_text[0];
    const char* mode = g_arg_text[1];
    uint8_t bit;
    if (Is(target, "Pixel"))
        bit = CoordPixel;
    else if (Is(target, "Mouse"))
        bit = CoordMouse;
    else if (Is(target, "ToolTip"))
        bit = CoordToolTip;
    else if (Is(target, "Caret"))
        bit = CoordCaret;
    else if (Is(target, "Menu"))
        bit = CoordMenu;
    else
        return Ok;
    if (!*mode || Is(mode, "Screen"))
        g_thread->coord_mode |= bit;
    else if (Is(mode, "Relative"))
        g_thread->coord_mode &= static_cast<uint8_t>(~bit);
    return Ok;
}

ResultCode RunSetStoreCapslockMode(Line&) {
    const char* word = g_arg_text[0];
    if (Is(word, "On") || Is(word, "1"))
        g_thread->store_capslock_mode = true;
    else if (Is(word, "Off") || Is(word, "0"))
        g_thread->store_capslock_mode = false;
    return Ok;
}

}  // namespace

void RegisterSendSettingRoutines() {
    SetCommandRoutine(ActionSetKeyDelay, RunSetKeyDelay);
    SetCommandRoutine(ActionSetMouseDelay, RunSetMouseDelay);
    SetCommandRoutine(ActionSetDefaultMouseSpeed, RunSetDefaultMouseSpeed);
    SetCommandRoutine(ActionCoordMode, RunCoordMode);
    SetCommandRoutine(ActionSetStoreCapslockMode, RunSetStoreCapslockMode);
}
