// The SB_ functions: the parts, texts and icons of the window's status bar.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "exec/eval_value.h"
#include "ui/list_functions.h"
#include "ui/list_targets_win.h"
#include "ui/menu_icons_win.h"

namespace {

constexpr int MaxStatusBarParts = 256;

bool TryStatusBar(EvalToken& result, HWND* control) {
    result = IntegerToken(0);
    return TryFindStatusBar(control);
}

// A 1-based part number as the bar's 0-based index; -1 when out of range.
int PartIndex(int64_t part) { return part >= 1 && part <= MaxStatusBarParts ? static_cast<int>(part - 1) : -1; }

}  // namespace

// SB_SetText(NewText [, PartNumber, Style])
void SbSetTextFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryStatusBar(result, &control))
        return;
    std::string text = TokenToString(*parameters[0]);
    int part = PartIndex(count > 1 ? TokenToInteger(*parameters[1]) : 1);
    int64_t style = count > 2 ? TokenToInteger(*parameters[2]) : 0;
    if (part < 0 || style < 0 || style > 0xFF)
        return;
    WPARAM which = static_cast<WPARAM>(part) | static_cast<WPARAM>(style << 8);
    result = IntegerToken(SendMessageA(control, SB_SETTEXTA, which, reinterpret_cast<LPARAM>(text.c_str())) ? 1 : 0);
}

// SB_SetParts([Width1, Width2, ... Width255])
void SbSetPartsFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryStatusBar(result, &control))
        return;
    int edges[MaxStatusBarParts];
    int parts = 0;
    int right = 0;
    for (; parts < count && parts < MaxStatusBarParts - 1; ++parts) {
        right += static_cast<int>(TokenToInteger(*parameters[parts]));
        edges[parts] = right;
    }
    edges[parts++] = -1;  // the last part reaches the bar's right end
    // The icons of parts about to go would be lost with them.
    auto old_parts = static_cast<int>(SendMessageA(control, SB_GETPARTS, 0, 0));
    for (int part = parts; part < old_parts; ++part) {
        if (auto icon = reinterpret_cast<HICON>(SendMessageA(control, SB_GETICON, static_cast<WPARAM>(part), 0))) {
            SendMessageA(control, SB_SETICON, static_cast<WPARAM>(part), 0);
            DestroyIcon(icon);
        }
    }
    if (SendMessageA(control, SB_SETPARTS, static_cast<WPARAM>(parts), reinterpret_cast<LPARAM>(edges)))
        result = IntegerToken(static_cast<int64_t>(reinterpret_cast<intptr_t>(control)));
}

// SB_SetIcon(Filename [, IconNumber, PartNumber])
void SbSetIconFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryStatusBar(result, &control))
        return;
    std::string file = TokenToString(*parameters[0]);
    int number = count > 1 ? static_cast<int>(TokenToInteger(*parameters[1])) : 1;
    int part = PartIndex(count > 2 ? TokenToInteger(*parameters[2]) : 1);
    if (part < 0)
        return;
    HICON icon = LoadIconFromFile(file.c_str(), number == 0 ? 1 : number, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON));
    if (!icon)
        return;
    auto previous = reinterpret_cast<HICON>(SendMessageA(control, SB_GETICON, static_cast<WPARAM>(part), 0));
    if (!SendMessageA(control, SB_SETICON, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(icon))) {
        DestroyIcon(icon);
        return;
    }
    if (previous)
        DestroyIcon(previous);
    result = IntegerToken(static_cast<int64_t>(reinterpret_cast<intptr_t>(icon)));
}
