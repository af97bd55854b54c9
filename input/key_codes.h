// Virtual-key and scan-code values, and the two modifier masks, shared by the key names, the
// hotkeys, the hook and the sender. Defined here so that engine code needs no Win32 header.
#pragma once

#include <cstdint>

using Vk = uint8_t;   // a virtual-key code; 0 means no key
using Sc = uint16_t;  // a scan code; 0x100 marks an extended key; 0 means none

// One bit per physical modifier key: the encoding of the hook, the hotkey tables and Send.
using SidedModifiers = uint8_t;
// One bit per modifier regardless of side: the RegisterHotKey encoding.
using NeutralModifiers = uint8_t;

constexpr SidedModifiers ModLCtrl = 0x01;
constexpr SidedModifiers ModRCtrl = 0x02;
constexpr SidedModifiers ModLAlt = 0x04;
constexpr SidedModifiers ModRAlt = 0x08;
constexpr SidedModifiers ModLShift = 0x10;
constexpr SidedModifiers ModRShift = 0x20;
constexpr SidedModifiers ModLWin = 0x40;
constexpr SidedModifiers ModRWin = 0x80;

constexpr NeutralModifiers ModAlt = 0x01;
constexpr NeutralModifiers ModControl = 0x02;
constexpr NeutralModifiers ModShift = 0x04;
constexpr NeutralModifiers ModWin = 0x08;

constexpr Sc ExtendedScanCode = 0x100;

// Virtual keys by their Win32 names, without the VK_ prefix.
constexpr Vk VkLButton = 0x01;
constexpr Vk VkRButton = 0x02;
constexpr Vk VkCancel = 0x03;  // Ctrl-Break, not a mouse button
constexpr Vk VkMButton = 0x04;
constexpr Vk VkXButton1 = 0x05;
constexpr Vk VkXButton2 = 0x06;
constexpr Vk VkBack = 0x08;
constexpr Vk VkTab = 0x09;
constexpr Vk VkClear = 0x0C;
constexpr Vk VkReturn = 0x0D;
constexpr Vk VkShift = 0x10;
constexpr Vk VkControl = 0x11;
constexpr Vk VkMenu = 0x12;  // Alt
constexpr Vk VkPause = 0x13;
constexpr Vk VkCapital = 0x14;  // CapsLock
constexpr Vk VkEscape = 0x1B;
constexpr Vk VkSpace = 0x20;
constexpr Vk VkPrior = 0x21;  // PgUp
constexpr Vk VkNext = 0x22;   // PgDn
constexpr Vk VkEnd = 0x23;
constexpr Vk VkHome = 0x24;
constexpr Vk VkLeft = 0x25;
constexpr Vk VkUp = 0x26;
constexpr Vk VkRight = 0x27;
constexpr Vk VkDown = 0x28;
constexpr Vk VkSnapshot = 0x2C;  // PrintScreen
constexpr Vk VkInsert = 0x2D;
constexpr Vk VkDelete = 0x2E;
constexpr Vk VkHelp = 0x2F;
constexpr Vk VkLWin = 0x5B;
constexpr Vk VkRWin = 0x5C;
constexpr Vk VkApps = 0x5D;
constexpr Vk VkSleep = 0x5F;
constexpr Vk VkNumpad0 = 0x60;
constexpr Vk VkNumpad9 = 0x69;
constexpr Vk VkMultiply = 0x6A;
constexpr Vk VkAdd = 0x6B;
constexpr Vk VkSubtract = 0x6D;
constexpr Vk VkDecimal = 0x6E;
constexpr Vk VkDivide = 0x6F;
constexpr Vk VkF1 = 0x70;
constexpr Vk VkF24 = 0x87;
constexpr Vk VkNumlock = 0x90;
constexpr Vk VkScroll = 0x91;
constexpr Vk VkLShift = 0xA0;
constexpr Vk VkRShift = 0xA1;
constexpr Vk VkLControl = 0xA2;
constexpr Vk VkRControl = 0xA3;
constexpr Vk VkLMenu = 0xA4;
constexpr Vk VkRMenu = 0xA5;
constexpr Vk VkPacket = 0xE7;

// Pseudo codes for the mouse wheel, used only inside the system.
constexpr Vk VkWheelLeft = 0x9C;
constexpr Vk VkWheelRight = 0x9D;
constexpr Vk VkWheelDown = 0x9E;
constexpr Vk VkWheelUp = 0x9F;

constexpr bool IsWheelVk(Vk vk) { return vk >= VkWheelLeft && vk <= VkWheelUp; }
// 0x03 is Ctrl-Break, a keyboard key, although it sits among the mouse buttons.
constexpr bool IsMouseVk(Vk vk) {
    return vk == VkLButton || vk == VkRButton || (vk >= VkMButton && vk <= VkXButton2) ||
           (vk >= 0x9A && vk <= 0x9F);
}
