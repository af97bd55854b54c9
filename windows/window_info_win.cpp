// Reading a window's properties: WinGetPos, WinGetTitle, WinGetClass, WinGetText and WinGet
// with its sub-commands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"
#include "windows/control_lookup_win.h"
#include "windows/window_commands_win.h"
#include "windows/window_process_win.h"

// WinGetPos, OutX, OutY, OutWidth, OutHeight, criteria
ResultCode RunWinGetPos(Line&) {
    HWND window = WinExist(CriteriaAt(4));
    RECT rect;
    if (!window || !GetWindowRect(window, &rect)) {
        for (int index = 0; index < 4; ++index)
            if (StoreOutput(index, std::string()) != Ok)
                return Fail;
        return Ok;
    }
    const int64_t values[] = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    for (int index = 0; index < 4; ++index)
        if (StoreOutput(index, values[index]) != Ok)
            return Fail;
    return Ok;
}

// WinGetTitle, OutputVar, criteria
ResultCode RunWinGetTitle(Line&) {
    HWND window = WinExist(CriteriaAt(1));
    return StoreOutput(0, window ? WindowTitle(window) : std::string());
}

// WinGetClass, OutputVar, criteria
ResultCode RunWinGetClass(Line&) {
    HWND window = WinExist(CriteriaAt(1));
    char class_name[257] = "";
    if (window && !GetClassNameA(window, class_name, sizeof class_name))
        class_name[0] = '\0';
    return StoreOutput(0, std::string(class_name));
}

namespace {

using GetLayeredFunction = BOOL(WINAPI*)(HWND, COLORREF*, BYTE*, DWORD*);

GetLayeredFunction GetLayeredAttributes() {
    static const GetLayeredFunction function = [] {
        HMODULE user32 = GetModuleHandleA("user32");
        return user32 ? reinterpret_cast<GetLayeredFunction>(
                            reinterpret_cast<void*>(GetProcAddress(user32, "GetLayeredWindowAttributes")))
                      : nullptr;
    }();
    return function;
}

std::string HexStyle(LONG_PTR style) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(style));
    return text;
}

bool Is(const char* word, const char* expected) { return AsciiEqualIgnoringCase(word, expected); }

// WinGet List: the count into OutputVar, the handles into OutputVar1, OutputVar2, ...
ResultCode StoreList(const std::vector<HWND>& windows) {
    Variable* output = g_arg_variable[0];
    if (!output)
        return Ok;
    if (output->Assign(static_cast<int64_t>(windows.size())) != Ok)
        return Fail;
    ScopeMode scope = (output->scope & ScopeLocal) ? ScopeMode::Local : ScopeMode::Global;
    for (size_t index = 0; index < windows.size(); ++index) {
        std::string name = output->name + std::to_string(index + 1);
        Variable* element = LookupOrCreateVariable(scope, name.c_str(), name.size());
        if (!element || element->Assign(HandleText(windows[index]).c_str()) != Ok)
            return Fail;
    }
    return Ok;
}

ResultCode StoreControlList(HWND window, bool handles) {
    std::string list;
    if (window) {
        std::vector<HWND> descendants = DescendantsOf(window);
        if (handles) {
            for (HWND child : descendants)
                list += HandleText(child) + "\n";
        } else {
            for (const std::string& name : ControlClassNNs(window, descendants))
                list += name + "\n";
        }
        if (!list.empty())
            list.pop_back();
    }
    return StoreOutput(0, list);
}

}  // namespace

// WinGet, OutputVar, Cmd, criteria
ResultCode RunWinGet(Line& line) {
    const char* command = g_arg_text[1];
    WindowCriteria criteria = CriteriaAt(2);
    if (!*command || Is(command, "ID") || Is(command, "IDLast")) {
        HWND window = WinExist(criteria, *command && Is(command, "IDLast") ? FindWhich::Last : FindWhich::First);
        return StoreOutput(0, window ? HandleText(window) : std::string());
    }
    if (Is(command, "Count"))
        return StoreOutput(0, static_cast<int64_t>(CountMatchingWindows(criteria, nullptr)));
    if (Is(command, "List")) {
        std::vector<HWND> windows;
        CountMatchingWindows(criteria, &windows);
        return StoreList(windows);
    }
    bool known = Is(command, "PID") || Is(command, "ProcessName") || Is(command, "ProcessPath") ||
                 Is(command, "MinMax") || Is(command, "ControlList") || Is(command, "ControlListHwnd") ||
                 Is(command, "Style") || Is(command, "ExStyle") || Is(command, "Transparent") ||
                 Is(command, "TransColor");
    if (!known)
        return ReportError(&line, Message::Parameter2Invalid, Severity::RunTimeError);
    HWND window = WinExist(criteria);
    if (Is(command, "ControlList") || Is(command, "ControlListHwnd"))
        return StoreControlList(window, Is(command, "ControlListHwnd"));
    if (!window)
        return StoreOutput(0, std::string());
    if (Is(command, "PID") || Is(command, "ProcessName") || Is(command, "ProcessPath")) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (Is(command, "PID"))
            return StoreOutput(0, static_cast<int64_t>(pid));
        std::string path = ProcessImagePath(pid);
        return StoreOutput(0, Is(command, "ProcessPath") ? path : std::string(FileNameOfPath(path.c_str())));
    }
    if (Is(command, "MinMax"))
        return StoreOutput(0, static_cast<int64_t>(IsZoomed(window) ? 1 : IsIconic(window) ? -1 : 0));
    if (Is(command, "Style") || Is(command, "ExStyle"))
        return StoreOutput(0, HexStyle(GetWindowLongPtrA(window, Is(command, "Style") ? GWL_STYLE : GWL_EXSTYLE)));
    // Transparent, TransColor: only for a layered window with that attribute set.
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    GetLayeredFunction get_layered = GetLayeredAttributes();
    if (!get_layered || !(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED) ||
        !get_layered(window, &key, &alpha, &flags))
        return StoreOutput(0, std::string());
    if (Is(command, "Transparent"))
        return (flags & LWA_ALPHA) ? StoreOutput(0, static_cast<int64_t>(alpha)) : StoreOutput(0, std::string());
    if (!(flags & LWA_COLORKEY))
        return StoreOutput(0, std::string());
    char text[16];
    snprintf(text, sizeof text, "0x%06X",
             static_cast<unsigned>((GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key)));
    return StoreOutput(0, std::string(text));
}

namespace {

struct TextCollection {
    bool detect_hidden_text;
    std::string text;
};

BOOL CALLBACK CollectText(HWND child, LPARAM context) {
    auto* collection = reinterpret_cast<TextCollection*>(context);
    if (!collection->detect_hidden_text && !IsWindowVisible(child))
        return TRUE;
    std::string text;
    if (ReadTextWithTimeout(child, &text) && !text.empty()) {
        collection->text += text;
        collection->text += "\r\n";
    }
    return TRUE;
}

}  // namespace

// WinGetText, OutputVar, criteria
ResultCode RunWinGetText(Line&) {
    HWND window = WinExist(CriteriaAt(1));
    TextCollection collection{g_thread->detect_hidden_text, {}};
    if (window)
        EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&collection));
    if (StoreOutput(0, collection.text) != Ok)
        return Fail;
    return SetErrorLevel(collection.text.empty() ? Outcome::Failure : Outcome::Success);
}
