// Script menus as the menu bars of script windows, with the accelerators written after a tab
// in their items' names, and the thread of an item chosen from a menu bar.
#include "ui/menu_bar_win.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "input/key_names.h"
#include "loader/ascii_text.h"
#include "ui/gui_window.h"
#include "ui/menu_command_win.h"
#include "ui/script_menu_win.h"

namespace {

constexpr size_t MaxAccelerators = 128;

bool IsModifierWord(const std::string& word, const char* modifier) {
    if (word.empty() || word.size() > strlen(modifier))
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(word[i]) != AsciiLower(modifier[i]))
            return false;
    return true;
}

// The virtual key of a key name (as hotkeys name keys) or of a single character; 0 when
// unknown.
UINT KeyOf(const std::string& key, BYTE* flags) {
    if (key.size() == 1) {
        // A letter names its key, whatever the case it is written in.
        char letter = AsciiUpper(key[0]);
        if (letter >= 'A' && letter <= 'Z')
            return static_cast<UINT>(letter);
        SHORT scan = VkKeyScanA(key[0]);
        if (scan == -1)
            return 0;
        if (HIBYTE(scan) & 1)
            *flags |= FSHIFT;
        return LOBYTE(scan);
    }
    return KeyNameToVk(key.c_str());
}

// The accelerator written after the tab of an item's name: modifier words joined by "+" and
// a key name or character at the end.
bool TryParseAccelerator(const char* text, ACCEL* accelerator) {
    BYTE flags = FVIRTKEY;
    std::string rest = text;
    for (;;) {
        size_t plus = rest.find('+', 1);  // a lone "+" is the key itself
        if (plus == std::string::npos)
            break;
        std::string word = rest.substr(0, plus);
        if (IsModifierWord(word, "Ctrl"))
            flags |= FCONTROL;
        else if (IsModifierWord(word, "Alt"))
            flags |= FALT;
        else if (IsModifierWord(word, "Shift"))
            flags |= FSHIFT;
        else
            return false;
        rest.erase(0, plus + 1);
    }
    UINT key = rest.empty() ? 0 : KeyOf(rest, &flags);
    if (!key)
        return false;
    accelerator->fVirt = flags;
    accelerator->key = static_cast<WORD>(key);
    return true;
}

void CollectAccelerators(const ScriptMenu& menu, std::vector<ACCEL>& accelerators, int depth) {
    if (depth > 32)
        return;
    for (const ScriptMenuItem* item = menu.first; item && accelerators.size() < MaxAccelerators; item = item->next) {
        if (item->submenu) {
            CollectAccelerators(*item->submenu, accelerators, depth + 1);
            continue;
        }
        const char* tab = strchr(item->name.c_str(), '\t');
        ACCEL accelerator{};
        if (tab && TryParseAccelerator(tab + 1, &accelerator)) {
            accelerator.cmd = item->id;
            accelerators.push_back(accelerator);
        }
    }
}

void DropAccelerators(GuiWindow& window) {
    if (window.accelerators)
        DestroyAcceleratorTable(window.accelerators);
    window.accelerators = nullptr;
}

}  // namespace

void ApplyMenuBarChoice(ThreadSettings& thread, void* handle) {
    GuiWindow* window = FindGuiWindow(static_cast<HWND>(handle));
    if (!window)
        return;
    thread.last_found_window = window->hwnd;
    AddGuiReference(window);
    ReleaseGuiReference(thread.default_gui_window);
    thread.default_gui_window = window;
    AddGuiReference(window);
    ReleaseGuiReference(thread.gui_window);
    thread.gui_window = window;
    thread.gui_control_index = NoControlIndex;
    thread.gui_event = GuiEventNormal;
}

void RefreshMenuBarAccelerators(const ScriptMenu& menu) {
    for (GuiWindow* window : GuiWindows()) {
        if (!window->hwnd)
            continue;
        HMENU bar = GetMenu(window->hwnd);
        ScriptMenu* bar_menu = nullptr;
        for (ScriptMenu* each = g_menus.first; each && bar; each = each->next)
            if (each->handle == bar)
                bar_menu = each;
        if (!bar_menu || !MenuContains(*bar_menu, menu))
            continue;
        DropAccelerators(*window);
        std::vector<ACCEL> accelerators;
        CollectAccelerators(*bar_menu, accelerators, 0);
        if (!accelerators.empty())
            window->accelerators = CreateAcceleratorTableA(accelerators.data(), static_cast<int>(accelerators.size()));
    }
}

ResultCode AttachMenuBar(GuiWindow& window, const char* menu_name, Line& line) {
    if (!*menu_name) {
        SetMenu(window.hwnd, nullptr);
        DropAccelerators(window);
        return Ok;
    }
    ScriptMenu* menu = FindScriptMenu(menu_name);
    if (!menu || IsTrayMenu(*menu))
        return ReportError(&line, Message::MenuMissing, Severity::RunTimeError, menu_name);
    HMENU bar = RealiseMenu(*menu, MenuKind::Bar);
    if (!bar)
        return ReportError(&line, Message::OutOfMemory, Severity::RunTimeError);
    SetMenu(window.hwnd, bar);
    DropAccelerators(window);
    std::vector<ACCEL> accelerators;
    CollectAccelerators(*menu, accelerators, 0);
    if (!accelerators.empty())
        window.accelerators = CreateAcceleratorTableA(accelerators.data(), static_cast<int>(accelerators.size()));
    return Ok;
}
