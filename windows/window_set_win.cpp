// WinSet: stacking order, styles, enabling, transparency, colour keys and window regions.
#include <cstring>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "ui/dialog_options.h"
#include "windows/window_commands_win.h"
#include "windows/window_styles_win.h"

namespace {

constexpr size_t MaxRegionPoints = 2000;
constexpr int DefaultCornerSize = 30;

using SetLayeredFunction = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

SetLayeredFunction SetLayeredAttributes() {
    static const SetLayeredFunction function = [] {
        HMODULE user32 = GetModuleHandleA("user32");
        return user32 ? reinterpret_cast<SetLayeredFunction>(
                            reinterpret_cast<void*>(GetProcAddress(user32, "SetLayeredWindowAttributes")))
                      : nullptr;
    }();
    return function;
}

bool Is(const char* word, const char* expected) { return AsciiEqualIgnoringCase(word, expected); }

void SetStackOrder(HWND window, HWND after) {
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void RemoveLayered(HWND window) {
    SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) & ~WS_EX_LAYERED);
}

void MakeLayered(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
    SetLayeredFunction set_layered = SetLayeredAttributes();
    if (!set_layered)
        return;
    SetWindowLongPtrA(window, GWL_EXSTYLE, GetWindowLongPtrA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    set_layered(window, key, alpha, flags);
}

BYTE AlphaOf(const char* text) {
    int64_t value = TextToInteger(text);
    return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void SetTransColor(HWND window, const char* value) {
    std::string words = value;
    size_t blank = words.find_first_of(" \t");
    std::string colour_word = words.substr(0, blank);
    std::string alpha_word;
    if (blank != std::string::npos) {
        size_t start = words.find_first_not_of(" \t", blank);
        if (start != std::string::npos)
            alpha_word = words.substr(start, words.find_first_of(" \t", start) - start);
    }
    uint32_t rgb = 0;
    if (!TryParseColor(colour_word.c_str(), &rgb) || rgb == ColorDefault)
        rgb = 0;
    COLORREF key = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    if (alpha_word.empty())
        MakeLayered(window, key, 0, LWA_COLORKEY);
    else
        MakeLayered(window, key, AlphaOf(alpha_word.c_str()), LWA_COLORKEY | LWA_ALPHA);
}

// The Region options: points "X-Y", "Wn", "Hn", "E", "R[w-h]", "Wind". Null when they are
// invalid.
HRGN RegionOf(const char* options) {
    std::vector<POINT> points;
    int width = -1, height = -1, corner_width = 0, corner_height = 0;
    bool ellipse = false, rounded = false;
    int fill_mode = ALTERNATE;
    std::string all = options;
    size_t position = 0;
    while ((position = all.find_first_not_of(" \t", position)) != std::string::npos) {
        size_t end = all.find_first_of(" \t", position);
        std::string word = all.substr(position, end == std::string::npos ? std::string::npos : end - position);
        position = end;
        char first = AsciiUpper(word[0]);
        if (Is(word.c_str(), "Wind")) {
            fill_mode = WINDING;
        } else if (first == 'W') {
            width = static_cast<int>(TextToInteger(word.c_str() + 1));
        } else if (first == 'H') {
            height = static_cast<int>(TextToInteger(word.c_str() + 1));
        } else if (first == 'E') {
            ellipse = true;
        } else if (first == 'R') {
            rounded = true;
            size_t dash = word.find('-', 1);
            if (word.size() > 1 && dash != std::string::npos) {
                corner_width = static_cast<int>(TextToInteger(word.substr(1, dash - 1).c_str()));
                corner_height = static_cast<int>(TextToInteger(word.c_str() + dash + 1));
            } else {
                corner_width = corner_height = DefaultCornerSize;
            }
        } else if ((word[0] >= '0' && word[0] <= '9') || word[0] == '-') {
            size_t dash = word.find('-', 1);
            if (dash == std::string::npos || points.size() >= MaxRegionPoints)
                return nullptr;
            points.push_back({static_cast<LONG>(TextToInteger(word.substr(0, dash).c_str())),
                              static_cast<LONG>(TextToInteger(word.c_str() + dash + 1))});
        } else {
            return nullptr;
        }
    }
    if (width >= 0 && height >= 0) {
        POINT origin = points.empty() ? POINT{0, 0} : points[0];
        if (ellipse)
            return CreateEllipticRgn(origin.x, origin.y, origin.x + width, origin.y + height);
        if (rounded)
            return CreateRoundRectRgn(origin.x, origin.y, origin.x + width, origin.y + height, corner_width,
                                      corner_height);
        return CreateRectRgn(origin.x, origin.y, origin.x + width, origin.y + height);
    }
    if (points.size() < 3)
        return nullptr;
    return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), fill_mode);
}

