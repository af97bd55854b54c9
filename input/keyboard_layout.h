// The keyboard-layout queries behind the key names: which key and shift state types a
// character, and the mappings between virtual keys, scan codes and characters. On Windows
// they are the system's; natively a fixed US layout stands in, so the conversions can be
// tested anywhere with known answers.
#pragma once

#include <cstdint>

// An input-locale handle (HKL on Windows); null means the calling thread's layout.
using KeyboardLayout = void*;

// The shift-state byte of a VkKeyScan result.
constexpr uint8_t ShiftStateShift = 0x01;
constexpr uint8_t ShiftStateCtrl = 0x02;
constexpr uint8_t ShiftStateAlt = 0x04;
// Hankaku and the two reserved states: a character that needs one cannot be typed.
constexpr uint8_t ShiftStateUntypeable = 0x08 | 0x10 | 0x20;

enum class KeyMapping : unsigned {
    VkToScanCode = 0,  // MAPVK_VK_TO_VSC
    ScanCodeToVk = 1,  // MAPVK_VSC_TO_VK
    VkToChar = 2,      // MAPVK_VK_TO_CHAR
};

// VkKeyScanEx: low byte the vk, high byte the shift state; 0xFFFF when no key types `c`.
uint16_t LayoutKeyScan(char c, KeyboardLayout layout);
// MapVirtualKeyEx; 0 when there is no mapping.
unsigned LayoutMapKey(unsigned code, KeyMapping mapping, KeyboardLayout layout);
// The layout of the thread that owns the foreground window (of thread 0 when none).
KeyboardLayout ForegroundKeyboardLayout();
// The calling thread's layout.
KeyboardLayout CurrentKeyboardLayout();
