// Gui, Add: the control types, the automatic placement and sizing of a new control from the
// window's placement state and its font's text extent, and the creation of each type.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "host/main_window_win.h"
#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "objects/com_object_win.h"
#include "ui/gui_control_options_win.h"
#include "ui/gui_internal_win.h"
#include "ui/list_targets_win.h"
#include "vars/variable.h"

namespace {

struct ControlTypeRow {
    const char* word;
    GuiControlType type;
    const char* class_name;
    DWORD styles;  // besides WS_VISIBLE
    DWORD ex_styles;
};

const ControlTypeRow ControlTypes[] = {
    {"Text", GuiControlType::Text, "static", 0, 0},
    {"Picture", GuiControlType::Picture, "static", 0, 0},
    {"Pic", GuiControlType::Picture, "static", 0, 0},
    {"GroupBox", GuiControlType::GroupBox, "button", 0, 0},
    {"Button", GuiControlType::Button, "button", WS_TABSTOP, 0},
    {"Checkbox", GuiControlType::Checkbox, "button", WS_TABSTOP, 0},
    {"Radio", GuiControlType::Radio, "button", BS_NOTIFY, 0},
    {"DropDownList", GuiControlType::DropDownList, "Combobox", WS_TABSTOP | WS_VSCROLL, 0},
    {"DDL", GuiControlType::DropDownList, "Combobox", WS_TABSTOP | WS_VSCROLL, 0},
    {"ComboBox", GuiControlType::ComboBox, "Combobox", WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN, 0},
    {"ListBox", GuiControlType::ListBox, "Listbox", WS_TABSTOP | WS_VSCROLL | LBS_USETABSTOPS, WS_EX_CLIENTEDGE},
    {"ListView", GuiControlType::ListView, WC_LISTVIEWA, WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_REPORT, WS_EX_CLIENTEDGE},
    {"TreeView", GuiControlType::TreeView, WC_TREEVIEWA,
     WS_TABSTOP | TVS_SHOWSELALWAYS | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS, WS_EX_CLIENTEDGE},
    {"Edit", GuiControlType::Edit, "edit", WS_TABSTOP, WS_EX_CLIENTEDGE},
    {"DateTime", GuiControlType::DateTime, DATETIMEPICK_CLASSA, WS_TABSTOP | DTS_SHORTDATECENTURYFORMAT, 0},
    {"MonthCal", GuiControlType::MonthCal, MONTHCAL_CLASSA, 0, 0},
    {"Hotkey", GuiControlType::Hotkey, HOTKEY_CLASSA, WS_TABSTOP, 0},
    {"UpDown", GuiControlType::UpDown, UPDOWN_CLASSA, UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_AUTOBUDDY, 0},
    {"Slider", GuiControlType::Slider, TRACKBAR_CLASSA, WS_TABSTOP, 0},
    {"Progress", GuiControlType::Progress, PROGRESS_CLASSA, PBS_SMOOTH, 0},
    {"Tab", GuiControlType::Tab, WC_TABCONTROLA, WS_TABSTOP | TCS_MULTILINE, 0},
    {"Tab2", GuiControlType::Tab, WC_TABCONTROLA, WS_TABSTOP | TCS_MULTILINE, 0},
    {"ActiveX", GuiControlType::ActiveX, "AtlAxWin", WS_CLIPSIBLINGS, 0},
    {"StatusBar", GuiControlType::StatusBar, STATUSCLASSNAMEA, SBARS_TOOLTIPS, 0},
};

bool TakesNoFont(GuiControlType type) {
    return type == GuiControlType::Picture || type == GuiControlType::UpDown || type == GuiControlType::Slider ||
           type == GuiControlType::Progress;
}

struct FontMetrics {
    int point_size;
    int text_height;
    int average_width;
    int external_leading;
};

// Removes the characters an implicit button label leaves out of the button's text.
std::string ButtonLabelName(const GuiWindow& window, const char* text) {
    std::string name = window.name == "1" ? std::string() : window.name;
    name += "Button";
    for (const char* p = text; *p; ++p)
        if (!strchr("\r\n\t &`", *p))
            name += *p;
    return name;
}

// The display area of the Tab control's page, in the window's client coordinates.
RECT DisplayAreaOf(const GuiWindow& window, HWND tab) {
    RECT area;
    GetClientRect(tab, &area);
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    MapWindowPoints(tab, window.hwnd, reinterpret_cast<POINT*>(&area), 2);
    area.left -= 2;
    LONG_PTR style = GetWindowLongPtrA(tab, GWL_STYLE);
    if ((style & TCS_VERTICAL) && (style & TCS_MULTILINE) && !(style & TCS_RIGHT))
        area.left += 5 * static_cast<int>(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0));
    return area;
}

void SelectListItem(GuiControlRec& control, int index) {
    switch (control.type) {
    case GuiControlType::DropDownList:
    case GuiControlType::ComboBox: SendMessageA(control.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0); break;
    case GuiControlType::ListBox:
        if (GetWindowLongPtrA(control.hwnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
            SendMessageA(control.hwnd, LB_SETSEL, TRUE, index);
        else
            SendMessageA(control.hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        break;
    case GuiControlType::Tab: SendMessageA(control.hwnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0); break;
    default: break;
    }
}

// A report view's height for `rows` rows: the system's approximation for one row fewer (it
// counts one more), plus the border. Some versions of the list view answer with their current
// size whatever the count; the rows are then measured from an item of their own.
int ListViewHeightForRows(HWND list, double rows) {
    auto approximate = [list](int count) {
        return HIWORD(static_cast<DWORD>(SendMessageA(list, LVM_APPROXIMATEVIEWRECT, static_cast<WPARAM>(count), MAKELPARAM(-1, -1))));
    };
    int count = static_cast<int>(rows) - 1;
    if (approximate(count) != approximate(count + 4))
        return approximate(count) + 4;
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>("H");
    int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds));
    SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    int item_height = bounds.bottom - bounds.top;
    int header_height = 0;
    if (HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)); header && !(GetWindowLongPtrA(list, GWL_STYLE) & LVS_NOCOLUMNHEADER)) {
        RECT rect;
        GetWindowRect(header, &rect);
        header_height = rect.bottom - rect.top;
    }
    return header_height + static_cast<int>(rows * item_height) + 4;
}

// A range of two dates joined by "-", either side possibly empty (DTM_SETRANGE, MCM_SETRANGE).
void SetDateRange(HWND hwnd, UINT message, const std::string& text) {
    if (text.empty())
        return;
    size_t dash = text.find('-');
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    if (ParseGuiDate(text.substr(0, dash).c_str(), &range[0]))
        flags |= GDTR_MIN;
    if (dash != std::string::npos && ParseGuiDate(text.substr(dash + 1).c_str(), &range[1]))
        flags |= GDTR_MAX;
    if (flags)
        SendMessageA(hwnd, message, flags, reinterpret_cast<LPARAM>(range));
}

