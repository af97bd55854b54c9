// Key names: the two fixed name tables and every conversion between key names, virtual-key
// codes and scan codes; the modifier-mask helpers; joystick control names; and the cache of
// which keyboard layouts have an AltGr key. Pure functions of their inputs and the keyboard
// layout, safe to call from the hook thread (nothing here allocates).
#pragma once

#include <cstddef>
#include <span>

#include "input/key_codes.h"
#include "input/keyboard_layout.h"

struct VkNameRow {
    const char* name;
    Vk vk;
};
struct ScNameRow {
    const char* name;
    Sc sc;
};

// The tables, searched front to back; the first match wins, so a reverse lookup gives the
// first row with that code (0x1B is "Escape", not "Esc").
std::span<const VkNameRow> VkNameTable();
std::span<const ScNameRow> ScNameTable();

enum class ScanCodeNames { Include, Exclude };
enum class NumberForm { Allowed, NotAllowed };
enum class ScanCodeRank { Primary, Secondary };

// Longest text the name routines write, terminator included ("Browser_Favorites", "vkFF").
constexpr size_t KeyNameBufferSize = 32;

// The vk a key name stands for, 0 when none. A single character goes through CharToVk on
// `layout`, adding the modifiers it needs to `modifiers` when given. With the number form
// allowed, "VK" followed by hex digits gives the low byte of their value. Then the vk table;
// then, unless excluded, a scan-code name mapped through ScanCodeToVk.
Vk KeyNameToVk(const char* text, SidedModifiers* modifiers = nullptr,
               ScanCodeNames scan_code_names = ScanCodeNames::Include,
               NumberForm number_form = NumberForm::Allowed, KeyboardLayout layout = nullptr);
// The sc a key name stands for: the sc table, else "SC" followed by hex digits; 0 when none.
Sc KeyNameToScanCode(const char* text);
// The key that types `c` on `layout` (a line feed types Enter), 0 when none does; the
// modifiers it needs are added to `modifiers` when given.
Vk CharToVk(char c, KeyboardLayout layout, SidedModifiers* modifiers);

// Names written into `buffer` (empty when there is none); each returns `buffer`.
char* VkToKeyName(Vk vk, char* buffer, size_t size, NumberForm number_form);
char* ScanCodeToKeyName(Sc sc, char* buffer, size_t size, NumberForm number_form);
// The general name of a key given by sc, vk or both (the one missing is derived from the
// other): the sc table, the vk table, then the key's character; else `default_text`.
char* KeyToName(Sc sc, Vk vk, char* buffer, size_t size, const char* default_text);

// A key's scan code; keys with two (Enter, the navigation cluster, Insert, Delete) give the
// extended one as their secondary code, every other key 0 there.
Sc VkToScanCode(Vk vk, ScanCodeRank rank = ScanCodeRank::Primary);
// Keypad scan codes map to the navigation vks, their meaning with NumLock off.
Vk ScanCodeToVk(Sc sc);

// The SidedModifiers bit a key is, 0 for a non-modifier. A neutral modifier vk picks its side
// by sc, and reports `is_neutral` when it fell back to the left side for want of one.
SidedModifiers ModifierFromKey(Vk vk, Sc sc, bool* is_neutral = nullptr);
NeutralModifiers SidedToNeutral(SidedModifiers sided);
SidedModifiers NeutralToSided(NeutralModifiers neutral);
// "LWin RShift " and so on, each name followed by a space; `buffer` needs 64 bytes.
constexpr size_t SidedModifiersTextSize = 64;
char* SidedModifiersToText(SidedModifiers modifiers, char* buffer);
// Marks the modifier entries of a 256-byte key-state array down (0x80) or up by `modifiers`.
void SetKeyStateArrayFromModifiers(SidedModifiers modifiers, uint8_t* key_state);

// The codes that GetKeyName, GetKeyVK and GetKeySC read from a key text, including the
// combined form vkNNscNNN (which names both); either may come out 0.
struct KeyCodes {
    Vk vk;
    Sc sc;
};
KeyCodes KeyTextToCodes(const char* text, KeyboardLayout layout = nullptr);

// --- Joystick controls ---

enum class JoystickNames { ButtonsOnly, All };
// Joystick control codes: buttons are their number plus 11; axes and info words below.
enum JoystickControl : int {
    JoyNone = 0, JoyX = 1, JoyY, JoyZ, JoyR, JoyU, JoyV, JoyPOV, JoyName, JoyButtons, JoyAxes,
    JoyInfo, JoyButtonBase = 11,
};
constexpr int MaxJoysticks = 16;
constexpr int MaxJoystickButtons = 32;
// The control a name such as "Joy2", "3Joy12" or "JoyX" stands for, JoyNone when none;
// `joystick_index` gets the 0-based joystick number.
int JoystickControlFromName(const char* text, JoystickNames accepted, int* joystick_index);

// --- AltGr ---

enum class AltGrState : int { Undetermined = 0, HasAltGr = 3, NoAltGr = 4 };
constexpr size_t AltGrCacheSize = 10;
// Whether `layout` has AltGr (a character typed with Ctrl and Alt together). A state passed in
// is stored: the hook and the sender learn it from the fake LControl that comes with AltGr.
// The cache is shared by the hook and main threads without a lock: each entry's fields are
// single words, and a stale read only costs a re-check.
bool LayoutUsesAltGr(KeyboardLayout layout, AltGrState store = AltGrState::Undetermined);
bool ForegroundLayoutUsesAltGr();
// For tests: the state cached for `layout` and the slot holding it (-1 when absent); empties.
int AltGrCacheSlot(KeyboardLayout layout, AltGrState* state);
void ClearAltGrCache();
