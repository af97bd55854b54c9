// The +/- options of a script window and Gui, Show: automatic size from the controls,
// centring in the work area, and the first-showing rules.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "loader/ascii_text.h"
#include "ui/gui_internal_win.h"

namespace {

bool StartsWithIgnoringCase(const char* text, const char* prefix, const char** rest) {
    if (!::StartsWithIgnoringCase(text, prefix))
        return false;
    *rest = text + strlen(prefix);
    return true;
}

bool ParseInteger(const char* text, long long* value) {
    if (!*text)
        return false;
    char* end = nullptr;
    bool hex = (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ||
               ((text[0] == '-' || text[0] == '+') && text[1] == '0' && (text[2] == 'x' || text[2] == 'X'));
    *value = strtoll(text, &end, hex ? 16 : 10);
    return end && !*end;
}

// An Owner or Parent value: a handle IsWindow accepts, or the name of an existing window.
HWND OwnerWindowOf(const char* value, const GuiWindow& self) {
    uintptr_t handle;
    if (IsHandleName(value, &handle) && IsWindow(reinterpret_cast<HWND>(handle)))
        return reinterpret_cast<HWND>(handle) == self.hwnd && self.hwnd ? nullptr : reinterpret_cast<HWND>(handle);
    GuiWindow* owner = FindGuiWindow(std::string(value));
    if (!owner || !owner->hwnd || owner == &self)
        return nullptr;
    return owner->hwnd;
}

// MinSize/MaxSize: "" the window's size at the first showing; "WxH" client sizes (either may
// be left out) to which the frame is added.
void ParseSizeLimit(GuiWindow& window, const char* value, int* width, int* height) {
    if (!*value) {
        if (window.hwnd && !window.first_showing_pending) {
            RECT rect;
            GetWindowRect(window.hwnd, &rect);
            *width = rect.right - rect.left;
            *height = rect.bottom - rect.top;
        } else {
            *width = *height = PosCentered;
        }
        return;
    }
    const char* x = strchr(value, 'x');
    if (!x)
        x = strchr(value, 'X');
    int frame_width = 0, frame_height = 0;
    if (window.hwnd && !window.first_showing_pending) {
        RECT outer, client;
        GetWindowRect(window.hwnd, &outer);
        GetClientRect(window.hwnd, &client);
        frame_width = outer.right - outer.left - client.right;
        frame_height = outer.bottom - outer.top - client.bottom;
    }
    std::string width_text = x ? std::string(value, static_cast<size_t>(x - value)) : std::string(value);
    if (!width_text.empty())
        *width = atoi(width_text.c_str()) + frame_width;
    if (x && x[1])
        *height = atoi(x + 1) + frame_height;
}

// The system lets only the foreground's own thread hand the foreground on; when the plain
// request is refused, this thread shares the foreground thread's input state for a moment.
void BringToForeground(HWND hwnd) {
    if (SetForegroundWindow(hwnd) && GetForegroundWindow() == hwnd)
        return;
    HWND foreground = GetForegroundWindow();
    DWORD foreground_thread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    DWORD own_thread = GetCurrentThreadId();
    bool attached = foreground_thread && foreground_thread != own_thread &&
                    AttachThreadInput(own_thread, foreground_thread, TRUE);
    SetForegroundWindow(hwnd);
    if (attached)
        AttachThreadInput(own_thread, foreground_thread, FALSE);
}

}  // namespace

ResultCode ApplyWindowOptions(GuiWindow& window, const char* options, WindowOptionResults& results, Line* line) {
    if (window.hwnd) {
        window.style = static_cast<DWORD>(GetWindowLongPtrA(window.hwnd, GWL_STYLE));
        window.ex_style = static_cast<DWORD>(GetWindowLongPtrA(window.hwnd, GWL_EXSTYLE));
    }
    DWORD original_style = window.style, original_ex_style = window.ex_style;
    auto apply = [&](const std::string& whole) -> ResultCode {
        const char* word = whole.c_str();
        bool adding = true;
        if (*word == '+' || *word == '-') {
            adding = *word == '+';
            ++word;
        }
        auto bits = [&](DWORD& field, DWORD value) { field = adding ? field | value : field & ~value; };
        const char* rest;
        if (AsciiEqualIgnoringCase(word, "AlwaysOnTop")) {
            bits(window.ex_style, WS_EX_TOPMOST);
            if (window.hwnd)
                SetWindowPos(window.hwnd, adding ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (AsciiEqualIgnoringCase(word, "Border")) {
            bits(window.style, WS_BORDER);
        } else if (AsciiEqualIgnoringCase(word, "Caption")) {
            bits(window.style, WS_CAPTION);
        } else if (StartsWithIgnoringCase(word, "Delimiter", &rest)) {
            window.delimiter = !*rest                              ? '|'
                               : AsciiEqualIgnoringCase(rest, "Tab")   ? '\t'
                               : AsciiEqualIgnoringCase(rest, "Space") ? ' '
                                                                       : *rest;
        } else if (AsciiEqualIgnoringCase(word, "Disabled")) {
            bits(window.style, WS_DISABLED);
            if (window.hwnd)
                EnableWindow(window.hwnd, !adding);
        } else if (StartsWithIgnoringCase(word, "Hwnd", &rest)) {
            results.hwnd_variable = rest;
        } else if (StartsWithIgnoringCase(word, "Label", &rest)) {
            if (adding) {
                window.label_prefix.assign(rest, strnlen(rest, 255));
                window.label_prefix_given = true;
                ResolveWindowLabels(window);
            }
        } else if (AsciiEqualIgnoringCase(word, "LastFound")) {
            results.set_last_found = true;
        } else if (AsciiEqualIgnoringCase(word, "MaximizeBox")) {
            window.style = adding ? window.style | WS_MAXIMIZEBOX | WS_SYSMENU : window.style & ~WS_MAXIMIZEBOX;
        } else if (AsciiEqualIgnoringCase(word, "MinimizeBox")) {
            window.style = adding ? window.style | WS_MINIMIZEBOX | WS_SYSMENU : window.style & ~WS_MINIMIZEBOX;
        } else if (StartsWithIgnoringCase(word, "MinSize", &rest)) {
            if (adding)
                ParseSizeLimit(window, rest, &window.min_width, &window.min_height);
            else
                window.min_width = window.min_height = PosUnset;
        } else if (StartsWithIgnoringCase(word, "MaxSize", &rest)) {
            if (adding)
                ParseSizeLimit(window, rest, &window.max_width, &window.max_height);
            else
                window.max_width = window.max_height = PosUnset;
        } else if (AsciiEqualIgnoringCase(word, "OwnDialogs")) {
            results.own_dialogs = adding ? 1 : -1;
        } else if (StartsWithIgnoringCase(word, "Owner", &rest)) {
            if (window.hwnd)
                return Ok;  // the owner is fixed once the window exists
            if (!adding) {
                window.owner = nullptr;
                return Ok;
            }
            HWND owner = *rest ? OwnerWindowOf(rest, window) : g_main_window;
            if (!owner)
                return ReportError(line, Message::InvalidOwner, Severity::RunTimeError, rest);
            window.owner = owner;
        } else if (StartsWithIgnoringCase(word, "Parent", &rest)) {
            if (adding) {
                HWND parent = OwnerWindowOf(rest, window);
                if (!parent)
                    return ReportError(line, Message::InvalidOwner, Severity::RunTimeError, rest);
                window.owner = parent;
                window.style = (window.style & ~WS_POPUP) | WS_CHILD;
                if (window.hwnd) {
                    SetWindowLongPtrA(window.hwnd, GWL_STYLE, static_cast<LONG_PTR>(window.style));
                    SetParent(window.hwnd, parent);
                }
            } else {
                window.owner = nullptr;
                window.style = (window.style & ~WS_CHILD) | WS_POPUP;
                if (window.hwnd) {
                    SetParent(window.hwnd, nullptr);
                    SetWindowLongPtrA(window.hwnd, GWL_STYLE, static_cast<LONG_PTR>(window.style));
                }
            }
        } else if (AsciiEqualIgnoringCase(word, "Resize")) {
            bits(window.style, WS_SIZEBOX | WS_MAXIMIZEBOX);
        } else if (AsciiEqualIgnoringCase(word, "SysMenu")) {
            bits(window.style, WS_SYSMENU);
        } else if (AsciiEqualIgnoringCase(word, "Theme")) {
            window.use_theme = adding;
        } else if (AsciiEqualIgnoringCase(word, "ToolWindow")) {
            bits(window.ex_style, WS_EX_TOOLWINDOW);
        } else {
            long long value;
            if ((*word == 'E' || *word == 'e') && ParseInteger(word + 1, &value))
                bits(window.ex_style, static_cast<DWORD>(value));
            else if (ParseInteger(word, &value))
                bits(window.style, static_cast<DWORD>(value));
            else
                return ReportError(line, Message::InvalidOption, Severity::RunTimeError, whole.c_str());
        }
        return Ok;
    };
    ResultCode result = ForEachWord(options, apply);
    if (window.hwnd && (window.style != original_style || window.ex_style != original_ex_style)) {
        SetWindowLongPtrA(window.hwnd, GWL_STYLE, static_cast<LONG_PTR>(window.style));
        SetWindowLongPtrA(window.hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(window.ex_style));
        if (IsWindowVisible(window.hwnd) && !IsIconic(window.hwnd)) {
            SetWindowPos(window.hwnd, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(window.hwnd, nullptr, TRUE);
        }
    }
    return result;
}

ResultCode ShowGuiWindow(GuiWindow& window, const char* options, const char* title, Line* line) {
    HWND hwnd = window.hwnd;
    window.showing_in_progress = true;
    struct EndShowing {
        GuiWindow& window;
        ~EndShowing() { window.showing_in_progress = false; }
    } end_showing{window};
    if (*title)
        SetWindowTextA(hwnd, title);

    int x = PosUnset, y = PosUnset, width = PosUnset, height = PosUnset;
    bool auto_size = false;
    int show_state = IsIconic(hwnd) ? SW_RESTORE : IsZoomed(hwnd) ? SW_SHOW : SW_SHOWNORMAL;
    auto parse = [&](const std::string& whole) -> ResultCode {
        const char* word = whole.c_str();
        if (AsciiEqualIgnoringCase(word, "Center")) {
            x = y = PosCentered;
        } else if (AsciiEqualIgnoringCase(word, "AutoSize")) {
            auto_size = true;
        } else if (AsciiEqualIgnoringCase(word, "Minimize")) {
            show_state = SW_MINIMIZE;
        } else if (AsciiEqualIgnoringCase(word, "Maximize")) {
            show_state = SW_MAXIMIZE;
        } else if (AsciiEqualIgnoringCase(word, "Restore")) {
            show_state = SW_RESTORE;
        } else if (AsciiEqualIgnoringCase(word, "NA")) {
            show_state = SW_SHOWNA;
        } else if (AsciiEqualIgnoringCase(word, "NoActivate")) {
            show_state = SW_SHOWNOACTIVATE;
        } else if (AsciiEqualIgnoringCase(word, "Hide")) {
            show_state = SW_HIDE;
        } else {
            char letter = AsciiLower(*word);
            int* field = letter == 'x' ? &x : letter == 'y' ? &y : letter == 'w' ? &width : letter == 'h' ? &height : nullptr;
            if (!field)
                return ReportError(line, Message::InvalidOption, Severity::RunTimeError, word);
            const char* value = word + 1;
            if ((letter == 'x' || letter == 'y') && AsciiEqualIgnoringCase(value, "Center")) {
                *field = PosCentered;
                return Ok;
            }
            long long number;
            if (!ParseInteger(value, &number) || (value[0] == '0' && (value[1] == 'x' || value[1] == 'X')))
                return ReportError(line, Message::InvalidOption, Severity::RunTimeError, word);
            *field = static_cast<int>(number);
        }
        return Ok;
    };
    if (ForEachWord(options, parse) != Ok)
        return Fail;
    bool width_given = width != PosUnset, height_given = height != PosUnset;

    bool shown_early = false;
    if (((show_state == SW_SHOWNOACTIVATE || show_state == SW_RESTORE) && (IsIconic(hwnd) || IsZoomed(hwnd))) ||
        show_state == SW_HIDE) {
        ShowWindow(hwnd, show_state);
        shown_early = true;
    }

    bool first = window.first_showing_pending;
    RECT client;
    GetClientRect(hwnd, &client);
    int status_bar_height = 0;
    if (window.status_bar && IsWindowVisible(window.status_bar)) {
        RECT bar;
        GetWindowRect(window.status_bar, &bar);
        status_bar_height = bar.bottom - bar.top;
    }
    bool minimized = IsIconic(hwnd) != 0;
    if (!minimized) {
        if (auto_size) {
            int right = 0, bottom = 0;
            for (const GuiControlRec& control : window.controls) {
                if (control.type == GuiControlType::StatusBar || !IsWindowVisible(control.hwnd))
                    continue;
                RECT rect;
                GetWindowRect(control.hwnd, &rect);
                MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rect), 2);
                right = rect.right > right ? rect.right : right;
                bottom = rect.bottom > bottom ? rect.bottom : bottom;
            }
            int margin_x = window.margin_x == PosUnset ? 0 : window.margin_x;
            int margin_y = window.margin_y == PosUnset ? 0 : window.margin_y;
            width = right > 0 ? right + margin_x : right;
            height = (bottom > 0 ? bottom + margin_y : bottom) + status_bar_height;
        } else {
            int margin_x = window.margin_x == PosUnset ? 0 : window.margin_x;
            int margin_y = window.margin_y == PosUnset ? 0 : window.margin_y;
            if (!width_given)
                width = first ? window.max_right + margin_x : client.right;
            if (!height_given)
                height = first ? window.max_bottom + margin_y + status_bar_height : client.bottom;
        }
    }
    if (first) {
        for (int tab = 0; tab < window.tab_control_count; ++tab)
            ShowTabPage(window, tab, false);
        if (x == PosUnset)
            x = PosCentered;
        if (y == PosUnset)
            y = PosCentered;
    }
    if (!minimized) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
        DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
        RECT outer{0, 0, width, height};
        AdjustWindowRectEx(&outer, style, GetMenu(hwnd) != nullptr, ex_style);
        int outer_width = outer.right - outer.left, outer_height = outer.bottom - outer.top;
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        int work_width = work.right - work.left, work_height = work.bottom - work.top;
        if (first && !width_given && outer_width > work_width)
            outer_width = work_width;
        if (first && !height_given && outer_height > work_height)
            outer_height = work_height;
        if (x == PosCentered)
            x = work.left + (work_width - outer_width) / 2;
        if (y == PosCentered)
            y = work.top + (work_height - outer_height) / 2;
        RECT current;
        GetWindowRect(hwnd, &current);
        if (window.style & WS_CHILD)
            MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&current), 2);
        int current_width = current.right - current.left, current_height = current.bottom - current.top;
        if (outer_width != current_width || outer_height != current_height || (x != PosUnset && x != current.left) ||
            (y != PosUnset && y != current.top)) {
            if (IsZoomed(hwnd))
                ShowWindow(hwnd, SW_RESTORE);
            MoveWindow(hwnd, x != PosUnset ? x : current.left, y != PosUnset ? y : current.top, outer_width,
                       outer_height, IsWindowVisible(hwnd));
        }
        if (first) {
            int frame_width = outer_width - width, frame_height = outer_height - height;
            auto finish = [&](int& limit, int outer_size, int frame) {
                if (limit == PosCentered)
                    limit = outer_size;
                else if (limit != PosUnset)
                    limit += frame;
            };
            finish(window.min_width, outer_width, frame_width);
            finish(window.min_height, outer_height, frame_height);
            finish(window.max_width, outer_width, frame_width);
            finish(window.max_height, outer_height, frame_height);
        }
    }
    if (!shown_early)
        ShowWindow(hwnd, show_state);
    if (show_state == SW_SHOWNORMAL || show_state == SW_MAXIMIZE || show_state == SW_SHOW ||
        show_state == SW_RESTORE) {
        if (GetForegroundWindow() != hwnd)
            BringToForeground(hwnd);
        if (window.initial_focus_pending) {
            window.initial_focus_pending = false;
            HWND focus = GetFocus();
            if (!focus) {
                SetFocus(hwnd);  // the dialog manager then focuses the first tab stop
            } else {
                // Focus on a Tab control: its page is shown afresh, a control of the page focused.
                for (int tab = 0; tab < window.tab_control_count; ++tab) {
                    int index = TabControlIndex(window, tab);
                    if (index >= 0 && window.controls[static_cast<size_t>(index)].hwnd == focus) {
                        InvalidateRect(hwnd, nullptr, TRUE);
                        ShowTabPage(window, tab, true);
                    }
                }
            }
        }
    }
    window.first_showing_pending = false;
    window.showing_in_progress = false;
    // Let the window paint before the script goes on; no event may start meanwhile.
    bool allowed = g_interruption_allowed;
    g_interruption_allowed = false;
    PumpMessages(-1, PumpMode::ReturnAfterMessages);
    g_interruption_allowed = allowed;
    return Ok;
}
