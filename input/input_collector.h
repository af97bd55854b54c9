// The input collector: turns the key presses the hook passes on into typed characters and
// keeps the buffer that hotstrings are recognised in; the Input command takes part through a
// listener. Runs on the hook thread; the matching itself is a pure function of the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/key_codes.h"
#include "input/keyboard_hook.h"

constexpr size_t CollectorBufferSize = 90;  // bytes, the terminating zero included

// The Input command's view of collected input. Each callback runs on the hook thread and
// must only record and post. Null members are skipped.
struct InputListener {
    // A key press before translation: true to suppress it (end keys, invisible input).
    bool (*key_down)(Vk vk, Sc sc, SidedModifiers modifiers) = nullptr;
    // Characters typed by a press: true to suppress the key.
    bool (*characters)(const char* chars, int count) = nullptr;
    // While set, invisible input is in progress: hotstrings are not collected.
    bool invisible = false;
    // Events that scripts generate are not handed to the listener.
    bool ignore_generated = false;
};
// Installs (or, with null, removes) the Input command's listener.
void SetInputListener(const InputListener* listener);
bool InputInProgress();

// One keyboard event for the collector: `modifiers` are the hook's logical modifiers. Suppress
// when a hotstring or the listener wants the key swallowed.
HookVerdict CollectKeyEvent(Vk vk, Sc sc, bool key_up, SidedModifiers modifiers, bool generated);
// Empties the buffer (mouse clicks, window changes, Suspend).
void ResetHotstringBuffer();

// --- The buffer and matching (pure) ---

struct HotstringBuffer {
    char text[CollectorBufferSize] = "";
    size_t length = 0;
    void* window = nullptr;
};
extern HotstringBuffer g_hotstring_buffer;

// Appends `count` characters, first dropping the oldest 45 when fewer than 3 bytes are free.
void AppendToBuffer(HotstringBuffer& buffer, const char* chars, int count);
// Whether `c` ends a word for hotstrings (#Hotstring EndChars).
bool IsEndChar(char c);

// A match found in the buffer: which hotstring and the message's lParam.
struct HotstringMatch {
    int index = -1;
    char end_char = 0;
    int case_mode = 0;  // 0 as written, 1 all capitals, 2 first capital
};
// Tests every hotstring against the buffer, in definition order; the criteria are checked
// through `criterion_holds` (null: every criterion holds).
HotstringMatch FindHotstringMatch(const HotstringBuffer& buffer, bool (*criterion_holds)(int index));
// The case mode the typed abbreviation asks for (conform case).
int CaseModeOfTyped(const char* typed, size_t length);