// A Tab control erases its background with the window's colour (unless -Background).
LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
    if (message == WM_ERASEBKGND) {
        auto* window = reinterpret_cast<GuiWindow*>(data);
        if (window && FindGuiWindow(window->hwnd) == window && window->background_brush) {
            RECT rect;
            GetClientRect(hwnd, &rect);
            FillRect(reinterpret_cast<HDC>(wparam), &rect, window->background_brush);
            return 1;
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, TabProc, 0);
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

// The height of a ListView showing `rows` rows in its view.
int ListViewViewHeight(HWND list, double rows, int text_height) {
    DWORD view = static_cast<DWORD>(SendMessageA(list, LVM_GETVIEW, 0, 0));
    int vertical_spacing = HIWORD(static_cast<DWORD>(SendMessageA(list, LVM_GETITEMSPACING, FALSE, 0)));
    switch (view) {
    case LV_VIEW_TILE: return static_cast<int>((vertical_spacing - 3) * rows) + 7;
    case LV_VIEW_LIST:
    case LV_VIEW_SMALLICON: {
        int item_height = GetSystemMetrics(SM_CYSMICON);
        if (text_height > item_height)
            item_height = text_height;
        return static_cast<int>(item_height * rows + rows - 1) + 11;
    }
    case LV_VIEW_ICON:
        return static_cast<int>(GetSystemMetrics(SM_CYICON) * rows + vertical_spacing * (rows - 1)) + text_height + 16;
    default: return ListViewHeightForRows(list, rows);
    }
}

// The ActiveX host's window class comes from the "atl" library, set up once.
using AtlAxGetControl = HRESULT(WINAPI*)(HWND, IUnknown**);
AtlAxGetControl g_atl_get_control = nullptr;

void PrepareActiveXHost() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    HMODULE atl = LoadLibraryA("atl");
    if (!atl)
        return;
    using AtlAxWinInit = BOOL(WINAPI*)();
    if (auto init = reinterpret_cast<AtlAxWinInit>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit"))))
        init();
    g_atl_get_control = reinterpret_cast<AtlAxGetControl>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
}

// The control the host holds, as a script object in `variable` (its IDispatch when it has
// one, else its IUnknown); let go when there is no variable. False when the host holds none.
bool TakeHostedControl(HWND host, Variable* variable) {
    IUnknown* hosted = nullptr;
    if (!g_atl_get_control || FAILED(g_atl_get_control(host, &hosted)) || !hosted)
        return false;
    if (!variable) {
        hosted->Release();
        return true;
    }
    IDispatch* dispatch = nullptr;
    ComObject* object;
    if (SUCCEEDED(hosted->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) && dispatch) {
        hosted->Release();
        object = ComObject::FromInterface(dispatch);
    } else {
        object = new ComObject(reinterpret_cast<intptr_t>(hosted), VT_UNKNOWN, 0);
    }
    (void)variable->Assign(static_cast<IObject*>(object));
    return true;
}

}  // namespace

void StripVisualTheme(HWND hwnd) {
    using SetTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    static SetTheme set_theme = [] {
        HMODULE library = LoadLibraryA("uxtheme");
        return library ? reinterpret_cast<SetTheme>(reinterpret_cast<void*>(GetProcAddress(library, "SetWindowTheme")))
                       : nullptr;
    }();
    if (set_theme)
        set_theme(hwnd, L" ", L" ");  // a class list naming no class: no theme (an empty one means the default)
}