ResultCode SetRegion(HWND window, const char* options) {
    if (!window)
        return SetErrorLevel(Outcome::Failure);
    if (!*options)
        return SetErrorLevel(SetWindowRgn(window, nullptr, TRUE) ? Outcome::Success : Outcome::Failure);
    HRGN region = RegionOf(options);
    if (!region)
        return SetErrorLevel(Outcome::Failure);
    if (!SetWindowRgn(window, region, TRUE)) {
        DeleteObject(region);
        return SetErrorLevel(Outcome::Failure);
    }
    return SetErrorLevel(Outcome::Success);
}

ResultCode SetStyle(HWND window, int index, const char* value) {
    if (!window || !*value)
        return SetErrorLevel(Outcome::Failure);
    LONG_PTR old_style = GetWindowLongPtrA(window, index);
    LONG_PTR wanted = StyleFromValue(old_style, value);
    if (static_cast<uint32_t>(wanted) == static_cast<uint32_t>(old_style))
        return SetErrorLevel(Outcome::Failure);
    SetLastError(0);
    SetWindowLongPtrA(window, index, wanted);
    if (static_cast<uint32_t>(GetWindowLongPtrA(window, index)) == static_cast<uint32_t>(old_style))
        return SetErrorLevel(Outcome::Failure);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(window, nullptr, TRUE);
    return SetErrorLevel(Outcome::Success);
}

}  // namespace

// WinSet, Attribute, Value, criteria
ResultCode RunWinSet(Line& line) {
    const char* attribute = g_arg_text[0];
    const char* value = g_arg_text[1];
    HWND window = WinExist(CriteriaAt(2));
    if (Is(attribute, "Style") || Is(attribute, "ExStyle"))
        return SetStyle(window, Is(attribute, "Style") ? GWL_STYLE : GWL_EXSTYLE, value);
    if (Is(attribute, "Region"))
        return SetRegion(window, value);
    bool known = Is(attribute, "AlwaysOnTop") || Is(attribute, "Topmost") || Is(attribute, "Bottom") ||
                 Is(attribute, "Top") || Is(attribute, "Redraw") || Is(attribute, "Enable") ||
                 Is(attribute, "Disable") || Is(attribute, "Trans") || Is(attribute, "Transparent") ||
                 Is(attribute, "TransColor");
    if (!known)
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError);
    if (!window)
        return Ok;
    if (Is(attribute, "AlwaysOnTop") || Is(attribute, "Topmost")) {
        bool on;
        if (Is(value, "On"))
            on = true;
        else if (Is(value, "Off"))
            on = false;
        else
            on = !(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        SetStackOrder(window, on ? HWND_TOPMOST : HWND_NOTOPMOST);
    } else if (Is(attribute, "Bottom")) {
        SetStackOrder(window, HWND_BOTTOM);
    } else if (Is(attribute, "Top")) {
        SetStackOrder(window, HWND_TOP);
    } else if (Is(attribute, "Redraw")) {
        InvalidateRect(window, nullptr, TRUE);
    } else if (Is(attribute, "Enable") || Is(attribute, "Disable")) {
        EnableWindow(window, Is(attribute, "Enable"));
    } else if (Is(value, "Off")) {
        RemoveLayered(window);
    } else if (Is(attribute, "TransColor")) {
        SetTransColor(window, value);
    } else {
        MakeLayered(window, 0, AlphaOf(value), LWA_ALPHA);
    }
    return Ok;
}
