// The key sender as the rest of the program uses it: Send and its variants, hotstring
// replacement, ControlSend, and single key events for lock keys, window activation and the
// hook's own keystrokes. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "exec/thread_settings.h"
#include "input/event_markers.h"
#include "input/key_sequence.h"

// Sends `keys` in the key-sequence syntax (or every character as itself with RawKeys::Yes),
// by `mode`, with the current thread's delays. `target_window` is null for the Send
// commands and the control's window (an HWND) for ControlSend, whose keys are posted to it.
// Nothing is reported: names that name no key are skipped.
void SendKeySequence(std::string_view keys, RawKeys raw, SendMode mode, void* target_window = nullptr);

// One key event now, outside any Send (no key delay). `vk` or `sc` may be 0 for "derive it".
void SendSingleKeyEvent(KeyEventType type, uint8_t vk, uint16_t sc = 0, uint32_t marker = MarkerCountModifiers);