void AddListItems(GuiWindow& window, GuiControlRec& control, const char* text) {
    char delimiter = window.delimiter;
    const char* p = text;
    int column = 0;
    while (*p) {
        const char* end = strchr(p, delimiter);
        std::string item = end ? std::string(p, static_cast<size_t>(end - p)) : std::string(p);
        int index = -1;
        switch (control.type) {
        case GuiControlType::DropDownList:
        case GuiControlType::ComboBox:
            index = static_cast<int>(SendMessageA(control.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
            break;
        case GuiControlType::ListBox:
            index = static_cast<int>(SendMessageA(control.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
            break;
        case GuiControlType::ListView: {
            LVCOLUMNA lv_column = {};
            lv_column.mask = LVCF_TEXT;
            lv_column.pszText = const_cast<char*>(item.c_str());
            index = static_cast<int>(SendMessageA(control.hwnd, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&lv_column)));
            ++column;
            break;
        }
        case GuiControlType::Tab: {
            int count = static_cast<int>(SendMessageA(control.hwnd, TCM_GETITEMCOUNT, 0, 0));
            if (count >= 256)
                break;
            TCITEMA tab = {};
            tab.mask = TCIF_TEXT;
            tab.pszText = const_cast<char*>(item.c_str());
            index = static_cast<int>(SendMessageA(control.hwnd, TCM_INSERTITEMA, count, reinterpret_cast<LPARAM>(&tab)));
            break;
        }
        default: break;
        }
        if (!end)
            break;
        p = end + 1;
        if (*p == delimiter) {  // a doubled delimiter selects the item before it
            if (index >= 0)
                SelectListItem(control, index);
            ++p;
        }
    }
    if (control.type == GuiControlType::ListView) {
        LONG_PTR style = GetWindowLongPtrA(control.hwnd, GWL_STYLE);
        if ((style & LVS_TYPEMASK) == LVS_REPORT)
            for (int i = 0; i < column; ++i)
                SendMessageA(control.hwnd, LVM_SETCOLUMNWIDTH, i, LVSCW_AUTOSIZE_USEHEADER);
    }
}

int TabControlIndex(const GuiWindow& window, int tab_index) {
    int seen = 0;
    for (size_t i = 0; i < window.controls.size(); ++i)
        if (window.controls[i].type == GuiControlType::Tab && seen++ == tab_index)
            return static_cast<int>(i);
    return -1;
}

bool IsFirstControlOfTabPage(const GuiWindow& window) {
    if (window.current_tab_control == NoTabControl || TabControlIndex(window, window.current_tab_control) < 0)
        return false;
    for (const GuiControlRec& control : window.controls)
        if (control.tab_control_index == window.current_tab_control && control.tab_page_index == window.current_tab_page)
            return false;
    return true;
}

RECT TabPageDisplayArea(const GuiWindow& window) {
    int index = TabControlIndex(window, window.current_tab_control);
    if (index < 0)
        return RECT{0, 0, 0, 0};
    return DisplayAreaOf(window, window.controls[static_cast<size_t>(index)].hwnd);
}

void ShowTabPage(GuiWindow& window, int tab_index, bool move_focus) {
    int index = TabControlIndex(window, tab_index);
    if (index < 0)
        return;
    HWND tab = window.controls[static_cast<size_t>(index)].hwnd;
    int page = static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
    bool tab_visible = IsWindowVisible(tab) || !(window.controls[static_cast<size_t>(index)].attributes & AttributeExplicitlyHidden);
    bool tab_enabled = IsWindowEnabled(tab) != 0;
    bool window_visible = IsWindowVisible(window.hwnd) != 0;
    if (window_visible)
        SendMessageA(window.hwnd, WM_SETREDRAW, FALSE, 0);
    HWND focus = GetFocus();
    bool focus_on_tab_page = false;
    HWND first_focusable = nullptr;
    for (GuiControlRec& control : window.controls) {
        if (control.tab_control_index != tab_index)
            continue;
        if (control.hwnd == focus)
            focus_on_tab_page = true;
        bool on_page = control.tab_page_index == page;
        bool show = on_page && tab_visible && !(control.attributes & AttributeExplicitlyHidden);
        bool enable = on_page && tab_enabled && !(control.attributes & AttributeExplicitlyDisabled);
        ShowWindow(control.hwnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
        EnableWindow(control.hwnd, enable);
        if (show && enable && !first_focusable && control.type != GuiControlType::Text &&
            control.type != GuiControlType::Picture && control.type != GuiControlType::GroupBox &&
            control.type != GuiControlType::MonthCal && control.type != GuiControlType::UpDown &&
            control.type != GuiControlType::Progress)
            first_focusable = control.hwnd;
    }
    if (window_visible) {
        SendMessageA(window.hwnd, WM_SETREDRAW, TRUE, 0);
        RECT area;
        GetWindowRect(tab, &area);
        MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&area), 2);
        RedrawWindow(window.hwnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    if (move_focus || focus_on_tab_page)
        SetFocus(first_focusable ? first_focusable : tab);
}

ResultCode SetGuiTab(GuiWindow& window, const char* page, const char* control, const char* exact, Line* line) {
    uint8_t previous_control = window.current_tab_control, previous_page = window.current_tab_page;
    if (!*page && !*control) {
        window.current_tab_control = NoTabControl;
    } else {
        int tab_number;
        if (*control) {
            long long number = TextToInteger(control);
            if (number < 1 || number > 255)
                return ReportError(line, Message::Parameter3Invalid, Severity::RunTimeError, control);
            tab_number = static_cast<int>(number - 1);
        } else if (window.current_tab_control != NoTabControl) {
            tab_number = window.current_tab_control;
        } else {
            tab_number = window.tab_control_count > 0 ? window.tab_control_count - 1 : 0;
        }
        int page_index = window.current_tab_page;
        if (*page) {
            int tab = TabControlIndex(window, tab_number);
            bool is_number = IsNumber(page, 0) == IntegerNumber && !AsciiEqualIgnoringCase(exact, "Exact");
            if (is_number) {
                long long number = TextToInteger(page);
                if (number < 1 || number > 256)
                    return ReportError(line, Message::Parameter2Invalid, Severity::RunTimeError, page);
                page_index = static_cast<int>(number - 1);
            } else {
                page_index = -1;
                int count = tab < 0 ? 0 : static_cast<int>(SendMessageA(window.controls[static_cast<size_t>(tab)].hwnd, TCM_GETITEMCOUNT, 0, 0));
                for (int i = 0; i < count && page_index < 0; ++i) {
                    char title[256] = "";
                    TCITEMA item = {};
                    item.mask = TCIF_TEXT;
                    item.pszText = title;
                    item.cchTextMax = sizeof title;
                    SendMessageA(window.controls[static_cast<size_t>(tab)].hwnd, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
                    bool match = AsciiEqualIgnoringCase(exact, "Exact") ? strcmp(title, page) == 0
                                                                      : StartsWithIgnoringCase(title, page);
                    if (match)
                        page_index = i;
                }
                if (page_index < 0)
                    return ReportError(line, Message::TabNameMissing, Severity::RunTimeError, page);
            }
        }
        window.current_tab_control = static_cast<uint8_t>(tab_number);
        window.current_tab_page = static_cast<uint8_t>(page_index);
    }
    if (window.current_tab_control != previous_control || window.current_tab_page != previous_page)
        window.previous_was_radio = false;
    return Ok;
}

ResultCode AddGuiControl(GuiWindow& window, const char* type_word, const char* options_text, const char* text,
                         Line* line) {
    const ControlTypeRow* row = nullptr;
    for (const auto& candidate : ControlTypes)
        if (AsciiEqualIgnoringCase(type_word, candidate.word))
            row = &candidate;
    if (!row)
        return ReportError(line, Message::Parameter2Invalid, Severity::RunTimeError, type_word);
    GuiControlType type = row->type;

    // 1. Capacity; 2. tab membership.
    if (window.controls.size() >= MaxControlsPerWindow)
        return ReportError(line, Message::TooManyControls, Severity::RunTimeError);
    GuiControlRec control;
    control.type = type;
    if (type == GuiControlType::Tab) {
        if (window.tab_control_count >= 255)
            return ReportError(line, Message::TooManyTabControls, Severity::RunTimeError);
        if (AsciiEqualIgnoringCase(type_word, "Tab2"))
            control.attributes |= AttributeTypeSpecific;
    } else if (type == GuiControlType::StatusBar) {
        if (window.status_bar)
            return ReportError(line, Message::TooManyStatusBars, Severity::RunTimeError);
    } else if (window.current_tab_control != NoTabControl) {
        control.tab_control_index = window.current_tab_control;
        control.tab_page_index = window.current_tab_page;
    }

    // 3. The first control sets the margins from the font.
    const GuiFont& font = GuiFontAt(window.current_font);
    int point_size = font.point_size;
    if (window.controls.empty()) {
        if (window.margin_x == PosUnset)
            window.margin_x = static_cast<int>(1.25 * point_size);
        if (window.margin_y == PosUnset)
            window.margin_y = static_cast<int>(0.75 * point_size);
        window.previous_x = window.margin_x;
        window.previous_y = window.previous_height = 0;
    }

    // 4. Styles before the options.
    GuiControlOptions options;
    options.style_add = WS_VISIBLE | row->styles;
    options.ex_style_add = row->ex_styles;
    options.use_theme = window.use_theme;
    if (type == GuiControlType::Radio) {
        if (!window.previous_was_radio)
            options.style_add |= WS_GROUP | WS_TABSTOP;
    } else if (window.previous_was_radio) {
        options.style_add |= WS_GROUP;
    }
    if (type == GuiControlType::ListView)
        options.list_view_style_add = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    if (type == GuiControlType::StatusBar && (window.style & WS_SIZEBOX))
        options.style_add |= SBARS_SIZEGRIP;
    control.text_color = TakesNoFont(type) ? CLR_DEFAULT : window.font_color;

    // 5. The options.
    if (ParseControlOptions(window, type, control, options_text, options, false, line) != Ok)
        return Fail;
    if (options.color_changed)
        control.text_color = options.color;
    control.attributes = static_cast<uint8_t>((control.attributes | options.attributes_set) & ~options.attributes_clear);
    control.output_var = options.variable;
    control.jump_to_label = options.label;
    if (options.cancel_label)
        control.attributes |= AttributeGCancel;

    // 6. Colours.
    if (!options.background_given && type != GuiControlType::Progress && type != GuiControlType::StatusBar)
        options.background_color = window.control_color;

    // 7. Final styles.
    DWORD style = (options.style_add & ~options.style_remove) | WS_CHILD;
    DWORD ex_style = options.ex_style_add & ~options.ex_style_remove;
    double rows = options.rows;
    bool text_has_line_break = strchr(text, '\n') != nullptr;
    switch (type) {
    case GuiControlType::GroupBox: style |= BS_GROUPBOX; break;
    case GuiControlType::Button: style |= options.default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; break;
    case GuiControlType::Checkbox: style |= options.check3 ? BS_AUTO3STATE : BS_AUTOCHECKBOX; break;
    case GuiControlType::Radio:
        style |= BS_AUTORADIOBUTTON;
        if ((style & WS_GROUP) && !(options.style_remove & WS_TABSTOP))
            style |= WS_TABSTOP;
        break;
    case GuiControlType::DropDownList: style |= CBS_DROPDOWNLIST; break;
    case GuiControlType::ComboBox:
        style &= ~(CBS_SIMPLE | CBS_DROPDOWN);
        style |= options.simple ? CBS_SIMPLE : CBS_DROPDOWN;
        break;
    case GuiControlType::ListBox: style |= LBS_NOTIFY; break;
    case GuiControlType::Edit:
        if ((rows > 1.5 || text_has_line_break) && !(options.style_remove & ES_MULTILINE))
            style |= ES_MULTILINE;
        break;
    case GuiControlType::Tab:
        style |= WS_CLIPSIBLINGS;
        if ((window.background_brush && !(control.attributes & AttributeBackgroundDefault)) ||
            control.text_color != CLR_DEFAULT)
            style |= TCS_OWNERDRAWFIXED;
        else
            style &= ~TCS_OWNERDRAWFIXED;
        break;
    default: break;
    }
    if ((type == GuiControlType::Button || type == GuiControlType::Checkbox || type == GuiControlType::Radio) &&
        !(options.style_remove & BS_MULTILINE) &&
        (options.width != PosUnset || options.height != PosUnset || rows > 1.5 || text_has_line_break))
        style |= BS_MULTILINE;
    auto finish_multiline_edit = [&] {
        if (type != GuiControlType::Edit || !(style & ES_MULTILINE))
            return;
        if (!(options.style_remove & WS_VSCROLL))
            style |= WS_VSCROLL;
        if (!(options.style_remove & ES_WANTRETURN))
            style |= ES_WANTRETURN;
        if (!(options.style_remove & ES_AUTOVSCROLL))
            style |= ES_AUTOVSCROLL;
    };
    finish_multiline_edit();

    // 8. The implicit label of a button.
    if (type == GuiControlType::Button && !control.jump_to_label && !(control.attributes & AttributeGCancel) &&
        !(options.label_given && !options.label))
        control.jump_to_label = g_script.LookupLabel(ButtonLabelName(window, text).c_str());

    // 9. The default position.
    int x = options.x, y = options.y, width = options.width, height = options.height;
    if (type != GuiControlType::StatusBar && x == PosUnset && y == PosUnset) {
        if (control.tab_control_index != NoTabControl && IsFirstControlOfTabPage(window)) {
            RECT area = TabPageDisplayArea(window);
            x = area.left + window.margin_x;
            y = area.top + window.margin_y;
        } else {
            x = window.previous_x;
            y = window.previous_y + window.previous_height + window.margin_y;
            if (type == GuiControlType::Text && !window.controls.empty()) {
                const GuiControlRec& previous = window.controls.back();
                if (previous.type == GuiControlType::Text && previous.tab_control_index == control.tab_control_index &&
                    previous.tab_page_index == control.tab_page_index)
                    y += 8;
            }
        }
    }

    // The font's metrics on the window's device context.
    FontMetrics metrics{point_size, font.text_height, font.average_width, font.external_leading};

    // 10. Default rows.
    bool xp_combo_height = false;
    if (height == PosUnset && rows <= 0) {
        switch (type) {
        case GuiControlType::GroupBox: rows = 2; break;
        case GuiControlType::DropDownList:
        case GuiControlType::ComboBox:
            // The system sizes the list of a drop-down from a creation height of 30.
            if (!(type == GuiControlType::ComboBox && options.simple) && !(style & CBS_NOINTEGRALHEIGHT)) {
                height = 30;
                xp_combo_height = true;
            } else {
                rows = 3;
            }
            break;
        case GuiControlType::ListBox: rows = 3; break;
        case GuiControlType::Edit:
            if (!*text)
                rows = (style & ES_MULTILINE) ? 3 : 1;
            break;
        case GuiControlType::DateTime:
        case GuiControlType::Hotkey: rows = 1; break;
        case GuiControlType::UpDown:
            if (style & UDS_HORZ)
                height = 2 * point_size;
            else
                rows = 5;
            break;
        case GuiControlType::Slider:
            if (style & TBS_VERT) {
                rows = 5;
            } else {
                int thickness = options.thickness ? options.thickness : 20;
                height = thickness + ((style & TBS_NOTICKS) ? 5 : (style & TBS_BOTH) ? 21 : 13);
            }
            break;
        case GuiControlType::ListView:
        case GuiControlType::TreeView: rows = 5; break;
        case GuiControlType::Progress:
            if (style & PBS_VERTICAL)
                rows = 5;
            else
                height = 2 * point_size;
            break;
        case GuiControlType::Tab: rows = 10; break;
        default: break;
        }
    } else if ((type == GuiControlType::DropDownList || type == GuiControlType::ComboBox)) {
        style |= CBS_NOINTEGRALHEIGHT;
    }
    double given_rows = rows;

    // 11. Height from rows.
    if (height == PosUnset && rows > 0 && type != GuiControlType::ListView && type != GuiControlType::TreeView &&
        type != GuiControlType::MonthCal) {
        if (type == GuiControlType::GroupBox || type == GuiControlType::DropDownList || type == GuiControlType::ComboBox)
            rows += 1;
        int n = static_cast<int>(std::lround(rows));
        height = static_cast<int>(rows * metrics.text_height + (n - 1) * metrics.external_leading + 0.5);
        int hscroll = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        switch (type) {
        case GuiControlType::GroupBox: height += n * window.margin_y; break;
        case GuiControlType::Button: height += point_size + 2; break;
        case GuiControlType::DropDownList:
        case GuiControlType::ComboBox:
        case GuiControlType::ListBox:
        case GuiControlType::Edit:
        case GuiControlType::DateTime:
        case GuiControlType::Hotkey: height += 8 + hscroll; break;
        case GuiControlType::Tab: height += (n + 1) * window.margin_y; break;
        default: break;
        }
    }

    // 12. Size from the text.
    bool width_computed = false;
    bool measures_text = type == GuiControlType::Text || type == GuiControlType::Button ||
                         type == GuiControlType::Checkbox || type == GuiControlType::Radio ||
                         (type == GuiControlType::Edit && *text);
    if (measures_text && (width == PosUnset || height == PosUnset)) {
        int extra_width = 0;
        if (type == GuiControlType::Checkbox || type == GuiControlType::Radio)
            extra_width = GetSystemMetrics(SM_CXMENUCHECK) + metrics.average_width + 2;
        else if (type == GuiControlType::Edit)
            extra_width = metrics.average_width + 4 + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        UINT format = DT_CALCRECT;
        if (type == GuiControlType::Text)
            format |= DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        else if (type == GuiControlType::Edit)
            format |= DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
        RECT measured{0, 0, 0, 0};
        if (width != PosUnset) {
            format |= DT_WORDBREAK;
            measured.right = width - extra_width;
            if (type == GuiControlType::Button)
                measured.right -= point_size + 2 * GetSystemMetrics(SM_CXEDGE);
        }
        std::string measure_text = type == GuiControlType::Edit ? WithCrLf(text) : std::string(text);
        HDC dc = GetDC(window.hwnd);
        HGDIOBJ previous_font = SelectObject(dc, font.font);
        DrawTextA(dc, measure_text.empty() ? "H" : measure_text.c_str(), -1, &measured, format);
        SelectObject(dc, previous_font);
        ReleaseDC(window.hwnd, dc);
        int measured_width = measured.right - measured.left, measured_height = measured.bottom - measured.top;
        if (height == PosUnset || (type != GuiControlType::Edit && height < measured_height)) {
            height = measured_height;
            if (type == GuiControlType::Edit)
                height += 8 + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
            else if (type == GuiControlType::Button)
                height += point_size + 2;
        }
        if (width == PosUnset || width < measured_width) {
            width = measured_width + extra_width;
            if (type == GuiControlType::Button)
                width += point_size + 2 * GetSystemMetrics(SM_CXEDGE);
            width_computed = true;
        }
    }

    // 13. Default width.
    if (width == PosUnset) {
        int p = point_size;
        switch (type) {
        case GuiControlType::GroupBox: width = 15 * p + 2 * window.margin_x; break;
        case GuiControlType::DropDownList:
        case GuiControlType::ComboBox:
        case GuiControlType::ListBox:
        case GuiControlType::Edit:
        case GuiControlType::Hotkey: width = 15 * p; break;
        case GuiControlType::ListView:
        case GuiControlType::TreeView:
        case GuiControlType::DateTime: width = 30 * p; break;
        case GuiControlType::UpDown: width = (style & UDS_HORZ) ? 15 * p : 2 * p; break;
        case GuiControlType::Slider:
            if (style & TBS_VERT) {
                int thickness = options.thickness ? options.thickness : 20;
                width = thickness + ((style & TBS_NOTICKS) ? 5 : (style & TBS_BOTH) ? 21 : 13);
            } else {
                width = 15 * p;
            }
            break;
        case GuiControlType::Progress: width = (style & PBS_VERTICAL) ? 2 * p : 15 * p; break;
        case GuiControlType::Tab: width = 30 * p + 3 * window.margin_x; break;
        default: break;
        }
    }

    // 14. An Edit's rows from a given height.
    if (type == GuiControlType::Edit && !(style & ES_MULTILINE) && options.rows <= 0 && options.height != PosUnset) {
        int hscroll = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        int space = height - metrics.text_height - 8 - hscroll;
        double edit_rows = space < 1 ? 1 : static_cast<double>(space) / (metrics.text_height + metrics.external_leading) + 1;
        if (edit_rows > 1.5 && !(options.style_remove & ES_MULTILINE)) {
            style |= ES_MULTILINE;
            finish_multiline_edit();
        }
    }
    if (type == GuiControlType::Edit) {
        if (!(style & ES_MULTILINE)) {
            if (options.limit == -2)
                style &= ~(ES_AUTOHSCROLL | WS_HSCROLL);
            else if (!(options.style_remove & ES_AUTOHSCROLL))
                style |= ES_AUTOHSCROLL;
        }
    }
    if (type == GuiControlType::ComboBox && options.limit == -2)
        style &= ~CBS_AUTOHSCROLL;

    // 15. Creation.
    size_t index = window.controls.size();
    if (type == GuiControlType::DateTime && options.choose_none)
        style |= DTS_SHOWNONE;
    if (type == GuiControlType::MonthCal && strchr(text, '-'))
        style |= MCS_MULTISELECT;
    // An UpDown beside a status bar, or in a tab that holds a ListView, is attached by hand:
    // the system's own choice of buddy would be the wrong window.
    bool explicit_buddy = false;
    if (type == GuiControlType::UpDown && (style & UDS_AUTOBUDDY)) {
        int tab = control.tab_control_index == NoTabControl ? -1 : TabControlIndex(window, control.tab_control_index);
        if (window.status_bar || (tab >= 0 && (window.controls[static_cast<size_t>(tab)].attributes & AttributeTypeSpecific))) {
            style &= ~UDS_AUTOBUDDY;
            explicit_buddy = true;
        }
    }
    HMENU id = reinterpret_cast<HMENU>(static_cast<uintptr_t>(index + ControlIdOffset));
    std::string caption;
    switch (type) {
    case GuiControlType::Text:
    case GuiControlType::GroupBox:
    case GuiControlType::Button:
    case GuiControlType::Checkbox:
    case GuiControlType::Radio:
    case GuiControlType::ActiveX: caption = text; break;
    case GuiControlType::Edit: caption = (style & ES_MULTILINE) ? WithCrLf(text) : std::string(text); break;
    default: break;
    }
    int create_width = width == PosUnset ? 0 : width, create_height = height == PosUnset ? 0 : height;
    // The list controls measure their rows against a real size.
    if ((type == GuiControlType::ListView || type == GuiControlType::TreeView) && height == PosUnset)
        create_height = 200;
    if (type == GuiControlType::ActiveX)
        PrepareActiveXHost();
    HWND hwnd;
    if (type == GuiControlType::StatusBar) {
        hwnd = CreateWindowExA(ex_style, STATUSCLASSNAMEA, text, style, 0, 0, 0, 0, window.hwnd, id, g_instance, nullptr);
    } else {
        hwnd = CreateWindowExA(ex_style, row->class_name, caption.c_str(), style, x, y, create_width, create_height,
                               window.hwnd, id, g_instance, nullptr);
    }
    if (hwnd && type == GuiControlType::ActiveX && !TakeHostedControl(hwnd, control.output_var)) {
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    if (!hwnd)
        return ReportError(line, Message::CantCreateControl, Severity::RunTimeError);
    control.hwnd = hwnd;
    if (!TakesNoFont(type))
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);

    switch (type) {
    case GuiControlType::Picture: {
        ImageKind kind;
        HANDLE image = LoadPicture(text, width == PosUnset ? 0 : width, height == PosUnset ? 0 : height, &kind,
                                   options.icon_number, (control.attributes & AttributeAltSubmit) != 0);
        if (image) {
            bool icon = kind != ImageKind::Bitmap;
            SetWindowLongPtrA(hwnd, GWL_STYLE, GetWindowLongPtrA(hwnd, GWL_STYLE) | (icon ? SS_ICON : SS_BITMAP));
            SendMessageA(hwnd, STM_SETIMAGE, icon ? (kind == ImageKind::Cursor ? IMAGE_CURSOR : IMAGE_ICON) : IMAGE_BITMAP,
                         reinterpret_cast<LPARAM>(image));
            control.image = image;
            if (icon)
                control.attributes |= AttributeTypeSpecific;
            if (width == PosUnset || height == PosUnset) {
                int image_width = 0, image_height = 0;
                if (icon) {
                    ICONINFO info;
                    if (GetIconInfo(static_cast<HICON>(image), &info)) {
                        BITMAP bitmap;
                        GetObjectA(info.hbmMask, sizeof bitmap, &bitmap);
                        image_width = bitmap.bmWidth;
                        image_height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
                        DeleteObject(info.hbmMask);
                        if (info.hbmColor)
                            DeleteObject(info.hbmColor);
                    }
                } else {
                    BITMAP bitmap;
                    GetObjectA(image, sizeof bitmap, &bitmap);
                    image_width = bitmap.bmWidth;
                    image_height = bitmap.bmHeight;
                }
                SetWindowPos(hwnd, nullptr, 0, 0, width == PosUnset ? image_width : width,
                             height == PosUnset ? image_height : height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        break;
    }
    case GuiControlType::Button:
        if (style & BS_DEFPUSHBUTTON) {
            if (window.default_button_index >= 0 &&
                static_cast<size_t>(window.default_button_index) < window.controls.size())
                SendMessageA(window.controls[static_cast<size_t>(window.default_button_index)].hwnd, BM_SETSTYLE,
                             BS_PUSHBUTTON, TRUE);
            window.default_button_index = static_cast<int>(index);
            SendMessageA(window.hwnd, DM_SETDEFID, index + ControlIdOffset, 0);
        }
        break;
    case GuiControlType::Checkbox:
    case GuiControlType::Radio:
        if (options.checked >= 0)
            SendMessageA(hwnd, BM_SETCHECK, options.checked == 2 ? BST_INDETERMINATE : options.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case GuiControlType::DropDownList:
    case GuiControlType::ComboBox: {
        if (xp_combo_height)
            break;
        int item_height = static_cast<int>(SendMessageA(hwnd, CB_GETITEMHEIGHT, 0, 0));
        int b = (style & 0x3) == CBS_SIMPLE ? 4 : 2;
        int new_height = height;
        if (options.rows > 0)
            new_height = static_cast<int>(given_rows * item_height) + b + 8;
        if (new_height < b + 2 * item_height + 8)
            new_height = b + 2 * item_height + 8;
        SetWindowPos(hwnd, nullptr, 0, 0, width, new_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case GuiControlType::ListBox: {
        if (!options.tab_stops.empty())
            SendMessageA(hwnd, LB_SETTABSTOPS, options.tab_stops.size(), reinterpret_cast<LPARAM>(options.tab_stops.data()));
        int item_height = static_cast<int>(SendMessageA(hwnd, LB_GETITEMHEIGHT, 0, 0));
        int hscroll = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        int new_height = options.rows > 0 ? static_cast<int>(options.rows * item_height) + 8 + hscroll : height;
        if (new_height < item_height + 8 + hscroll)
            new_height = item_height + 8 + hscroll;
        if (options.height == PosUnset)
            SetWindowPos(hwnd, nullptr, 0, 0, width, new_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case GuiControlType::ListView: {
        SendMessageA(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, options.list_view_style_add | options.list_view_style_remove,
                     options.list_view_style_add);
        if (options.list_view_view >= 0)
            SendMessageA(hwnd, LVM_SETVIEW, static_cast<WPARAM>(options.list_view_view), 0);
        if (control.text_color != CLR_DEFAULT)
            SendMessageA(hwnd, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(control.text_color));
        if (options.background_color != CLR_DEFAULT) {
            SendMessageA(hwnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(options.background_color));
            SendMessageA(hwnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(options.background_color));
        }
        if (options.height == PosUnset)
            height = ListViewViewHeight(hwnd, options.rows > 0 ? options.rows : 5, metrics.text_height);
        if (options.count_hint > 0)
            SendMessageA(hwnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(options.count_hint), 0);
        SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case GuiControlType::TreeView: {
        if (control.text_color != CLR_DEFAULT)
            SendMessageA(hwnd, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(control.text_color));
        if (options.background_color != CLR_DEFAULT)
            SendMessageA(hwnd, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(options.background_color));
        if (options.image_list)
            SendMessageA(hwnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(options.image_list));
        if (options.height == PosUnset) {
            int item_height = static_cast<int>(SendMessageA(hwnd, TVM_GETITEMHEIGHT, 0, 0));
            if (item_height < 2)
                item_height = 2 * point_size;
            height = static_cast<int>(item_height * (options.rows > 0 ? options.rows : 5)) + 4;
            SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    }
    case GuiControlType::Edit:
        if (options.password_char)
            SendMessageA(hwnd, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(options.password_char)), 0);
        SendMessageA(hwnd, EM_LIMITTEXT, options.limit > 0 ? static_cast<WPARAM>(options.limit) : 0, 0);
        if (!options.tab_stops.empty())
            SendMessageA(hwnd, EM_SETTABSTOPS, options.tab_stops.size(), reinterpret_cast<LPARAM>(options.tab_stops.data()));
        break;
    case GuiControlType::DateTime:
        if (AsciiEqualIgnoringCase(text, "LongDate"))
            SetWindowLongPtrA(hwnd, GWL_STYLE, (GetWindowLongPtrA(hwnd, GWL_STYLE) & ~0xC) | DTS_LONGDATEFORMAT);
        else if (AsciiEqualIgnoringCase(text, "Time"))
            SetWindowLongPtrA(hwnd, GWL_STYLE, (GetWindowLongPtrA(hwnd, GWL_STYLE) & ~0xC) | DTS_TIMEFORMAT);
        else if (*text)
            SendMessageA(hwnd, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(text));
        SetDateRange(hwnd, DTM_SETRANGE, options.range_dates);
        if (options.choose_none) {
            SendMessageA(hwnd, DTM_SETSYSTEMTIME, GDT_NONE, 0);
        } else if (!options.choose_date.empty()) {
            SYSTEMTIME time;
            if (ParseGuiDate(options.choose_date.c_str(), &time))
                SendMessageA(hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
        }
        if (control.text_color != CLR_DEFAULT)
            SendMessageA(hwnd, DTM_SETMCCOLOR, MCSC_TEXT, static_cast<LPARAM>(control.text_color));
        break;
    case GuiControlType::MonthCal: {
        if (style & MCS_MULTISELECT)
            SendMessageA(hwnd, MCM_SETMAXSELCOUNT, 366, 0);
        SetDateRange(hwnd, MCM_SETRANGE, options.range_dates);
        const std::string& chosen = *text ? std::string(text) : options.choose_date;
        SYSTEMTIME range[2];
        if (!chosen.empty() && ParseGuiDate(chosen.c_str(), &range[0])) {
            size_t dash = chosen.find('-');
            if (dash != std::string::npos && (style & MCS_MULTISELECT)) {
                if (!ParseGuiDate(chosen.c_str() + dash + 1, &range[1]))
                    range[1] = range[0];
                SendMessageA(hwnd, MCM_SETSELRANGE, 0, reinterpret_cast<LPARAM>(range));
            } else {
                SendMessageA(hwnd, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&range[0]));
            }
        }
        if (control.text_color != CLR_DEFAULT)
            SendMessageA(hwnd, MCM_SETCOLOR, MCSC_TEXT, static_cast<LPARAM>(control.text_color));
        if (options.width == PosUnset || options.height == PosUnset) {
            RECT minimum{};
            SendMessageA(hwnd, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&minimum));
            int minimum_width = minimum.right - minimum.left;
            if (!(style & MCS_NOTODAY)) {
                int today = static_cast<int>(SendMessageA(hwnd, MCM_GETMAXTODAYWIDTH, 0, 0));
                if (today > minimum_width)
                    minimum_width = today;
            }
            if (options.width == PosUnset)
                width = minimum_width;
            else if (options.width < 0)
                width = -options.width * (minimum_width + 6) - 6;
            if (options.height == PosUnset)
                height = minimum.bottom - minimum.top;
            SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    }
    case GuiControlType::Hotkey:
        if (*text)
            SetHotkeyText(hwnd, text);
        if (options.limit > 0)
            SendMessageA(hwnd, HKM_SETRULES, static_cast<WPARAM>(options.limit), MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
        break;
    case GuiControlType::UpDown: {
        bool attaches = (style & UDS_AUTOBUDDY) || explicit_buddy;
        GuiControlRec* buddy = attaches && index > 0 ? &window.controls[index - 1] : nullptr;
        if (explicit_buddy && buddy)
            SendMessageA(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy->hwnd), 0);
        int low = options.range_given ? options.range_min : 0, high = options.range_given ? options.range_max : 100;
        if (buddy && !options.range_given && buddy->type == GuiControlType::ListBox) {
            low = (style & UDS_HORZ) ? 0 : 32767;
            high = (style & UDS_HORZ) ? 32767 : 0;
        }
        if (buddy && window.last_width_computed) {
            // The buddy was as wide as its text: it grows by the arrows' width, which sit beside it.
            RECT updown_rect, buddy_rect;
            GetWindowRect(hwnd, &updown_rect);
            GetWindowRect(buddy->hwnd, &buddy_rect);
            MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&updown_rect), 2);
            MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&buddy_rect), 2);
            int updown_width = updown_rect.right - updown_rect.left;
            SetWindowPos(buddy->hwnd, nullptr, 0, 0, buddy_rect.right - buddy_rect.left + updown_width,
                         buddy_rect.bottom - buddy_rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (style & UDS_ALIGNRIGHT)
                SetWindowPos(hwnd, nullptr, updown_rect.left + updown_width, updown_rect.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SendMessageA(hwnd, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
        if (low < -32767 || high > 32767)
            control.attributes |= AttributeTypeSpecific;
        if (*text)
            SendMessageA(hwnd, UDM_SETPOS32, 0, static_cast<LPARAM>(TextToInteger(text)));
        break;
    }
    case GuiControlType::Slider: {
        int low = options.range_given ? options.range_min : 0, high = options.range_given ? options.range_max : 100;
        SendMessageA(hwnd, TBM_SETRANGEMIN, FALSE, low);
        SendMessageA(hwnd, TBM_SETRANGEMAX, FALSE, high);
        if (options.tick_interval < 0)
            SendMessageA(hwnd, TBM_CLEARTICS, TRUE, 0);
        else if (options.tick_interval > 0)
            SendMessageA(hwnd, TBM_SETTICFREQ, static_cast<WPARAM>(options.tick_interval), 0);
        if (options.line_size)
            SendMessageA(hwnd, TBM_SETLINESIZE, 0, options.line_size);
        if (options.page_size)
            SendMessageA(hwnd, TBM_SETPAGESIZE, 0, options.page_size);
        if (options.thickness)
            SendMessageA(hwnd, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(options.thickness), 0);
        if (options.tip_side >= 0)
            SendMessageA(hwnd, TBM_SETTIPSIDE, static_cast<WPARAM>(options.tip_side), 0);
        int position = static_cast<int>(TextToInteger(text));
        if (control.attributes & AttributeTypeSpecific)
            position = low + high - position;
        SendMessageA(hwnd, TBM_SETPOS, TRUE, position);
        for (int side = 0; side < 2; ++side) {
            const std::string& name = side == 0 ? options.buddy1 : options.buddy2;
            int buddy = name.empty() ? -1 : FindGuiControl(&window, name.c_str());
            if (buddy >= 0)
                SendMessageA(hwnd, TBM_SETBUDDY, side == 0 ? TRUE : FALSE,
                             reinterpret_cast<LPARAM>(window.controls[static_cast<size_t>(buddy)].hwnd));
        }
        break;
    }
    case GuiControlType::Progress: {
        int low = options.range_given ? options.range_min : 0, high = options.range_given ? options.range_max : 100;
        if (low >= 0 && high <= 65535)
            SendMessageA(hwnd, PBM_SETRANGE, 0, MAKELPARAM(low, high));
        else
            SendMessageA(hwnd, PBM_SETRANGE32, static_cast<WPARAM>(low), high);
        // The colours show only without the visual theme.
        if (control.text_color != CLR_DEFAULT || options.background_color != CLR_DEFAULT || (style & PBS_SMOOTH))
            StripVisualTheme(hwnd);
        if (control.text_color != CLR_DEFAULT)
            SendMessageA(hwnd, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(control.text_color));
        if (options.background_color != CLR_DEFAULT)
            SendMessageA(hwnd, PBM_SETBKCOLOR, 0, static_cast<LPARAM>(options.background_color));
        SendMessageA(hwnd, PBM_SETPOS, static_cast<WPARAM>(TextToInteger(text)), 0);
        break;
    }
    case GuiControlType::Tab:
        if (!(control.attributes & AttributeBackgroundDefault))
            SetWindowSubclass(hwnd, TabProc, 0, reinterpret_cast<DWORD_PTR>(&window));
        window.current_tab_control = static_cast<uint8_t>(window.tab_control_count);
        window.current_tab_page = 0;
        ++window.tab_control_count;
        break;
    case GuiControlType::StatusBar:
        window.status_bar = hwnd;
        if (options.background_color != CLR_DEFAULT)
            SendMessageA(hwnd, SB_SETBKCOLOR, 0, static_cast<LPARAM>(options.background_color));
        break;
    default: break;
    }

    // 17. After creation.
    bool themed_colours = (type == GuiControlType::GroupBox || type == GuiControlType::Checkbox ||
                           type == GuiControlType::Radio) && control.text_color != CLR_DEFAULT;
    if (!options.use_theme || themed_colours ||
        (type == GuiControlType::GroupBox && (control.attributes & AttributeBackgroundTrans)))
        StripVisualTheme(hwnd);
    window.controls.push_back(control);
    GuiControlRec& added = window.controls.back();
    // The list functions work on the ListView or TreeView added last (until Gui, ListView or
    // Gui, TreeView names another).
    if (type == GuiControlType::ListView) {
        window.current_list_view = static_cast<int>(window.controls.size() - 1);
        if (ListViewData* data = ListViewDataOf(added))
            data->no_header_sort = options.no_sort;
    } else if (type == GuiControlType::TreeView) {
        window.current_tree_view = static_cast<int>(window.controls.size() - 1);
    }
    window.last_width_computed = width_computed;
    if (!options.hwnd_variable.empty()) {
        Variable* variable = LookupOrCreateVariable(ScopeMode::Default, options.hwnd_variable.c_str());
        if (variable)
            (void)variable->Assign(HandleText(hwnd).c_str());
    }
    if (type == GuiControlType::Radio && options.checked == 1) {
        // Uncheck the rest of the group.
        size_t first = index;
        while (first > 0 && window.controls[first].type == GuiControlType::Radio &&
               !(GetWindowLongPtrA(window.controls[first].hwnd, GWL_STYLE) & WS_GROUP))
            --first;
        for (size_t i = first; i < index; ++i)
            if (window.controls[i].type == GuiControlType::Radio)
                SendMessageA(window.controls[i].hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    window.previous_was_radio = type == GuiControlType::Radio;
    if (options.hidden == 1) {
        added.attributes |= AttributeExplicitlyHidden;
        ShowWindow(hwnd, SW_HIDE);
    }
    if (options.disabled == 1) {
        added.attributes |= AttributeExplicitlyDisabled;
        EnableWindow(hwnd, FALSE);
    }
    if (options.redraw < 0)
        SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    if (type == GuiControlType::DropDownList || type == GuiControlType::ComboBox || type == GuiControlType::ListBox ||
        type == GuiControlType::ListView || type == GuiControlType::Tab) {
        AddListItems(window, added, text);
        if (options.choice >= 1)
            SelectListItem(added, options.choice - 1);
    }
    if (type == GuiControlType::Tab && options.height == PosUnset) {
        // The rows measure the pages' display area; the tab's own height holds it and its tabs.
        RECT rect{0, 0, width, height};
        SendMessageA(hwnd, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        SetWindowPos(hwnd, nullptr, 0, 0, width, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (type == GuiControlType::ListBox && (style & WS_HSCROLL)) {
        RECT rect;
        GetWindowRect(hwnd, &rect);
        int extent = options.hscroll_pixels >= 0 ? options.hscroll_pixels : 3 * (rect.right - rect.left);
        SendMessageA(hwnd, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    }
    if (added.tab_control_index != NoTabControl) {
        int tab = TabControlIndex(window, added.tab_control_index);
        if (tab >= 0) {
            GuiControlRec& tab_control = window.controls[static_cast<size_t>(tab)];
            if (type == GuiControlType::ListView)
                tab_control.attributes |= AttributeTypeSpecific;
            // Such a tab stays below its controls, so that they draw over it.
            if (tab_control.attributes & AttributeTypeSpecific)
                SetWindowPos(tab_control.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            bool on_current_page = added.tab_page_index == SendMessageA(tab_control.hwnd, TCM_GETCURSEL, 0, 0);
            if (IsWindowVisible(tab_control.hwnd) && on_current_page)
                InvalidateRect(hwnd, nullptr, TRUE);
            else if (!window.first_showing_pending && !on_current_page)
                ShowWindow(hwnd, SW_HIDE);  // its page shows it when chosen
        }
    }
    if (window.status_bar && type != GuiControlType::StatusBar)
        SetWindowPos(window.status_bar, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // 18. Placement state, from the control's size as the system made it.
    if (type == GuiControlType::StatusBar)
        return Ok;
    RECT rect;
    bool sized_by_system = type == GuiControlType::Picture || type == GuiControlType::DropDownList ||
                           type == GuiControlType::ComboBox || type == GuiControlType::ListBox ||
                           type == GuiControlType::ListView || type == GuiControlType::TreeView ||
                           type == GuiControlType::MonthCal || type == GuiControlType::UpDown ||
                           type == GuiControlType::Tab;
    if (!sized_by_system && width != PosUnset && height != PosUnset) {
        rect = RECT{x, y, x + width, y + height};  // as created
    } else {
        GetWindowRect(hwnd, &rect);
        MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&rect), 2);
    }
    if (type == GuiControlType::UpDown && ((style & UDS_AUTOBUDDY) || explicit_buddy) && index > 0) {
        RECT buddy;
        GetWindowRect(window.controls[index - 1].hwnd, &buddy);
        MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&buddy), 2);
        UnionRect(&rect, &rect, &buddy);
    }
    window.previous_x = rect.left;
    window.previous_y = rect.top;
    window.previous_width = rect.right - rect.left;
    window.previous_height = rect.bottom - rect.top;
    if (rect.right > window.max_right)
        window.max_right = rect.right;
    if (rect.bottom > window.max_bottom)
        window.max_bottom = rect.bottom;
    bool after_status_bar = index == 1 && window.controls[0].type == GuiControlType::StatusBar;
    if (options.start_new_section || index == 0 || after_status_bar) {
        window.section_x = rect.left;
        window.section_y = rect.top;
        window.section_max_right = rect.right;
        window.section_max_bottom = rect.bottom;
    } else {
        if (rect.right > window.section_max_right)
            window.section_max_right = rect.right;
        if (rect.bottom > window.section_max_bottom)
            window.section_max_bottom = rect.bottom;
    }
    return Ok;
}
