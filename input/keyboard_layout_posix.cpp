// A fixed US-English layout standing in for the system's keyboard layout where there is none,
// answering as the system does for that layout.
#include <cstring>

#include "input/key_codes.h"
#include "input/keyboard_layout.h"

namespace {

struct KeyRow {
    Vk vk;
    uint8_t scan_code;
    char plain;    // the character the key types alone, 0 for none
    char shifted;  // with Shift, 0 for none
};

// The main block, in scan-code order, then the function and keypad keys.
constexpr KeyRow Keys[] = {
    {VkEscape, 0x01, 0x1B, 0},
    {'1', 0x02, '1', '!'}, {'2', 0x03, '2', '@'}, {'3', 0x04, '3', '#'}, {'4', 0x05, '4', '$'},
    {'5', 0x06, '5', '%'}, {'6', 0x07, '6', '^'}, {'7', 0x08, '7', '&'}, {'8', 0x09, '8', '*'},
    {'9', 0x0A, '9', '('}, {'0', 0x0B, '0', ')'}, {0xBD, 0x0C, '-', '_'}, {0xBB, 0x0D, '=', '+'},
    {VkBack, 0x0E, '\b', 0}, {VkTab, 0x0F, '\t', 0},
    {'Q', 0x10, 'q', 'Q'}, {'W', 0x11, 'w', 'W'}, {'E', 0x12, 'e', 'E'}, {'R', 0x13, 'r', 'R'},
    {'T', 0x14, 't', 'T'}, {'Y', 0x15, 'y', 'Y'}, {'U', 0x16, 'u', 'U'}, {'I', 0x17, 'i', 'I'},
    {'O', 0x18, 'o', 'O'}, {'P', 0x19, 'p', 'P'}, {0xDB, 0x1A, '[', '{'}, {0xDD, 0x1B, ']', '}'},
    {VkReturn, 0x1C, '\r', 0}, {VkControl, 0x1D, 0, 0},
    {'A', 0x1E, 'a', 'A'}, {'S', 0x1F, 's', 'S'}, {'D', 0x20, 'd', 'D'}, {'F', 0x21, 'f', 'F'},
    {'G', 0x22, 'g', 'G'}, {'H', 0x23, 'h', 'H'}, {'J', 0x24, 'j', 'J'}, {'K', 0x25, 'k', 'K'},
    {'L', 0x26, 'l', 'L'}, {0xBA, 0x27, ';', ':'}, {0xDE, 0x28, '\'', '"'}, {0xC0, 0x29, '`', '~'},
    {VkShift, 0x2A, 0, 0}, {0xDC, 0x2B, '\\', '|'},
    {'Z', 0x2C, 'z', 'Z'}, {'X', 0x2D, 'x', 'X'}, {'C', 0x2E, 'c', 'C'}, {'V', 0x2F, 'v', 'V'},
    {'B', 0x30, 'b', 'B'}, {'N', 0x31, 'n', 'N'}, {'M', 0x32, 'm', 'M'}, {0xBC, 0x33, ',', '<'},
    {0xBE, 0x34, '.', '>'}, {0xBF, 0x35, '/', '?'}, {VkRShift, 0x36, 0, 0},
    {VkMultiply, 0x37, '*', 0}, {VkMenu, 0x38, 0, 0}, {VkSpace, 0x39, ' ', 0},
    {VkCapital, 0x3A, 0, 0},
    {0x70, 0x3B, 0, 0}, {0x71, 0x3C, 0, 0}, {0x72, 0x3D, 0, 0}, {0x73, 0x3E, 0, 0},
    {0x74, 0x3F, 0, 0}, {0x75, 0x40, 0, 0}, {0x76, 0x41, 0, 0}, {0x77, 0x42, 0, 0},
    {0x78, 0x43, 0, 0}, {0x79, 0x44, 0, 0}, {VkNumlock, 0x45, 0, 0}, {VkScroll, 0x46, 0, 0},
    {VkHome, 0x47, 0, 0}, {VkUp, 0x48, 0, 0}, {VkPrior, 0x49, 0, 0}, {VkSubtract, 0x4A, '-', 0},
    {VkLeft, 0x4B, 0, 0}, {VkClear, 0x4C, 0, 0}, {VkRight, 0x4D, 0, 0}, {VkAdd, 0x4E, '+', 0},
    {VkEnd, 0x4F, 0, 0}, {VkDown, 0x50, 0, 0}, {VkNext, 0x51, 0, 0}, {VkInsert, 0x52, 0, 0},
    {VkDelete, 0x53, 0, 0}, {VkSnapshot, 0x54, 0, 0}, {0xE2, 0x56, '\\', '|'},
    {0x7A, 0x57, 0, 0}, {0x7B, 0x58, 0, 0},
    {VkLWin, 0x5B, 0, 0}, {VkRWin, 0x5C, 0, 0}, {VkApps, 0x5D, 0, 0}, {VkSleep, 0x5F, 0, 0},
    {0x7C, 0x64, 0, 0}, {0x7D, 0x65, 0, 0}, {0x7E, 0x66, 0, 0}, {0x7F, 0x67, 0, 0},
    {0x80, 0x68, 0, 0}, {0x81, 0x69, 0, 0}, {0x82, 0x6A, 0, 0}, {0x83, 0x6B, 0, 0},
    {0x84, 0x6C, 0, 0}, {0x85, 0x6D, 0, 0}, {0x86, 0x6E, 0, 0}, {0x87, 0x76, 0, 0},
    // Keys with a scan code of their own only as extended keys map to that code's low byte.
    {VkLShift, 0x2A, 0, 0}, {VkLControl, 0x1D, 0, 0}, {VkRControl, 0x1D, 0, 0},
    {VkLMenu, 0x38, 0, 0}, {VkRMenu, 0x38, 0, 0}, {VkDivide, 0x35, '/', 0},
    {VkDecimal, 0x53, '.', 0},
    {0x60, 0x52, '0', 0}, {0x61, 0x4F, '1', 0}, {0x62, 0x50, '2', 0}, {0x63, 0x51, '3', 0},
    {0x64, 0x4B, '4', 0}, {0x65, 0x4C, '5', 0}, {0x66, 0x4D, '6', 0}, {0x67, 0x47, '7', 0},
    {0x68, 0x48, '8', 0}, {0x69, 0x49, '9', 0},
};

}  // namespace

