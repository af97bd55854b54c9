// The Input command's parameters as pure functions of text: the option letters, the end keys
// and the match list; and what one collected key or character does to an Input in progress.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/key_codes.h"

constexpr size_t InputMaxLength = 16383;

struct InputOptions {
    bool backspace_edits = true;   // B turns it off
    bool case_sensitive = false;   // C
    bool ignore_generated = false; // I: input that scripts generate is not collected
    bool collect_modified = false; // M
    bool visible = false;          // V: the keys also reach the active window
    bool match_anywhere = false;   // *
    size_t max_length = InputMaxLength;  // L
    double timeout_seconds = 0;    // T; 0: none
};

// Letters read one by one, case-insensitive; L and T take the number that follows.
InputOptions ParseInputOptions(std::string_view options);

// End-key flags: by vk, bit 0x01 an end key, 0x02 only with Shift down, 0x04 only with Shift
// up; by sc, nonzero for keys named by scan code.
constexpr uint8_t EndKeyFlag = 0x01, EndKeyNeedsShift = 0x02, EndKeyNeedsNoShift = 0x04;
struct EndKeys {
    uint8_t by_vk[256] = {};
    uint8_t by_sc[512] = {};
};

// Braced key names and single characters, read on `layout` (null: the calling thread's).
EndKeys ParseEndKeys(std::string_view keys, void* layout);

// Phrases separated by commas, two commas standing for a literal one; empty phrases dropped.
std::vector<std::string> ParseMatchList(std::string_view list);

// --- An Input in progress ---

enum class InputStatus : uint8_t { None = 0, InProgress = 1, Timeout = 2, Match = 3, EndKey = 4, Max = 5 };

// Written by the main thread before the status becomes InProgress; while it is, the hook thread
// changes only the status, the text and the ending key.
struct InputSession {
    std::atomic<InputStatus> status{InputStatus::None};
    InputOptions options;
    EndKeys end_keys;
    std::vector<std::string> match_list;
    char text[InputMaxLength + 1] = "";
    size_t length = 0;
    Vk ending_vk = 0;
    Sc ending_sc = 0;
    bool ending_by_sc = false;
    bool ending_needed_shift = false;
};

// A key press before translation: ends the Input on an end key, edits on Backspace. True when
// the key must not reach the active window.
bool InputKeyDown(InputSession& session, Vk vk, Sc sc, SidedModifiers modifiers);
// The characters a key press typed: collected, then the match list and the length limit are
// tested. True when the key must not reach the active window.
bool InputCharacters(InputSession& session, const char* chars, int count);
// Whether the collected text ends the Input by the match list.
bool MatchesList(const InputSession& session);
