// GuiControl and GuiControlGet, the naming of controls in them, Gui, Submit, and the turning
// of control notifications into GUI events.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/function.h"
#include "ui/gui_control_options_win.h"
#include "ui/gui_internal_win.h"
#include "ui/list_targets_win.h"
#include "vars/variable.h"

namespace {

std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    length = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length < 0 ? 0 : length));
    return text;
}

std::string WithoutCr(std::string text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
    return result;
}

std::string ListItemText(HWND hwnd, bool combo, int index) {
    LRESULT length = SendMessageA(hwnd, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    length = SendMessageA(hwnd, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return text;
}

std::string DateText(const SYSTEMTIME& time, bool with_time) {
    char text[16];
    if (with_time)
        snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                 time.wMinute, time.wSecond);
    else
        snprintf(text, sizeof text, "%04u%02u%02u", time.wYear, time.wMonth, time.wDay);
    return text;
}

std::string HotkeyText(HWND hwnd) {
    LRESULT value = SendMessageA(hwnd, HKM_GETHOTKEY, 0, 0);
    UINT vk = LOBYTE(LOWORD(value));
    UINT modifiers = HIBYTE(LOWORD(value));
    if (!vk)
        return std::string();
    std::string text;
    if (modifiers & HOTKEYF_SHIFT)
        text += '+';
    if (modifiers & HOTKEYF_CONTROL)
        text += '^';
    if (modifiers & HOTKEYF_ALT)
        text += '!';
    char name[64] = "";
    UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    LONG key = static_cast<LONG>(scan << 16);
    if (modifiers & HOTKEYF_EXT)
        key |= 1 << 24;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        text += static_cast<char>(AsciiLower(static_cast<char>(vk)));
    else if (GetKeyNameTextA(key, name, sizeof name) > 0)
        text += name;
    return text;
}

bool IsRadioGroupStart(const GuiControlRec& control) {
    return (GetWindowLongPtrA(control.hwnd, GWL_STYLE) & WS_GROUP) != 0;
}

// The Radio buttons of the group that holds `index`: [first, end).
void RadioGroupOf(GuiWindow& window, size_t index, size_t* first, size_t* end) {
    size_t start = index;
    while (start > 0 && !IsRadioGroupStart(window.controls[start]) && window.controls[start - 1].type == GuiControlType::Radio)
        --start;
    size_t stop = index + 1;
    while (stop < window.controls.size() && window.controls[stop].type == GuiControlType::Radio &&
           !IsRadioGroupStart(window.controls[stop]))
        ++stop;
    *first = start;
    *end = stop;
}

ResultCode StoreInto(Variable* variable, const std::string& value) { return variable->Assign(value.c_str(), value.size()); }

void ShowControl(GuiWindow& window, GuiControlRec& control, bool show) {
    control.attributes = show ? control.attributes & ~AttributeExplicitlyHidden : control.attributes | AttributeExplicitlyHidden;
    if (control.tab_control_index != NoTabControl) {
        int tab = TabControlIndex(window, control.tab_control_index);
        if (tab >= 0) {
            int page = static_cast<int>(SendMessageA(window.controls[static_cast<size_t>(tab)].hwnd, TCM_GETCURSEL, 0, 0));
            if (page != control.tab_page_index)
                return;  // only marked: shown with its page
        }
    }
    ShowWindow(control.hwnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (control.type == GuiControlType::Tab) {
        for (int t = 0; t < window.tab_control_count; ++t)
            if (TabControlIndex(window, t) == window.ControlIndexOf(&control))
                ShowTabPage(window, t, false);
    }
}

void EnableControl(GuiWindow& window, GuiControlRec& control, bool enable) {
    control.attributes = enable ? control.attributes & ~AttributeExplicitlyDisabled : control.attributes | AttributeExplicitlyDisabled;
    if (control.tab_control_index != NoTabControl) {
        int tab = TabControlIndex(window, control.tab_control_index);
        if (tab >= 0) {
            HWND tab_window = window.controls[static_cast<size_t>(tab)].hwnd;
            int page = static_cast<int>(SendMessageA(tab_window, TCM_GETCURSEL, 0, 0));
            if (page != control.tab_page_index || !IsWindowEnabled(tab_window))
                return;
        }
    }
    bool had_focus = GetFocus() == control.hwnd;
    EnableWindow(control.hwnd, enable);
    if (!enable && had_focus)
        SetFocus(window.hwnd);
    if (control.type == GuiControlType::Tab) {
        for (int t = 0; t < window.tab_control_count; ++t)
            if (TabControlIndex(window, t) == window.ControlIndexOf(&control))
                ShowTabPage(window, t, false);
    }
}

int ListItemCount(const GuiControlRec& control) {
    switch (control.type) {
    case GuiControlType::DropDownList:
    case GuiControlType::ComboBox: return static_cast<int>(SendMessageA(control.hwnd, CB_GETCOUNT, 0, 0));
    case GuiControlType::ListBox: return static_cast<int>(SendMessageA(control.hwnd, LB_GETCOUNT, 0, 0));
    case GuiControlType::Tab: return static_cast<int>(SendMessageA(control.hwnd, TCM_GETITEMCOUNT, 0, 0));
    default: return 0;
    }
}

// Choose/ChooseString: selects item `index`; `notify` 1 raises the selection-change event,
// 2 also the double-click event.
bool ChooseItem(GuiWindow& window, int control_index, int index, int notify) {
    GuiControlRec& control = window.controls[static_cast<size_t>(control_index)];
    if (index < 0 || index >= ListItemCount(control))
        return false;
    switch (control.type) {
    case GuiControlType::DropDownList:
    case GuiControlType::ComboBox:
        if (SendMessageA(control.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR)
            return false;
        if (notify)
            SendMessageA(window.hwnd, WM_COMMAND, MAKEWPARAM(control_index + ControlIdOffset, CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(control.hwnd));
        if (notify > 1)
            SendMessageA(window.hwnd, WM_COMMAND, MAKEWPARAM(control_index + ControlIdOffset, CBN_DBLCLK),
                         reinterpret_cast<LPARAM>(control.hwnd));
        if (notify)
            SendMessageA(window.hwnd, WM_COMMAND, MAKEWPARAM(control_index + ControlIdOffset, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(control.hwnd));
        return true;
    case GuiControlType::ListBox:
        if (GetWindowLongPtrA(control.hwnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            if (SendMessageA(control.hwnd, LB_SETSEL, TRUE, index) == LB_ERR)
                return false;
        } else if (SendMessageA(control.hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0) == LB_ERR) {
            return false;
        }
        if (notify)
            SendMessageA(window.hwnd, WM_COMMAND, MAKEWPARAM(control_index + ControlIdOffset, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(control.hwnd));
        if (notify > 1)
            SendMessageA(window.hwnd, WM_COMMAND, MAKEWPARAM(control_index + ControlIdOffset, LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(control.hwnd));
        return true;
    case GuiControlType::Tab: {
        if (notify) {
            NMHDR header{control.hwnd, static_cast<UINT_PTR>(control_index + ControlIdOffset), static_cast<UINT>(TCN_SELCHANGING)};
            SendMessageA(window.hwnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        }
        SendMessageA(control.hwnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        if (control.tab_control_index == NoTabControl) {
            for (int t = 0; t < window.tab_control_count; ++t)
                if (TabControlIndex(window, t) == control_index)
                    ShowTabPage(window, t, false);
        }
        if (notify) {
            NMHDR header{control.hwnd, static_cast<UINT_PTR>(control_index + ControlIdOffset), static_cast<UINT>(TCN_SELCHANGE)};
            SendMessageA(window.hwnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        }
        return true;
    }
    default: return false;
    }
}

int FindItemStartingWith(const GuiControlRec& control, const char* text) {
    int count = ListItemCount(control);
    for (int i = 0; i < count; ++i) {
        std::string item;
        if (control.type == GuiControlType::Tab) {
            char title[256] = "";
            TCITEMA tab = {};
            tab.mask = TCIF_TEXT;
            tab.pszText = title;
            tab.cchTextMax = sizeof title;
            SendMessageA(control.hwnd, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&tab));
            item = title;
        } else {
            item = ListItemText(control.hwnd, control.type != GuiControlType::ListBox, i);
        }
        if (StartsWithIgnoringCase(item.c_str(), text))
            return i;
    }
    return -1;
}

bool SetPicture(GuiControlRec& control, const char* picture_text) {
    // Leading words of "*" options: *IconN, *wN, *hN.
    RECT rect;
    GetWindowRect(control.hwnd, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top, icon_number = 0;
    const char* p = picture_text;
    while (*p == '*') {
        const char* word = p + 1;
        const char* end = word;
        while (*end && *end != ' ' && *end != '\t')
            ++end;
        if (StartsWithIgnoringCase(word, "Icon"))
            icon_number = atoi(word + 4);
        else if (AsciiLower(*word) == 'w')
            width = atoi(word + 1);
        else if (AsciiLower(*word) == 'h')
            height = atoi(word + 1);
        p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
    }
    ImageKind kind;
    HANDLE image = LoadPicture(p, width, height, &kind, icon_number, (control.attributes & AttributeAltSubmit) != 0);
    if (!image)
        return false;
    bool icon = kind != ImageKind::Bitmap;
    LONG_PTR style = GetWindowLongPtrA(control.hwnd, GWL_STYLE) & ~(SS_ICON | SS_BITMAP);
    SetWindowLongPtrA(control.hwnd, GWL_STYLE, style | (icon ? SS_ICON : SS_BITMAP));
    SendMessageA(control.hwnd, STM_SETIMAGE, icon ? (kind == ImageKind::Cursor ? IMAGE_CURSOR : IMAGE_ICON) : IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(image));
    if (control.image) {
        if (control.attributes & AttributeTypeSpecific)
            DestroyIcon(static_cast<HICON>(control.image));
        else
            DeleteObject(control.image);
    }
    control.image = image;
    control.attributes = icon ? control.attributes | AttributeTypeSpecific : control.attributes & ~AttributeTypeSpecific;
    return true;
}

// GuiControl with an empty sub-command.
bool SetContents(GuiWindow& window, int index, const char* value) {
    GuiControlRec& control = window.controls[static_cast<size_t>(index)];
    switch (control.type) {
    case GuiControlType::Picture: return SetPicture(control, value);
    case GuiControlType::Checkbox:
    case GuiControlType::Radio:
        if (!strcmp(value, "0") || !strcmp(value, "1") || !strcmp(value, "-1")) {
            int state = !strcmp(value, "1") ? BST_CHECKED : !strcmp(value, "-1") ? BST_INDETERMINATE : BST_UNCHECKED;
            if (control.type == GuiControlType::Radio && state == BST_INDETERMINATE)
                state = BST_UNCHECKED;
            SendMessageA(control.hwnd, BM_SETCHECK, static_cast<WPARAM>(state), 0);
            if (control.type == GuiControlType::Radio && state == BST_CHECKED) {
                size_t first, end;
                RadioGroupOf(window, static_cast<size_t>(index), &first, &end);
                for (size_t i = first; i < end; ++i)
                    if (static_cast<int>(i) != index)
                        SendMessageA(window.controls[i].hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            return true;
        }
        return SetWindowTextA(control.hwnd, value) != 0;
    case GuiControlType::DropDownList:
    case GuiControlType::ComboBox:
    case GuiControlType::ListBox:
    case GuiControlType::Tab:
        if (*value == window.delimiter) {
            switch (control.type) {
            case GuiControlType::ListBox: SendMessageA(control.hwnd, LB_RESETCONTENT, 0, 0); break;
            case GuiControlType::Tab: SendMessageA(control.hwnd, TCM_DELETEALLITEMS, 0, 0); break;
            default: SendMessageA(control.hwnd, CB_RESETCONTENT, 0, 0); break;
            }
            ++value;
        }
        AddListItems(window, control, value);
        if (control.type == GuiControlType::Tab) {
            for (int t = 0; t < window.tab_control_count; ++t)
                if (TabControlIndex(window, t) == index)
                    ShowTabPage(window, t, false);
        }
        return true;
    case GuiControlType::Edit:
        if (GetWindowLongPtrA(control.hwnd, GWL_STYLE) & ES_MULTILINE)
            return SetWindowTextA(control.hwnd, WithCrLf(value).c_str()) != 0;
        return SetWindowTextA(control.hwnd, value) != 0;
    case GuiControlType::DateTime: {
        if (!*value)
            return SendMessageA(control.hwnd, DTM_SETSYSTEMTIME, GDT_NONE, 0) != 0;
        SYSTEMTIME time;
        return ParseGuiDate(value, &time) && SendMessageA(control.hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    }
    case GuiControlType::MonthCal: {
        SYSTEMTIME range[2];
        if (!ParseGuiDate(value, &range[0]))
            return false;
        if (const char* dash = strchr(value, '-')) {
            if (!ParseGuiDate(dash + 1, &range[1]))
                range[1] = range[0];
            return SendMessageA(control.hwnd, MCM_SETSELRANGE, 0, reinterpret_cast<LPARAM>(range)) != 0;
        }
        return SendMessageA(control.hwnd, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&range[0])) != 0;
    }
    case GuiControlType::Hotkey: SetHotkeyText(control.hwnd, value); return true;
    case GuiControlType::UpDown:
    case GuiControlType::Slider:
    case GuiControlType::Progress: {
        bool relative = *value == '+';
        int amount = static_cast<int>(TextToInteger(value + (relative ? 1 : 0)));
        if (control.type == GuiControlType::UpDown) {
            int position = relative ? static_cast<int>(SendMessageA(control.hwnd, UDM_GETPOS32, 0, 0)) + amount : amount;
            SendMessageA(control.hwnd, UDM_SETPOS32, 0, position);
        } else if (control.type == GuiControlType::Slider) {
            int low = static_cast<int>(SendMessageA(control.hwnd, TBM_GETRANGEMIN, 0, 0));
            int high = static_cast<int>(SendMessageA(control.hwnd, TBM_GETRANGEMAX, 0, 0));
            bool invert = (control.attributes & AttributeTypeSpecific) != 0;
            int current = static_cast<int>(SendMessageA(control.hwnd, TBM_GETPOS, 0, 0));
            if (invert)
                current = low + high - current;
            int position = relative ? current + amount : amount;
            SendMessageA(control.hwnd, TBM_SETPOS, TRUE, invert ? low + high - position : position);
        } else {
            if (relative)
                SendMessageA(control.hwnd, PBM_DELTAPOS, static_cast<WPARAM>(amount), 0);
            else
                SendMessageA(control.hwnd, PBM_SETPOS, static_cast<WPARAM>(amount), 0);
        }
        return true;
    }
    case GuiControlType::ListView:
    case GuiControlType::TreeView:
    case GuiControlType::ActiveX: return true;
    default: {
        bool ok = SetWindowTextA(control.hwnd, value) != 0;
        if (control.attributes & AttributeBackgroundTrans) {
            RECT rect;
            GetWindowRect(control.hwnd, &rect);
            MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&rect), 2);
            InvalidateRect(window.hwnd, &rect, TRUE);
        }
        return ok;
    }
    }
}

// "x10 y20 w30 h40" with numbers read as decimal integers (a fraction is ignored).
bool MoveControl(GuiWindow& window, GuiControlRec& control, const char* move_text, bool draw) {
    RECT rect;
    GetWindowRect(control.hwnd, &rect);
    MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&rect), 2);
    int x = rect.left, y = rect.top, width = rect.right - rect.left, height = rect.bottom - rect.top;
    for (const char* p = move_text; *p; ++p) {
        char letter = AsciiLower(*p);
        int* field = letter == 'x' ? &x : letter == 'y' ? &y : letter == 'w' ? &width : letter == 'h' ? &height : nullptr;
        if (!field)
            continue;
        *field = static_cast<int>(strtol(p + 1, nullptr, 10));
    }
    bool moved = MoveWindow(control.hwnd, x, y, width, height, draw) != 0;
    if (control.type == GuiControlType::Slider) {
        // Giving a slider its buddies again puts them beside it where it now is.
        for (WPARAM side : {TRUE, FALSE})
            if (LRESULT buddy = SendMessageA(control.hwnd, TBM_GETBUDDY, side, 0))
                SendMessageA(control.hwnd, TBM_SETBUDDY, side, buddy);
    }
    if (draw)
        InvalidateRect(window.hwnd, nullptr, TRUE);
    return moved;
}

enum class ControlSubCommand { Contents, Text, Move, MoveDraw, Focus, Enable, Disable, Show, Hide, Choose,
                               ChooseString, Font, Options, Invalid };

ControlSubCommand ControlSubCommandOf(const char* word, bool* inverted) {
    *inverted = false;
    if (!*word)
        return ControlSubCommand::Contents;
    if (*word == '+' || *word == '-')
        return ControlSubCommand::Options;
    std::string text = word;
    if (text.size() > 1 && text.back() == '0') {
        std::string base = text.substr(0, text.size() - 1);
        for (const char* candidate : {"Enable", "Disable", "Show", "Hide"})
            if (AsciiEqualIgnoringCase(base.c_str(), candidate)) {
                *inverted = true;
                text = base;
            }
    }
    static const struct {
        const char* word;
        ControlSubCommand sub_command;
    } Words[] = {
        {"Text", ControlSubCommand::Text},       {"Move", ControlSubCommand::Move},
        {"MoveDraw", ControlSubCommand::MoveDraw}, {"Focus", ControlSubCommand::Focus},
        {"Enable", ControlSubCommand::Enable},   {"Disable", ControlSubCommand::Disable},
        {"Show", ControlSubCommand::Show},       {"Hide", ControlSubCommand::Hide},
        {"Choose", ControlSubCommand::Choose},   {"ChooseString", ControlSubCommand::ChooseString},
        {"Font", ControlSubCommand::Font},
    };
    for (const auto& row : Words)
        if (AsciiEqualIgnoringCase(text.c_str(), row.word))
            return row.sub_command;
    return ControlSubCommand::Invalid;
}

ResultCode RunGuiControl(Line&) {
    auto fail = [] { return SetErrorLevel(Outcome::Failure) == Ok ? Ok : Fail; };
    if (SetErrorLevel(Outcome::Success) != Ok)
        return Fail;
    GuiTarget target = ResolveGuiTarget(g_arg_text[0]);
    bool inverted;
    ControlSubCommand sub_command = ControlSubCommandOf(target.rest, &inverted);
    GuiWindow* window = target.window;
    if (sub_command == ControlSubCommand::Invalid || !window || !window->hwnd)
        return fail();
    int index = FindGuiControl(window, g_arg_text[1]);
    if (index < 0)
        return fail();
    GuiControlRec& control = window->controls[static_cast<size_t>(index)];
    const char* value = g_arg_text[2];
    bool ok = true;
    switch (sub_command) {
    case ControlSubCommand::Contents: ok = SetContents(*window, index, value); break;
    case ControlSubCommand::Text:
        if (control.type == GuiControlType::DateTime) {
            ok = SendMessageA(control.hwnd, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(*value ? value : nullptr)) != 0;
        } else if (control.type == GuiControlType::ComboBox) {
            SendMessageA(control.hwnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            ok = SetWindowTextA(control.hwnd, value) != 0;
        } else if (control.type == GuiControlType::Edit && (GetWindowLongPtrA(control.hwnd, GWL_STYLE) & ES_MULTILINE)) {
            ok = SetWindowTextA(control.hwnd, WithCrLf(value).c_str()) != 0;
        } else {
            ok = SetWindowTextA(control.hwnd, value) != 0;
        }
        break;
    case ControlSubCommand::Move:
    case ControlSubCommand::MoveDraw: ok = MoveControl(*window, control, value, sub_command == ControlSubCommand::MoveDraw); break;
    case ControlSubCommand::Focus: ok = SetFocus(control.hwnd) != nullptr || GetFocus() == control.hwnd; break;
    case ControlSubCommand::Enable:
    case ControlSubCommand::Disable:
        EnableControl(*window, control, (sub_command == ControlSubCommand::Enable) != inverted);
        break;
    case ControlSubCommand::Show:
    case ControlSubCommand::Hide: ShowControl(*window, control, (sub_command == ControlSubCommand::Show) != inverted); break;
    case ControlSubCommand::Choose:
    case ControlSubCommand::ChooseString: {
        int notify = 0;
        while (*value == window->delimiter && notify < 2) {
            ++value;
            ++notify;
        }
        int item = sub_command == ControlSubCommand::Choose ? static_cast<int>(TextToInteger(value)) - 1
                                                              : FindItemStartingWith(control, value);
        ok = ChooseItem(*window, index, item, notify);
        break;
    }
    case ControlSubCommand::Font: {
        const GuiFont& font = GuiFontAt(window->current_font);
        control.text_color = window->font_color;
        SendMessageA(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), TRUE);
        InvalidateRect(control.hwnd, nullptr, TRUE);
        break;
    }
    case ControlSubCommand::Options: ok = ApplyOptionsToExistingControl(*window, index, target.rest); break;
    default: ok = false; break;
    }
    return ok ? Ok : fail();
}

ResultCode RunGuiControlGet(Line&) {
    Variable* output = g_arg_variable[0];
    if (SetErrorLevel(Outcome::Success) != Ok)
        return Fail;
    auto fail = [] { return SetErrorLevel(Outcome::Failure) == Ok ? Ok : Fail; };
    GuiTarget target = ResolveGuiTarget(g_arg_text[1]);
    const char* sub_command = target.rest;
    bool is_pos = AsciiEqualIgnoringCase(sub_command, "Pos");
    if (output && !is_pos)
        output->AssignEmpty();
    GuiWindow* window = target.window;
    if (!window || !window->hwnd || !output)
        return fail();
    const char* control_id = g_arg_text[2];
    // Without an ID: the control whose variable has the output variable's name (a function's
    // local of that name still names the global control variable).
    int index = FindGuiControl(window, *control_id ? control_id : output->name);
    if (AsciiEqualIgnoringCase(sub_command, "Focus") || AsciiEqualIgnoringCase(sub_command, "FocusV")) {
        HWND focus = GetFocus();
        int focused = -1;
        for (size_t i = 0; i < window->controls.size(); ++i)
            if (window->controls[i].hwnd == focus || (focus && IsChild(window->controls[i].hwnd, focus)))
                focused = static_cast<int>(i);
        if (focused < 0)
            return fail();
        const GuiControlRec& control = window->controls[static_cast<size_t>(focused)];
        if (AsciiEqualIgnoringCase(sub_command, "FocusV")) {
            std::string text = control.output_var ? std::string(control.output_var->name) : ControlWindowText(control);
            if (text.size() > 63)
                text.resize(63);
            return StoreInto(output, text);
        }
        char class_name[64] = "";
        GetClassNameA(control.hwnd, class_name, sizeof class_name);
        int sequence = 0;
        for (size_t i = 0; i <= static_cast<size_t>(focused); ++i) {
            char other[64] = "";
            GetClassNameA(window->controls[i].hwnd, other, sizeof other);
            if (!lstrcmpiA(other, class_name))
                ++sequence;
        }
        return StoreInto(output, std::string(class_name) + std::to_string(sequence));
    }
    if (index < 0)
        return fail();
    GuiControlRec& control = window->controls[static_cast<size_t>(index)];
    if (!*sub_command) {
        std::string value = AsciiEqualIgnoringCase(g_arg_text[3], "Text") ? ControlWindowText(control)
                                                                            : ControlContents(*window, control);
        if (control.type == GuiControlType::Progress && !AsciiEqualIgnoringCase(g_arg_text[3], "Text"))
            value = std::to_string(SendMessageA(control.hwnd, PBM_GETPOS, 0, 0));
        return StoreInto(output, value);
    }
    if (is_pos) {
        RECT rect;
        GetWindowRect(control.hwnd, &rect);
        MapWindowPoints(nullptr, window->hwnd, reinterpret_cast<POINT*>(&rect), 2);
        ScopeMode scope = (output->scope & ScopeLocal) ? ScopeMode::Local : ScopeMode::Global;
        const int values[4] = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
        const char suffixes[4] = {'X', 'Y', 'W', 'H'};
        for (int i = 0; i < 4; ++i) {
            std::string name = std::string(output->name) + suffixes[i];
            Variable* variable = LookupOrCreateVariable(scope, name.c_str(), name.size());
            if (!variable || variable->Assign(static_cast<int64_t>(values[i])) != Ok)
                return Fail;
        }
        return Ok;
    }
    if (AsciiEqualIgnoringCase(sub_command, "Enabled"))
        return StoreInto(output, IsWindowEnabled(control.hwnd) ? "1" : "0");
    if (AsciiEqualIgnoringCase(sub_command, "Visible"))
        return StoreInto(output, IsWindowVisible(control.hwnd) ? "1" : "0");
    if (AsciiEqualIgnoringCase(sub_command, "Hwnd"))
        return StoreInto(output, HandleText(control.hwnd));
    if (AsciiEqualIgnoringCase(sub_command, "Name"))
        return control.output_var ? StoreInto(output, control.output_var->name) : Ok;
    return fail();
}

void PostControlEvent(GuiWindow& window, int index, uint32_t code, LPARAM information = 0) {
    const GuiControlRec& control = window.controls[static_cast<size_t>(index)];
    if (control.jump_to_label || (control.attributes & AttributeGCancel))
        PostGuiEvent(window, static_cast<uint32_t>(index), code, information);
}

}  // namespace

// --- Naming controls ---

int FindGuiControl(GuiWindow* window, const char* control_id) {
    if (!window || !*control_id)
        return -1;
    int count = static_cast<int>(window->controls.size());
    uintptr_t handle;
    long long number;
    const char* digits = control_id;
    bool pure_integer = *digits && (IsNumber(control_id, 0) == IntegerNumber ||
                                    (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')));
    if (pure_integer) {
        number = TextToInteger(control_id);
        handle = static_cast<uintptr_t>(number);
        HWND hwnd = reinterpret_cast<HWND>(handle);
        int index = GetDlgCtrlID(hwnd) - ControlIdOffset;
        if ((index < 0 || index >= count) && GetParent(hwnd))
            index = GetDlgCtrlID(GetParent(hwnd)) - ControlIdOffset;
        if (index >= 0 && index < count && (window->controls[static_cast<size_t>(index)].hwnd == hwnd ||
                                            window->controls[static_cast<size_t>(index)].hwnd == GetParent(hwnd)))
            return index;
        return -1;
    }
    int insert_position;
    auto bound_to = [&](Variable* variable) {
        if (!variable)
            return -1;
        variable = variable->Target();
        for (int i = 0; i < count; ++i)
            if (window->controls[static_cast<size_t>(i)].output_var == variable)
                return i;
        return -1;
    };
    int index = bound_to(LookupVariable(control_id, strlen(control_id), &insert_position, ScopeMode::Global));
    if (index >= 0)
        return index;
    if (g_current_function) {
        bool is_local = false;
        Variable* local = LookupVariable(control_id, strlen(control_id), &insert_position, ScopeMode::Local, &is_local);
        if (local && (local->IsStatic() || local->IsGlobal()) && (index = bound_to(local)) >= 0)
            return index;
    }
    // ClassNN: the class name and the control's sequence number among those of its class.
    size_t id_length = strlen(control_id), digit_start = id_length;
    while (digit_start > 0 && control_id[digit_start - 1] >= '0' && control_id[digit_start - 1] <= '9')
        --digit_start;
    if (digit_start < id_length) {
        // Class names may end in digits themselves (SysTabControl32): every class that the ID
        // begins with, followed by digits only, is counted on its own.
        std::vector<std::pair<size_t, long>> counts;  // class name length, controls seen
        for (int i = 0; i < count; ++i) {
            char class_name[64] = "";
            size_t length = static_cast<size_t>(
                GetClassNameA(window->controls[static_cast<size_t>(i)].hwnd, class_name, sizeof class_name));
            if (length == 0 || length < digit_start || length >= id_length || _strnicmp(class_name, control_id, length))
                continue;
            long* seen = nullptr;
            for (auto& entry : counts)
                if (entry.first == length)
                    seen = &entry.second;
            if (!seen) {
                counts.emplace_back(length, 0);
                seen = &counts.back().second;
            }
            if (++*seen == strtol(control_id + length, nullptr, 10))
                return i;
        }
    }
    for (int i = 0; i < count; ++i)
        if (StartsWithIgnoringCase(WindowText(window->controls[static_cast<size_t>(i)].hwnd).c_str(), control_id))
            return i;
    return -1;
}

// --- Contents ---

bool ParseGuiDate(const char* text, SYSTEMTIME* time) {
    size_t length = strlen(text);
    if (length < 4)
        return false;
    *time = SYSTEMTIME{};
    auto part = [&](size_t offset, size_t count, WORD fallback) -> WORD {
        if (offset + count > length)
            return fallback;
        return static_cast<WORD>(atoi(std::string(text + offset, count).c_str()));
    };
    time->wYear = part(0, 4, 0);
    time->wMonth = part(4, 2, 1);
    time->wDay = part(6, 2, 1);
    time->wHour = part(8, 2, 0);
    time->wMinute = part(10, 2, 0);
    time->wSecond = part(12, 2, 0);
    return true;
}


void SetHotkeyText(HWND hwnd, const char* text) {
    BYTE modifiers = 0;
    const char* p = text;
    for (; *p == '^' || *p == '!' || *p == '+'; ++p)
        modifiers |= *p == '^' ? HOTKEYF_CONTROL : *p == '!' ? HOTKEYF_ALT : HOTKEYF_SHIFT;
    UINT vk = 0;
    if (strlen(p) == 1) {
        vk = LOBYTE(VkKeyScanA(*p));
    } else if (*p) {
        // A key name: the system's names of the keys, as GetKeyNameText gives them.
        for (UINT candidate = 1; candidate < 256 && !vk; ++candidate) {
            char name[64] = "";
            LONG key = static_cast<LONG>(MapVirtualKeyA(candidate, MAPVK_VK_TO_VSC) << 16);
            if (key && GetKeyNameTextA(key, name, sizeof name) > 0 && !lstrcmpiA(name, p))
                vk = candidate;
        }
    }
    SendMessageA(hwnd, HKM_SETHOTKEY, MAKEWORD(vk, modifiers), 0);
}

std::string ControlWindowText(const GuiControlRec& control) {
    std::string text = WindowText(control.hwnd);
    return control.type == GuiControlType::Edit ? WithoutCr(text) : text;
}

std::string ControlContents(GuiWindow& window, const GuiControlRec& control) {
    HWND hwnd = control.hwnd;
    bool alt_submit = (control.attributes & AttributeAltSubmit) != 0;
    switch (control.type) {
    case GuiControlType::Checkbox:
    case GuiControlType::Radio: {
        LRESULT state = SendMessageA(hwnd, BM_GETCHECK, 0, 0);
        return state == BST_CHECKED ? "1" : state == BST_INDETERMINATE ? "-1" : "0";
    }
    case GuiControlType::DropDownList: {
        LRESULT selected = SendMessageA(hwnd, CB_GETCURSEL, 0, 0);
        if (selected == CB_ERR)
            return alt_submit ? std::string() : WindowText(hwnd);
        return alt_submit ? std::to_string(selected + 1) : ListItemText(hwnd, true, static_cast<int>(selected));
    }
    case GuiControlType::ComboBox: {
        LRESULT selected = SendMessageA(hwnd, CB_GETCURSEL, 0, 0);
        std::string edit_text = WindowText(hwnd);
        if (selected == CB_ERR)
            selected = SendMessageA(hwnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(edit_text.c_str()));
        if (selected == CB_ERR)
            return edit_text;
        return alt_submit ? std::to_string(selected + 1) : ListItemText(hwnd, true, static_cast<int>(selected));
    }
    case GuiControlType::ListBox: {
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            int count = static_cast<int>(SendMessageA(hwnd, LB_GETSELCOUNT, 0, 0));
            if (count <= 0)
                return std::string();
            std::vector<int> items(static_cast<size_t>(count));
            SendMessageA(hwnd, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
            std::string result;
            for (int i = 0; i < count; ++i) {
                if (i)
                    result += window.delimiter;
                result += alt_submit ? std::to_string(items[static_cast<size_t>(i)] + 1)
                                     : ListItemText(hwnd, false, items[static_cast<size_t>(i)]);
            }
            return result;
        }
        LRESULT selected = SendMessageA(hwnd, LB_GETCURSEL, 0, 0);
        if (selected == LB_ERR)
            return std::string();
        return alt_submit ? std::to_string(selected + 1) : ListItemText(hwnd, false, static_cast<int>(selected));
    }
    case GuiControlType::Edit: return WithoutCr(WindowText(hwnd));
    case GuiControlType::DateTime: {
        SYSTEMTIME time;
        if (SendMessageA(hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID)
            return std::string();
        return DateText(time, true);
    }
    case GuiControlType::MonthCal: {
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & MCS_MULTISELECT) {
            SYSTEMTIME range[2];
            SendMessageA(hwnd, MCM_GETSELRANGE, 0, reinterpret_cast<LPARAM>(range));
            return DateText(range[0], false) + "-" + DateText(range[1], false);
        }
        SYSTEMTIME time;
        SendMessageA(hwnd, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&time));
        return DateText(time, false);
    }
    case GuiControlType::Hotkey: return HotkeyText(hwnd);
    case GuiControlType::UpDown: {
        if (control.attributes & AttributeTypeSpecific)
            return std::to_string(static_cast<int>(SendMessageA(hwnd, UDM_GETPOS32, 0, 0)));
        return std::to_string(static_cast<short>(LOWORD(SendMessageA(hwnd, UDM_GETPOS, 0, 0))));
    }
    case GuiControlType::Slider: {
        int position = static_cast<int>(SendMessageA(hwnd, TBM_GETPOS, 0, 0));
        if (control.attributes & AttributeTypeSpecific)
            position = static_cast<int>(SendMessageA(hwnd, TBM_GETRANGEMIN, 0, 0) + SendMessageA(hwnd, TBM_GETRANGEMAX, 0, 0)) - position;
        return std::to_string(position);
    }
    case GuiControlType::Progress: return std::to_string(SendMessageA(hwnd, PBM_GETPOS, 0, 0));
    case GuiControlType::Tab: {
        LRESULT selected = SendMessageA(hwnd, TCM_GETCURSEL, 0, 0);
        if (alt_submit)
            return std::to_string(selected + 1);
        char title[256] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof title;
        SendMessageA(hwnd, TCM_GETITEMA, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
        return title;
    }
    default: return WindowText(hwnd);
    }
}

ResultCode SubmitGuiWindow(GuiWindow& window) {
    auto stored_by_submit = [](GuiControlType type) {
        switch (type) {
        case GuiControlType::Text:
        case GuiControlType::Picture:
        case GuiControlType::GroupBox:
        case GuiControlType::Button:
        case GuiControlType::ListView:
        case GuiControlType::TreeView:
        case GuiControlType::Progress:
        case GuiControlType::ActiveX: return false;
        default: return true;
        }
    };
    size_t count = window.controls.size();
    for (size_t i = 0; i < count && i < window.controls.size(); ++i) {
        GuiControlRec& control = window.controls[i];
        if (!control.output_var || control.type == GuiControlType::Radio || !stored_by_submit(control.type))
            continue;
        if (StoreInto(control.output_var, ControlContents(window, control)) != Ok)
            return Fail;
    }
    for (size_t i = 0; i < window.controls.size();) {
        if (window.controls[i].type != GuiControlType::Radio) {
            ++i;
            continue;
        }
        size_t first, end;
        RadioGroupOf(window, i, &first, &end);
        int with_variable = 0, checked_count = 0, checked_position = 0;
        Variable* only_variable = nullptr;
        for (size_t j = first; j < end; ++j) {
            GuiControlRec& radio = window.controls[j];
            bool checked = SendMessageA(radio.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (checked) {
                ++checked_count;
                checked_position = static_cast<int>(j - first) + 1;
            }
            if (radio.output_var) {
                ++with_variable;
                only_variable = radio.output_var;
            }
        }
        if (with_variable == 1 && end - first >= 2) {
            if (only_variable->Assign(static_cast<int64_t>(checked_count == 1 ? checked_position : 0)) != Ok)
                return Fail;
        } else {
            for (size_t j = first; j < end; ++j) {
                GuiControlRec& radio = window.controls[j];
                if (radio.output_var &&
                    StoreInto(radio.output_var, SendMessageA(radio.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0") != Ok)
                    return Fail;
            }
        }
        i = end;
    }
    return Ok;
}

bool ApplyOptionsToExistingControl(GuiWindow& window, int index, const char* text) {
    GuiControlRec& control = window.controls[static_cast<size_t>(index)];
    GuiControlOptions options;
    if (ParseControlOptions(window, control.type, control, text, options, true, nullptr) != Ok)
        return false;
    if (options.color_changed) {
        control.text_color = options.color;
        switch (control.type) {
        case GuiControlType::ListView: SendMessageA(control.hwnd, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(options.color)); break;
        case GuiControlType::TreeView: SendMessageA(control.hwnd, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(options.color)); break;
        case GuiControlType::Progress:
            StripVisualTheme(control.hwnd);
            SendMessageA(control.hwnd, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(options.color));
            break;
        default: break;
        }
        InvalidateRect(control.hwnd, nullptr, TRUE);
    }
    if (options.background_given) {
        COLORREF color = options.background_color;
        switch (control.type) {
        case GuiControlType::ListView:
            SendMessageA(control.hwnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : color));
            SendMessageA(control.hwnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(color == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : color));
            break;
        case GuiControlType::TreeView: SendMessageA(control.hwnd, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color == CLR_DEFAULT ? static_cast<COLORREF>(-1) : color)); break;
        case GuiControlType::Progress:
            StripVisualTheme(control.hwnd);
            SendMessageA(control.hwnd, PBM_SETBKCOLOR, 0, static_cast<LPARAM>(color));
            break;
        case GuiControlType::StatusBar: SendMessageA(control.hwnd, SB_SETBKCOLOR, 0, static_cast<LPARAM>(color)); break;
        default: break;
        }
        InvalidateRect(control.hwnd, nullptr, TRUE);
    }
    control.attributes = static_cast<uint8_t>((control.attributes | options.attributes_set) & ~options.attributes_clear);
    if (options.variable_given)
        control.output_var = options.variable;
    if (options.label_given) {
        control.jump_to_label = options.label;
        control.attributes = options.cancel_label ? control.attributes | AttributeGCancel
                                                  : control.attributes & ~AttributeGCancel;
    }
    bool ok = true;
    LONG_PTR style = GetWindowLongPtrA(control.hwnd, GWL_STYLE);
    LONG_PTR new_style = (style | static_cast<LONG_PTR>(options.style_add)) & ~static_cast<LONG_PTR>(options.style_remove);
    if (control.type == GuiControlType::Button && options.default_button)
        new_style = (new_style & ~0xF) | BS_DEFPUSHBUTTON;
    LONG_PTR ex_style = GetWindowLongPtrA(control.hwnd, GWL_EXSTYLE);
    LONG_PTR new_ex_style = (ex_style | static_cast<LONG_PTR>(options.ex_style_add)) & ~static_cast<LONG_PTR>(options.ex_style_remove);
    if (new_style != style) {
        if (control.type == GuiControlType::Button || control.type == GuiControlType::Checkbox ||
            control.type == GuiControlType::Radio)
            SendMessageA(control.hwnd, BM_SETSTYLE, static_cast<WPARAM>(new_style & 0xFFFF), TRUE);
        SetWindowLongPtrA(control.hwnd, GWL_STYLE, new_style);
        ok = GetWindowLongPtrA(control.hwnd, GWL_STYLE) == new_style;
    }
    if (new_ex_style != ex_style) {
        SetWindowLongPtrA(control.hwnd, GWL_EXSTYLE, new_ex_style);
        ok = ok && GetWindowLongPtrA(control.hwnd, GWL_EXSTYLE) == new_ex_style;
    }
    if (options.hidden >= 0)
        ShowControl(window, control, options.hidden == 0);
    if (options.disabled >= 0)
        EnableControl(window, control, options.disabled == 0);
    if (options.checked >= 0 && (control.type == GuiControlType::Checkbox || control.type == GuiControlType::Radio))
        SendMessageA(control.hwnd, BM_SETCHECK, options.checked == 2 ? BST_INDETERMINATE : options.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (options.choice >= 1)
        ChooseItem(window, index, options.choice - 1, 0);
    if (options.range_given) {
        if (control.type == GuiControlType::Slider) {
            SendMessageA(control.hwnd, TBM_SETRANGEMIN, FALSE, options.range_min);
            SendMessageA(control.hwnd, TBM_SETRANGEMAX, TRUE, options.range_max);
        } else if (control.type == GuiControlType::UpDown) {
            SendMessageA(control.hwnd, UDM_SETRANGE32, static_cast<WPARAM>(options.range_min), options.range_max);
        } else if (control.type == GuiControlType::Progress) {
            SendMessageA(control.hwnd, PBM_SETRANGE32, static_cast<WPARAM>(options.range_min), options.range_max);
        }
    }
    if (control.type == GuiControlType::Edit) {
        if (options.password_char)
            SendMessageA(control.hwnd, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(options.password_char)), 0);
        else if (options.password_removed)
            SendMessageA(control.hwnd, EM_SETPASSWORDCHAR, 0, 0);
        if (options.limit >= 0 || options.limit_removed)
            SendMessageA(control.hwnd, EM_LIMITTEXT, options.limit > 0 ? static_cast<WPARAM>(options.limit) : 0, 0);
        if (options.style_add & ES_READONLY)
            SendMessageA(control.hwnd, EM_SETREADONLY, TRUE, 0);
        else if (options.style_remove & ES_READONLY)
            SendMessageA(control.hwnd, EM_SETREADONLY, FALSE, 0);
    }
    if (options.redraw > 0) {
        SendMessageA(control.hwnd, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(control.hwnd, nullptr, TRUE);
    } else if (options.redraw < 0) {
        SendMessageA(control.hwnd, WM_SETREDRAW, FALSE, 0);
    }
    if (!options.hwnd_variable.empty()) {
        Variable* variable = LookupOrCreateVariable(ScopeMode::Default, options.hwnd_variable.c_str());
        if (variable)
            (void)variable->Assign(HandleText(control.hwnd).c_str());
    }
    InvalidateRect(control.hwnd, nullptr, TRUE);
    return ok;
}

// --- Notifications ---

void HandleControlCommand(GuiWindow& window, int index, UINT code) {
    GuiControlRec& control = window.controls[static_cast<size_t>(index)];
    switch (control.type) {
    case GuiControlType::Text:
    case GuiControlType::Picture:
        if (code == STN_CLICKED)
            PostControlEvent(window, index, GuiEventNormal);
        else if (code == STN_DBLCLK)
            PostControlEvent(window, index, GuiEventDoubleClick);
        return;
    case GuiControlType::Button:
    case GuiControlType::Checkbox:
    case GuiControlType::Radio:
        if (code == BN_CLICKED) {
            if (control.type == GuiControlType::Radio && SendMessageA(control.hwnd, BM_GETCHECK, 0, 0) != BST_CHECKED)
                return;
            PostControlEvent(window, index, GuiEventNormal);
        } else if (code == BN_DBLCLK) {
            PostControlEvent(window, index, GuiEventDoubleClick);
        }
        return;
    case GuiControlType::DropDownList:
    case GuiControlType::ComboBox:
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
            PostControlEvent(window, index, GuiEventNormal);
        else if (code == CBN_DBLCLK)
            PostControlEvent(window, index, GuiEventDoubleClick);
        return;
    case GuiControlType::ListBox:
        if (code == LBN_SELCHANGE)
            PostControlEvent(window, index, GuiEventNormal);
        else if (code == LBN_DBLCLK)
            PostControlEvent(window, index, GuiEventDoubleClick, SendMessageA(control.hwnd, LB_GETCARETINDEX, 0, 0) + 1);
        return;
    case GuiControlType::Edit:
        if (code == EN_CHANGE)
            PostControlEvent(window, index, GuiEventNormal);
        return;
    case GuiControlType::Hotkey:
        if (control.output_var)
            (void)StoreInto(control.output_var, HotkeyText(control.hwnd));
        PostControlEvent(window, index, GuiEventNormal);
        return;
    default: PostControlEvent(window, index, GuiEventNormal); return;
    }
}

void HandleControlScroll(GuiWindow& window, int index, UINT code) {
    GuiControlRec& control = window.controls[static_cast<size_t>(index)];
    if (control.type == GuiControlType::UpDown) {
        if (code != SB_THUMBPOSITION)
            return;
        if (control.output_var)
            (void)StoreInto(control.output_var, ControlContents(window, control));
        PostControlEvent(window, index, GuiEventNormal);
    } else if (control.type == GuiControlType::Slider) {
        if (control.output_var)
            (void)StoreInto(control.output_var, ControlContents(window, control));
        if (code == TB_ENDTRACK)
            PostControlEvent(window, index, GuiEventNormal);
        else if (control.attributes & AttributeAltSubmit)
            PostControlEvent(window, index, '0' + code);
    }
}

LRESULT HandleControlNotify(GuiWindow& window, int index, NMHDR& header, bool* handled) {
    GuiControlRec& control = window.controls[static_cast<size_t>(index)];
    bool alt_submit = (control.attributes & AttributeAltSubmit) != 0;
    UINT code = header.code;
    switch (control.type) {
    case GuiControlType::DateTime:
        if (code == DTN_DATETIMECHANGE) {
            if (control.output_var)
                (void)StoreInto(control.output_var, ControlContents(window, control));
            PostControlEvent(window, index, GuiEventNormal);
        }
        return 0;
    case GuiControlType::MonthCal:
        if (code == MCN_SELCHANGE || code == MCN_SELECT || code == NM_RELEASEDCAPTURE) {
            if (control.output_var)
                (void)StoreInto(control.output_var, ControlContents(window, control));
            if (code == MCN_SELCHANGE)
                PostControlEvent(window, index, GuiEventNormal);
            else if (alt_submit)
                PostControlEvent(window, index, code == MCN_SELECT ? '1' : '2');
        }
        return 0;
    case GuiControlType::Tab:
        if (code == TCN_SELCHANGE) {
            for (int t = 0; t < window.tab_control_count; ++t)
                if (TabControlIndex(window, t) == index)
                    ShowTabPage(window, t, false);
            PostControlEvent(window, index, GuiEventNormal);
        } else if (code == TCN_SELCHANGING) {
            if (control.output_var && control.jump_to_label)
                (void)StoreInto(control.output_var, ControlContents(window, control));
        }
        return 0;
    case GuiControlType::StatusBar: {
        auto& mouse = reinterpret_cast<NMMOUSE&>(header);
        LPARAM part = static_cast<LPARAM>(mouse.dwItemSpec) + 1;
        switch (code) {
        case NM_CLICK: PostControlEvent(window, index, GuiEventNormal, part); break;
        case NM_DBLCLK: PostControlEvent(window, index, GuiEventDoubleClick, part); break;
        case NM_RCLICK: PostControlEvent(window, index, GuiEventRightClick, part); break;
        case NM_RDBLCLK: PostControlEvent(window, index, 'R', part); break;
        default: break;
        }
        return 0;
    }
    case GuiControlType::ListView: {
        LPARAM focused = SendMessageA(control.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) + 1;
        auto* list = reinterpret_cast<NMLISTVIEW*>(&header);
        switch (code) {
        case NM_CLICK: if (alt_submit) PostControlEvent(window, index, GuiEventNormal, focused); break;
        case NM_DBLCLK: PostControlEvent(window, index, GuiEventDoubleClick, focused); break;
        case NM_RCLICK: if (alt_submit) PostControlEvent(window, index, GuiEventRightClick, focused); break;
        case NM_RDBLCLK: PostControlEvent(window, index, 'R', focused); break;
        case LVN_COLUMNCLICK:
            SortOnHeaderClick(control, list->iSubItem);
            PostControlEvent(window, index, GuiEventColClick, list->iSubItem + 1);
            break;
        case LVN_BEGINDRAG: PostControlEvent(window, index, 'D', list->iItem + 1); break;
        case LVN_BEGINRDRAG: PostControlEvent(window, index, 'd', list->iItem + 1); break;
        case LVN_BEGINLABELEDITA:
        case LVN_BEGINLABELEDITW:
            if (alt_submit)
                PostControlEvent(window, index, 'E', reinterpret_cast<NMLVDISPINFOA*>(&header)->item.iItem + 1);
            *handled = true;
            return FALSE;
        case LVN_ENDLABELEDITA:
        case LVN_ENDLABELEDITW:
            PostControlEvent(window, index, 'e', reinterpret_cast<NMLVDISPINFOA*>(&header)->item.iItem + 1);
            *handled = true;
            return TRUE;
        case LVN_ITEMACTIVATE: if (alt_submit) PostControlEvent(window, index, 'A', focused); break;
        case LVN_KEYDOWN: {
            WORD key = reinterpret_cast<NMLVKEYDOWN*>(&header)->wVKey;
            if (key == VK_F2 && !(control.attributes & AttributeTypeSpecific) && focused > 0)
                SendMessageA(control.hwnd, LVM_EDITLABELA, static_cast<WPARAM>(focused - 1), 0);
            if (alt_submit)
                PostControlEvent(window, index, 'K', key);
            break;
        }
        case NM_SETFOCUS: if (alt_submit) PostControlEvent(window, index, 'F'); break;
        case NM_KILLFOCUS: if (alt_submit) PostControlEvent(window, index, 'f'); break;
        case NM_RELEASEDCAPTURE: if (alt_submit) PostControlEvent(window, index, 'C'); break;
        case LVN_ITEMCHANGED:
            if (alt_submit && (list->uChanged & LVIF_STATE) && (list->uNewState ^ list->uOldState))
                PostControlEvent(window, index, 'I', list->iItem + 1);
            break;
        default:
            if (alt_submit && code != LVN_GETDISPINFOA && code != LVN_GETDISPINFOW && code != NM_CUSTOMDRAW &&
                code != LVN_ITEMCHANGING && code != LVN_INSERTITEM && code != LVN_DELETEITEM && code != LVN_DELETEALLITEMS)
                PostControlEvent(window, index, '*');
            break;
        }
        return 0;
    }
    case GuiControlType::TreeView: {
        auto* tree = reinterpret_cast<NMTREEVIEWA*>(&header);
        auto item_under_mouse = [&]() -> LPARAM {
            TVHITTESTINFO hit = {};
            GetCursorPos(&hit.pt);
            ScreenToClient(control.hwnd, &hit.pt);
            return reinterpret_cast<LPARAM>(SendMessageA(control.hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        };
        switch (code) {
        case NM_CLICK: if (alt_submit) PostControlEvent(window, index, GuiEventNormal, item_under_mouse()); break;
        case NM_DBLCLK: PostControlEvent(window, index, GuiEventDoubleClick, item_under_mouse()); break;
        case NM_RCLICK: if (alt_submit) PostControlEvent(window, index, GuiEventRightClick, item_under_mouse()); break;
        case NM_RDBLCLK: PostControlEvent(window, index, 'R', item_under_mouse()); break;
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW: PostControlEvent(window, index, 'S', reinterpret_cast<LPARAM>(tree->itemNew.hItem)); break;
        case TVN_ITEMEXPANDEDA:
        case TVN_ITEMEXPANDEDW:
            if (alt_submit)
                PostControlEvent(window, index, tree->action == TVE_EXPAND ? '+' : '-', reinterpret_cast<LPARAM>(tree->itemNew.hItem));
            break;
        case TVN_BEGINDRAGA:
        case TVN_BEGINDRAGW: PostControlEvent(window, index, 'D', reinterpret_cast<LPARAM>(tree->itemNew.hItem)); break;
        case TVN_BEGINRDRAGA:
        case TVN_BEGINRDRAGW: PostControlEvent(window, index, 'd', reinterpret_cast<LPARAM>(tree->itemNew.hItem)); break;
        case TVN_BEGINLABELEDITA:
        case TVN_BEGINLABELEDITW:
            if (alt_submit)
                PostControlEvent(window, index, 'E', reinterpret_cast<LPARAM>(reinterpret_cast<NMTVDISPINFOA*>(&header)->item.hItem));
            *handled = true;
            return FALSE;
        case TVN_ENDLABELEDITA:
        case TVN_ENDLABELEDITW:
            PostControlEvent(window, index, 'e', reinterpret_cast<LPARAM>(reinterpret_cast<NMTVDISPINFOA*>(&header)->item.hItem));
            *handled = true;
            return TRUE;
        case TVN_KEYDOWN: {
            WORD key = reinterpret_cast<NMTVKEYDOWN*>(&header)->wVKey;
            if (key == VK_F2 && !(control.attributes & AttributeTypeSpecific)) {
                LPARAM selected = SendMessageA(control.hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0);
                if (selected)
                    SendMessageA(control.hwnd, TVM_EDITLABELA, 0, selected);
            }
            if (alt_submit)
                PostControlEvent(window, index, 'K', key);
            break;
        }
        case NM_SETFOCUS: if (alt_submit) PostControlEvent(window, index, 'F'); break;
        case NM_KILLFOCUS: if (alt_submit) PostControlEvent(window, index, 'f'); break;
        default:
            if (alt_submit && code != NM_CUSTOMDRAW && code != TVN_GETDISPINFOA && code != TVN_GETDISPINFOW &&
                code != TVN_DELETEITEMA && code != TVN_DELETEITEMW)
                PostControlEvent(window, index, '*');
            break;
        }
        return 0;
    }
    default: return 0;
    }
}

void RegisterGuiControlCommands() {
    SetCommandRoutine(ActionGuiControl, RunGuiControl);
    SetCommandRoutine(ActionGuiControlGet, RunGuiControlGet);
}