uint16_t LayoutKeyScan(char c, KeyboardLayout) {
    // Control characters are typed as Ctrl and a letter, as the system reports them, except
    // those that have a key of their own.
    for (const KeyRow& row : Keys) {
        if (row.plain == c && c != 0 && !(row.vk >= VkNumpad0 && row.vk <= VkDivide))
            return row.vk;
        if (row.shifted == c && c != 0)
            return static_cast<uint16_t>(row.vk | (ShiftStateShift << 8));
    }
    unsigned char code = static_cast<unsigned char>(c);
    if (code >= 1 && code <= 26)
        return static_cast<uint16_t>(('A' + code - 1) | (ShiftStateCtrl << 8));
    return 0xFFFF;
}

unsigned LayoutMapKey(unsigned code, KeyMapping mapping, KeyboardLayout) {
    for (const KeyRow& row : Keys) {
        switch (mapping) {
        case KeyMapping::VkToScanCode:
            if (row.vk == code)
                return row.scan_code;
            break;
        case KeyMapping::ScanCodeToVk:
            if (row.scan_code == code)
                return row.vk;
            break;
        case KeyMapping::VkToChar:
            if (row.vk == code)
                return static_cast<unsigned char>(row.vk >= 'A' && row.vk <= 'Z' ? row.shifted
                                                                                : row.plain);
            break;
        }
    }
    return 0;
}

KeyboardLayout ForegroundKeyboardLayout() { return reinterpret_cast<KeyboardLayout>(0x04090409); }
KeyboardLayout CurrentKeyboardLayout() { return reinterpret_cast<KeyboardLayout>(0x04090409); }
