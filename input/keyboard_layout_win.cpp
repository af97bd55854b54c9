// The keyboard-layout queries answered by the system.
#include "input/keyboard_layout.h"

#include <windows.h>

namespace {
// A null handle becomes the calling thread's layout, since GetKeyboardLayout takes thread 0 to
// mean the caller.
HKL Resolve(KeyboardLayout layout) {
    return layout ? static_cast<HKL>(layout) : GetKeyboardLayout(0);
}
}  // namespace

uint16_t LayoutKeyScan(char c, KeyboardLayout layout) {
    // VkKeyScanExA reports failure as a signed -1, which the cast turns into 0xFFFF.
    return static_cast<uint16_t>(VkKeyScanExA(c, Resolve(layout)));
}

unsigned LayoutMapKey(unsigned code, KeyMapping mapping, KeyboardLayout layout) {
    return MapVirtualKeyExA(code, static_cast<UINT>(mapping), Resolve(layout));
}

KeyboardLayout ForegroundKeyboardLayout() {
    HWND foreground = GetForegroundWindow();
    DWORD thread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    return GetKeyboardLayout(thread);
}

KeyboardLayout CurrentKeyboardLayout() { return GetKeyboardLayout(0); }
