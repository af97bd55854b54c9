// Script windows: the registry and the counted records, the window class and procedure,
// creating and destroying windows, and the dispatch of the events the procedure posts.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/execution_engine.h"
#include "exec/error_reporting.h"
#include "host/main_window_win.h"
#include "host/message_loop_win.h"
#include "host/message_pump.h"
#include "host/message_monitor.h"
#include "exec/messages.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "host/tray_icon_win.h"
#include "launcher/resource_ids.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "ui/dialog_protocol_win.h"
#include "ui/gui_internal_win.h"
#include "ui/message_box.h"
#include "vars/builtin_variables.h"
#include "vars/variable.h"

namespace {

std::vector<GuiWindow*> g_windows;
bool g_class_registered = false;
// Set while a menu of a script window is open: events reaching the procedure then are dropped.
bool g_menu_is_showing = false;

LRESULT CALLBACK GuiWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

bool TryRegisterClass() {
    if (g_class_registered)
        return true;
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = GuiWindowProc;
    window_class.cbWndExtra = DLGWINDOWEXTRA;
    window_class.hInstance = g_instance;
    window_class.hIcon = static_cast<HICON>(
        LoadImageA(g_instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    window_class.hIconSm = static_cast<HICON>(LoadImageA(g_instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = GuiWindowClassName;
    if (!RegisterClassExA(&window_class)) {
        MessageBoxA(nullptr, MessageText(Message::RegisterClassFailed), g_script.file_name, MB_OK | MB_SETFOREGROUND);
        return false;
    }
    g_class_registered = true;
    return true;
}

// The control whose window is `child` or holds it (a ComboBox's edit field); -1 when none.
int ControlIndexOfChild(GuiWindow& window, HWND child) {
    for (HWND candidate = child; candidate && candidate != window.hwnd; candidate = GetParent(candidate)) {
        int id = GetDlgCtrlID(candidate) - ControlIdOffset;
        if (id >= 0 && static_cast<size_t>(id) < window.controls.size() && window.controls[id].hwnd == candidate)
            return id;
    }
    return -1;
}

int ControlIndexAt(GuiWindow& window, POINT screen_point) {
    POINT client = screen_point;
    ScreenToClient(window.hwnd, &client);
    HWND child = ChildWindowFromPointEx(window.hwnd, client, CWP_SKIPINVISIBLE);
    if (!child || child == window.hwnd)
        return -1;
    return ControlIndexOfChild(window, child);
}

void UpdateAcceptFiles(GuiWindow& window) {
    bool accept = window.labels[LabelDropFiles] && !window.pending_drop;
    window.ex_style = accept ? window.ex_style | WS_EX_ACCEPTFILES : window.ex_style & ~WS_EX_ACCEPTFILES;
    if (window.hwnd)
        DragAcceptFiles(window.hwnd, accept);
}

LRESULT HandleCtlColor(GuiWindow& window, UINT message, HDC dc, HWND child) {
    int index = ControlIndexOfChild(window, child);
    if (index < 0)
        return DefDlgProcA(window.hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    GuiControlRec& control = window.controls[index];
    if (control.type == GuiControlType::ComboBox || control.type == GuiControlType::DropDownList)
        return DefDlgProcA(window.hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    bool has_text_color = control.type != GuiControlType::Picture && control.text_color != CLR_DEFAULT;
    if (has_text_color)
        SetTextColor(dc, control.text_color);
    if ((control.attributes & AttributeBackgroundTrans) && control.type != GuiControlType::Checkbox &&
        control.type != GuiControlType::Radio && control.type != GuiControlType::ListBox &&
        control.type != GuiControlType::Edit && control.type != GuiControlType::Slider) {
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    if (!(control.attributes & AttributeBackgroundDefault)) {
        // A control on the page of a -Background Tab shows the tab's system colour.
        bool in_plain_tab = false;
        if (control.tab_control_index != NoTabControl) {
            int tab = TabControlIndex(window, control.tab_control_index);
            in_plain_tab = tab >= 0 && (window.controls[static_cast<size_t>(tab)].attributes & AttributeBackgroundDefault);
        }
        if (message == WM_CTLCOLORSTATIC && window.background_brush && !in_plain_tab) {
            SetBkColor(dc, window.background_color);
            return reinterpret_cast<LRESULT>(window.background_brush);
        }
        if (message != WM_CTLCOLORSTATIC && window.control_brush) {
            SetBkColor(dc, window.control_color);
            return reinterpret_cast<LRESULT>(window.control_brush);
        }
    }
    if (has_text_color) {
        int system_color = message == WM_CTLCOLORSTATIC ? COLOR_BTNFACE : COLOR_WINDOW;
        SetBkColor(dc, GetSysColor(system_color));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(system_color));
    }
    return DefDlgProcA(window.hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
}

void DrawOwnerDrawnTab(GuiWindow& window, DRAWITEMSTRUCT& item) {
    int index = static_cast<int>(item.CtlID) - ControlIdOffset;
    if (index < 0 || static_cast<size_t>(index) >= window.controls.size())
        return;
    GuiControlRec& control = window.controls[index];
    bool window_brush = window.background_brush && !(control.attributes & AttributeBackgroundDefault);
    FillRect(item.hDC, &item.rcItem, window_brush ? window.background_brush : GetSysColorBrush(COLOR_BTNFACE));
    char text[256] = "";
    TCITEMA tab = {};
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    tab.cchTextMax = sizeof text;
    SendMessageA(item.hwndItem, TCM_GETITEMA, item.itemID, reinterpret_cast<LPARAM>(&tab));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, control.text_color != CLR_DEFAULT ? control.text_color : GetSysColor(COLOR_BTNTEXT));
    RECT rect = item.rcItem;
    if (!(item.itemState & ODS_SELECTED))
        OffsetRect(&rect, 0, 3);
    DrawTextA(item.hDC, text, -1, &rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

// A GUI event message reached the procedure through another loop (a dialog's): post it again
// and let the script's loop launch it.
void RelaunchEvent(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (g_menu_is_showing || g_popup_menu_showing)
        return;
    PostMessageA(hwnd, message, wparam, lparam);
    PumpMessages(-1, PumpMode::ReturnAfterMessages);
}

LRESULT WindowMessage(GuiWindow& window, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        // Destroyed from elsewhere (its owner went): the record goes too, without a second
        // DestroyWindow.
        if (!window.destroying) {
            window.destroying = true;
            DestroyGuiWindow(window);
        }
        return 0;
    case WM_SIZE:
        if (window.status_bar)
            SendMessageA(window.status_bar, WM_SIZE, wparam, lparam);
        if (window.labels[LabelSize])
            PostGuiEvent(window, static_cast<uint32_t>(wparam), GuiEventSize, lparam);
        return 0;
    case WM_ERASEBKGND:
        if (window.background_brush) {
            RECT clip;
            GetClipBox(reinterpret_cast<HDC>(wparam), &clip);
            FillRect(reinterpret_cast<HDC>(wparam), &clip, window.background_brush);
            return 1;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        if (window.min_width >= 0)
            info->ptMinTrackSize.x = window.min_width;
        if (window.min_height >= 0)
            info->ptMinTrackSize.y = window.min_height;
        if (window.max_width >= 0)
            info->ptMaxTrackSize.x = window.max_width;
        if (window.max_height >= 0)
            info->ptMaxTrackSize.y = window.max_height;
        return 0;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        if (item->CtlType == ODT_TAB) {
            DrawOwnerDrawnTab(window, *item);
            return TRUE;
        }
        break;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        int index = ControlIndexOfChild(window, header->hwndFrom);
        if (index >= 0) {
            bool handled = false;
            LRESULT result = HandleControlNotify(window, index, *header, &handled);
            if (handled)
                return result;
        }
        break;
    }
    case WM_CONTEXTMENU: {
        if (!window.labels[LabelContextMenu])
            break;
        HWND from = reinterpret_cast<HWND>(wparam);
        bool keyboard = lparam == -1;
        int index = -1;
        if (from == hwnd) {
            POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
            if (!keyboard)
                index = ControlIndexAt(window, point);
        } else {
            index = ControlIndexOfChild(window, from);
        }
        PostGuiEvent(window, index < 0 ? NoControlIndex : static_cast<uint32_t>(index), GuiEventContextMenu,
                     keyboard ? 1 : 0);
        return 0;
    }
    case WM_COMMAND: {
        UINT id = LOWORD(wparam);
        if (id == IDCANCEL && lparam == 0) {
            if (window.labels[LabelEscape])
                PostGuiEvent(window, NoControlIndex, GuiEventEscape, 0);
            return 0;
        }
        if (id > 11002 && lparam == 0) {
            // A menu-bar item: its thread learns which window's bar it came from.
            PostMessageA(hwnd, MenuItemMessage, wparam, 0);
            return 0;
        }
        int index = static_cast<int>(id) - ControlIdOffset;
        if (index >= 0 && static_cast<size_t>(index) < window.controls.size() &&
            window.controls[index].hwnd == reinterpret_cast<HWND>(lparam)) {
            HandleControlCommand(window, index, HIWORD(wparam));
            return 0;
        }
        break;
    }
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) != SC_CLOSE)
            break;
        [[fallthrough]];
    case WM_CLOSE:
        if (window.labels[LabelClose])
            PostGuiEvent(window, NoControlIndex, GuiEventClose, 0);
        else
            ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        int index = ControlIndexOfChild(window, reinterpret_cast<HWND>(lparam));
        if (index >= 0)
            HandleControlScroll(window, index, LOWORD(wparam));
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        return HandleCtlColor(window, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_ENTERMENULOOP:
        // No thread starts while the window's menu is open.
        g_popup_menu_showing = true;
        g_menu_is_showing = true;
        break;
    case WM_EXITMENULOOP:
        g_popup_menu_showing = false;
        g_menu_is_showing = false;
        break;
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wparam);
        if (!window.labels[LabelDropFiles] || window.pending_drop) {
            DragFinish(drop);
            return 0;
        }
        window.pending_drop = drop;
        POINT point;
        DragQueryPoint(drop, &point);
        ClientToScreen(hwnd, &point);
        int index = ControlIndexAt(window, point);
        PostGuiEvent(window, index < 0 ? NoControlIndex : static_cast<uint32_t>(index), GuiEventDropFiles, 0);
        return 0;
    }
    case GuiActionMessage:
    case MenuItemMessage:
        RelaunchEvent(hwnd, message, wparam, lparam);
        return 0;
    default: break;
    }
    return DefDlgProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK GuiWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT answer;
    if (OfferMessageToMonitor(hwnd, message, wparam, lparam, &answer))
        return answer;
    GuiWindow* window = FindGuiWindow(hwnd);
    if (!window)
        return DefDlgProcA(hwnd, message, wparam, lparam);
    // Nothing may unwind through the system's code: a failure here (memory) only leaves the
    // message to the default handling.
    try {
        return WindowMessage(*window, hwnd, message, wparam, lparam);
    } catch (...) {
        return DefDlgProcA(hwnd, message, wparam, lparam);
    }
}

// --- Event dispatch ---

struct GuiEventLaunch {
    GuiWindow* window;
    uint32_t control_index;
    uint32_t code;      // what A_GuiEvent shows
    uint32_t information;
    POINT point;        // relative to the window's upper-left corner, or unspecified
    const char* error_level;
};

void ApplyGuiEvent(ThreadSettings& thread, const void* data) {
    const auto& event = *static_cast<const GuiEventLaunch*>(data);
    thread.last_found_window = event.window->hwnd;
    AddGuiReference(event.window);
    thread.default_gui_window = event.window;
    AddGuiReference(event.window);
    thread.gui_window = event.window;
    thread.gui_control_index = event.control_index;
    thread.gui_event = event.code;
    thread.expression.event_info = event.information;
    thread.gui_point_x = event.point.x;
    thread.gui_point_y = event.point.y;
    if (g_error_level)
        (void)g_error_level->Assign(event.error_level);
}

POINT RelativeToWindow(HWND hwnd, POINT screen) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return POINT{screen.x - rect.left, screen.y - rect.top};
}

// The point a keyboard-invoked context menu refers to: the focused item of list-like
// controls or the control itself, at its left edge and vertical middle + 2.
POINT KeyboardContextPoint(GuiWindow& window, uint32_t control_index) {
    POINT point{0, 0};
    if (control_index >= window.controls.size())
        return point;
    GuiControlRec& control = window.controls[control_index];
    RECT rect{};
    bool have_item = false;
    switch (control.type) {
    case GuiControlType::ListBox: {
        LRESULT caret = SendMessageA(control.hwnd, LB_GETCARETINDEX, 0, 0);
        have_item = caret >= 0 && SendMessageA(control.hwnd, LB_GETITEMRECT, caret, reinterpret_cast<LPARAM>(&rect)) != LB_ERR;
        break;
    }
    case GuiControlType::ListView: {
        LRESULT focused = SendMessageA(control.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
        rect.left = LVIR_BOUNDS;
        have_item = focused >= 0 && SendMessageA(control.hwnd, LVM_GETITEMRECT, focused, reinterpret_cast<LPARAM>(&rect));
        break;
    }
    case GuiControlType::TreeView: {
        auto selected = reinterpret_cast<HTREEITEM>(SendMessageA(control.hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (selected) {
            memcpy(&rect, &selected, sizeof selected);
            have_item = SendMessageA(control.hwnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)) != 0;
        }
        break;
    }
    case GuiControlType::Slider:
        have_item = SendMessageA(control.hwnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rect)) || true;
        break;
    default: break;
    }
    if (!have_item)
        GetClientRect(control.hwnd, &rect);
    point = POINT{rect.left, rect.top + (rect.bottom - rect.top) / 2 + 2};
    ClientToScreen(control.hwnd, &point);
    return point;
}

uint32_t ContextMenuInformation(GuiWindow& window, uint32_t control_index, bool keyboard) {
    if (control_index >= window.controls.size())
        return 0;
    GuiControlRec& control = window.controls[control_index];
    switch (control.type) {
    case GuiControlType::ListBox: return static_cast<uint32_t>(SendMessageA(control.hwnd, LB_GETCARETINDEX, 0, 0) + 1);
    case GuiControlType::ListView:
        return static_cast<uint32_t>(SendMessageA(control.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) + 1);
    case GuiControlType::TreeView: {
        if (keyboard)
            return static_cast<uint32_t>(SendMessageA(control.hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
        TVHITTESTINFO hit = {};
        GetCursorPos(&hit.pt);
        ScreenToClient(control.hwnd, &hit.pt);
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
            reinterpret_cast<HTREEITEM>(SendMessageA(control.hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))));
    }
    default: return 0;
    }
}

bool HandleGuiActionMessage(uint32_t, uintptr_t wparam, intptr_t lparam, void* hwnd) {
    GuiWindow* window = FindGuiWindow(static_cast<HWND>(hwnd));
    if (!window)
        return false;
    uint32_t code = static_cast<uint32_t>(wparam & 0xFFFF);
    uint32_t control_index = static_cast<uint32_t>(wparam >> 16);
    uint32_t information = static_cast<uint32_t>(lparam);
    GuiEventLaunch launch{window, control_index, code, information, {GuiPointUnspecified, GuiPointUnspecified}, ""};
    Label* label = nullptr;
    bool* window_flag = nullptr;
    char count_text[16];
    DWORD message_pos = GetMessagePos();
    POINT message_point{static_cast<short>(LOWORD(message_pos)), static_cast<short>(HIWORD(message_pos))};

    switch (code) {
    case GuiEventDropFiles: {
        label = window->labels[LabelDropFiles];
        UINT count = window->pending_drop ? DragQueryFileA(window->pending_drop, 0xFFFFFFFF, nullptr, 0) : 0;
        if (!label || count == 0) {
            if (window->pending_drop)
                DragFinish(window->pending_drop);
            window->pending_drop = nullptr;
            UpdateAcceptFiles(*window);
            return false;
        }
        launch.information = count;
        snprintf(count_text, sizeof count_text, "%u", count);
        launch.error_level = count_text;
        launch.point = RelativeToWindow(window->hwnd, message_point);
        break;
    }
    case GuiEventClose:
    case GuiEventEscape:
    case GuiEventSize: {
        int which = code == GuiEventClose ? LabelClose : code == GuiEventEscape ? LabelEscape : LabelSize;
        label = window->labels[which];
        window_flag = &window->label_running[which];
        if (!label || *window_flag)
            return false;
        launch.code = GuiEventNormal;
        if (code == GuiEventSize) {
            // A_EventInfo and ErrorLevel get the size type; A_GuiWidth and A_GuiHeight the size.
            launch.information = control_index;
            snprintf(count_text, sizeof count_text, "%u", control_index);
            launch.error_level = count_text;
            launch.control_index = NoControlIndex;
            window->size_information = static_cast<uint32_t>(lparam);
        }
        break;
    }
    case GuiEventContextMenu: {
        label = window->labels[LabelContextMenu];
        if (!label)
            return false;
        bool keyboard = information == 1;
        launch.code = keyboard ? GuiEventNormal : GuiEventRightClick;
        POINT point = keyboard && control_index < window->controls.size()
                          ? KeyboardContextPoint(*window, control_index)
                          : message_point;
        launch.point = RelativeToWindow(window->hwnd, point);
        launch.information = ContextMenuInformation(*window, control_index, keyboard);
        break;
    }
    default: {
        if (control_index >= window->controls.size())
            return false;
        GuiControlRec& control = window->controls[control_index];
        if (!control.jump_to_label) {
            if (control.attributes & AttributeGCancel)
                ShowWindow(window->hwnd, SW_HIDE);
            return false;
        }
        if (control.attributes & AttributeLabelRunning)
            return false;
        label = control.jump_to_label;
        if (control.type == GuiControlType::StatusBar)
            launch.point = RelativeToWindow(window->hwnd, message_point);
        break;
    }
    }

    LaunchRequest request;
    request.first_line = label->target_line;
    request.priority = 0;
    if (CheckLaunchGates(request) != LaunchVerdict::Launch)
        return false;
    AddGuiReference(window);  // so the marks can be cleared safely after the label
    HWND hwnd_before = window->hwnd;
    if (window_flag)
        *window_flag = true;
    bool control_event = code < GuiEventDropFiles || code > GuiEventContextMenu;
    if (control_event)
        window->controls[control_index].attributes |= AttributeLabelRunning;
    if (code == GuiEventDropFiles && window->hwnd) {
        window->ex_style &= ~WS_EX_ACCEPTFILES;
        DragAcceptFiles(window->hwnd, FALSE);
    }
    LaunchEventThread(*label, request, ApplyGuiEvent, &launch);

    bool still_exists = window->hwnd && window->hwnd == hwnd_before;
    if (still_exists) {
        if (window_flag)
            *window_flag = false;
        if (control_event && control_index < window->controls.size())
            window->controls[control_index].attributes &= ~AttributeLabelRunning;
        if (code == GuiEventDropFiles) {
            if (window->pending_drop)
                DragFinish(window->pending_drop);
            window->pending_drop = nullptr;
            UpdateAcceptFiles(*window);
        }
    }
    ReleaseGuiReference(window);
    return true;
}

// --- Sources of the built-in variables ---

std::string CurrentGuiName() {
    GuiWindow* window = g_thread->gui_window;
    return window ? GuiDisplayName(*window) : std::string();
}

std::string CurrentGuiControl() {
    GuiWindow* window = g_thread->gui_window;
    uint32_t index = g_thread->gui_control_index;
    if (!window || index >= window->controls.size())
        return std::string();
    const GuiControlRec& control = window->controls[index];
    if (control.output_var)
        return control.output_var->name;
    std::string text = ControlWindowText(control);
    if (text.size() > 63)
        text.resize(63);
    return text;
}

uint32_t CurrentGuiSize() {
    GuiWindow* window = g_thread->gui_window;
    return window ? window->size_information : 0;
}

std::string CurrentDroppedFiles() {
    GuiWindow* window = g_thread->gui_window;
    if (!window || !window->pending_drop)
        return std::string();
    std::string files;
    UINT count = DragQueryFileA(window->pending_drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[MAX_PATH];
        if (!DragQueryFileA(window->pending_drop, i, path, sizeof path))
            continue;
        if (!files.empty())
            files += '\n';
        files += path;
    }
    return files;
}

HWND HandleOfWindow(const GuiWindow* window) { return window ? window->hwnd : nullptr; }

// A message monitor's thread for a message to a script window or one of its controls.
void ResolveMonitoredWindow(ThreadSettings& thread, void* hwnd) {
    GuiWindow* window = FindGuiWindowOfChild(static_cast<HWND>(hwnd));
    if (!window)
        return;
    thread.last_found_window = window->hwnd;
    AddGuiReference(window);
    ReleaseGuiReference(thread.gui_window);
    thread.gui_window = window;
    int index = hwnd == window->hwnd ? -1 : ControlIndexOfChild(*window, static_cast<HWND>(hwnd));
    thread.gui_control_index = index < 0 ? NoControlIndex : static_cast<uint32_t>(index);
}

// The message loop's turn for script windows: their keyboard navigation and Escape.
bool TranslateGuiMessage(void* data) {
    MSG& message = *static_cast<MSG*>(data);
    if (message.message == GuiActionMessage || message.message == MenuItemMessage || g_windows.empty())
        return false;
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) {
        // Only keyboard navigation is the dialog manager's; other messages go the usual way.
        return false;
    }
    HWND target = message.hwnd;
    for (GuiWindow* window : g_windows) {
        if (!window->hwnd || (target != window->hwnd && !IsChild(window->hwnd, target)))
            continue;
        if (window->accelerators && TranslateAcceleratorA(window->hwnd, window->accelerators, &message))
            return true;
        if (message.message == WM_KEYDOWN && message.wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
            int index = ControlIndexOfChild(*window, target);
            // Ctrl+A selects all of an Edit's text unless -WantCtrlA left the key to it.
            if (index >= 0 && window->controls[index].type == GuiControlType::Edit &&
                !(window->controls[index].attributes & AttributeAltSubmit)) {
                SendMessageA(target, EM_SETSEL, 0, -1);
                return true;
            }
        }
        if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE)) {
            // A tree view's label being edited: Enter keeps the new label, Escape drops it,
            // instead of the dialog manager taking the keys.
            int index = ControlIndexOfChild(*window, target);
            if (index >= 0 && window->controls[index].type == GuiControlType::TreeView &&
                target != window->controls[index].hwnd) {
                SendMessageA(window->controls[index].hwnd, TVM_ENDEDITLABELNOW, message.wParam == VK_ESCAPE, 0);
                return true;
            }
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
            int index = ControlIndexOfChild(*window, target);
            if (index >= 0 && window->controls[index].type == GuiControlType::Edit &&
                (window->controls[index].attributes & AttributeTypeSpecific))
                return false;  // WantTab: the Edit takes the Tab key
        }
        g_thread->in_dispatch = true;
        g_thread->dispatch_message = message.message;
        bool consumed = IsDialogMessageA(window->hwnd, &message) != 0;
        g_thread->in_dispatch = false;
        return consumed;
    }
    return false;
}

}  // namespace

void ReleaseThreadGuiReferences(ThreadSettings& thread) {
    ReleaseGuiReference(thread.gui_window);
    ReleaseGuiReference(thread.default_gui_window);
    ReleaseGuiReference(thread.dialog_owner);
    thread.gui_window = thread.default_gui_window = thread.dialog_owner = nullptr;
}

// --- The registry ---

const std::vector<GuiWindow*>& GuiWindows() { return g_windows; }

GuiWindow* FindGuiWindow(const std::string& name) {
    for (GuiWindow* window : g_windows)
        if (AsciiEqualIgnoringCase(window->name.c_str(), name.c_str()))
            return window;
    return nullptr;
}

GuiWindow* FindGuiWindow(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    for (GuiWindow* window : g_windows)
        if (window->hwnd == hwnd)
            return window;
    return nullptr;
}

GuiWindow* FindGuiWindowOfChild(HWND child) {
    for (HWND candidate = child; candidate; candidate = GetParent(candidate))
        if (GuiWindow* window = FindGuiWindow(candidate))
            return window;
    return nullptr;
}

void AddGuiReference(GuiWindow* window) {
    if (window)
        ++window->reference_count;
}

void ReleaseGuiReference(GuiWindow* window) {
    if (window && --window->reference_count == 0)
        delete window;
}

GuiWindow* ThreadDefaultGuiWindow() {
    GuiWindow* held = g_thread->default_gui_window;
    if (!held || held->hwnd)
        return held;
    if (held->in_registry)
        return held;  // the record exists; its window is being created
    GuiWindow* live = held->name.empty() ? nullptr : FindGuiWindow(held->name);
    if (live) {
        AddGuiReference(live);
        ReleaseGuiReference(held);
        g_thread->default_gui_window = live;
        return live;
    }
    if (held->name.empty()) {
        ReleaseGuiReference(held);
        g_thread->default_gui_window = nullptr;
        return nullptr;
    }
    return held;  // a placeholder holding only the name
}

GuiControlRec* CurrentListView(GuiWindow* window) {
    if (!window || window->current_list_view < 0 ||
        static_cast<size_t>(window->current_list_view) >= window->controls.size())
        return nullptr;
    return &window->controls[window->current_list_view];
}

GuiControlRec* CurrentTreeView(GuiWindow* window) {
    if (!window || window->current_tree_view < 0 ||
        static_cast<size_t>(window->current_tree_view) >= window->controls.size())
        return nullptr;
    return &window->controls[window->current_tree_view];
}

bool IsHandleName(const char* text, uintptr_t* handle) {
    size_t length = strlen(text);
    if (length == 0)
        return false;
    uint64_t value = 0;
    const char* p = text;
    bool hex = length > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex) {
        for (p += 2; *p; ++p) {
            char c = AsciiLower(*p);
            if (c >= '0' && c <= '9')
                value = value * 16 + static_cast<uint64_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value * 16 + static_cast<uint64_t>(c - 'a' + 10);
            else
                return false;
        }
    } else {
        for (; *p; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            value = value * 10 + static_cast<uint64_t>(*p - '0');
        }
        if (length <= 2 && value >= 1 && value <= 99)
            return false;
    }
    *handle = static_cast<uintptr_t>(value);
    return true;
}

GuiTarget ResolveGuiTarget(const char* parameter) {
    GuiTarget target;
    target.rest = parameter;
    const char* colon = strchr(parameter, ':');
    std::string name;
    bool named = false;
    if (colon) {
        size_t length = static_cast<size_t>(colon - parameter);
        target.rest = colon + 1;
        if (length >= 1 && length <= 253) {
            name.assign(parameter, length);
            named = true;
            target.named = true;
        }
    }
    if (!named) {
        GuiWindow* held = ThreadDefaultGuiWindow();
        if (held && held->in_registry) {
            target.window = held;
            target.name = held->name;
            return target;
        }
        target.name = held ? held->name : "1";
        target.window = FindGuiWindow(target.name);
        return target;
    }
    uintptr_t handle;
    if (IsHandleName(name.c_str(), &handle)) {
        target.window = FindGuiWindow(reinterpret_cast<HWND>(handle));
        target.name_acceptable = target.window != nullptr;
        if (target.window)
            target.name = target.window->name;
        return target;
    }
    target.name = name;
    target.window = FindGuiWindow(name);
    if (!target.window)
        target.name_acceptable = IsValidName(name.c_str(), ErrorTime::RunTime, NameReport::Silent);
    return target;
}

std::string GuiDisplayName(const GuiWindow& window) {
    return window.name.empty() ? HandleText(window.hwnd) : window.name;
}

std::string HandleText(const void* handle) {
    char text[24];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

GuiWindow* AddGuiWindowRecord(const std::string& name) {
    auto* window = new GuiWindow;
    window->name = name;
    window->controls.reserve(1000);
    window->in_registry = true;
    g_windows.push_back(window);
    return window;
}

void ResolveWindowLabels(GuiWindow& window) {
    std::string prefix = window.label_prefix_given ? window.label_prefix
                         : window.name == "1"      ? std::string("Gui")
                                                   : window.name + "Gui";
    static const char* const Suffixes[WindowLabelCount] = {"Close", "Escape", "Size", "DropFiles", "ContextMenu"};
    for (int i = 0; i < WindowLabelCount; ++i)
        window.labels[i] = g_script.LookupLabel((prefix + Suffixes[i]).c_str());
    window.labels_resolved = true;
    UpdateAcceptFiles(window);
}

ResultCode CreateGuiWindow(GuiWindow& window, Line* line) {
    if (!TryRegisterClass()) {
        DestroyGuiWindow(window);
        return Fail;
    }
    if (!window.labels_resolved)
        ResolveWindowLabels(window);
    window.hwnd = CreateWindowExA(window.ex_style, GuiWindowClassName, g_script.file_name, window.style, 0, 0, 0, 0,
                                  window.owner, nullptr, g_instance, nullptr);
    if (!window.hwnd) {
        DestroyGuiWindow(window);
        return ReportError(line, Message::CouldNotCreateWindow, Severity::RunTimeError);
    }
    HICON large = g_custom_tray.large_icon, small = g_custom_tray.small_icon;
    if (!large || !small)
        large = small = LoadIconA(g_instance, MAKEINTRESOURCEA(IDI_MAIN));
    SendMessageA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    SendMessageA(window.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    return Ok;
}

void DestroyGuiWindow(GuiWindow& window) {
    if (!window.in_registry)
        return;
    if (window.hwnd) {
        // Owned script windows go first, newest first.
        for (size_t i = g_windows.size(); i-- > 0;) {
            if (i < g_windows.size() && g_windows[i] != &window && g_windows[i]->owner == window.hwnd &&
                g_windows[i]->hwnd)
                DestroyGuiWindow(*g_windows[i]);
        }
        if (IsWindow(window.hwnd)) {
            ShowWindow(window.hwnd, SW_HIDE);
            SetMenu(window.hwnd, nullptr);
            if (!window.destroying) {
                window.destroying = true;
                DestroyWindow(window.hwnd);
            }
        }
    }
    for (size_t i = 0; i < g_windows.size(); ++i)
        if (g_windows[i] == &window) {
            g_windows.erase(g_windows.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    window.in_registry = false;
    if (window.background_brush)
        DeleteObject(window.background_brush);
    if (window.control_brush)
        DeleteObject(window.control_brush);
    window.background_brush = window.control_brush = nullptr;
    if (window.pending_drop)
        DragFinish(window.pending_drop);
    window.pending_drop = nullptr;
    for (GuiControlRec& control : window.controls) {
        if (control.type == GuiControlType::Picture && control.image) {
            if (control.attributes & AttributeTypeSpecific)
                DestroyIcon(static_cast<HICON>(control.image));
            else
                DeleteObject(control.image);
        }
    }
    if (window.accelerators)
        DestroyAcceleratorTable(window.accelerators);
    window.accelerators = nullptr;
    window.controls.clear();
    window.controls.shrink_to_fit();
    window.hwnd = nullptr;
    window.status_bar = nullptr;
    ReleaseGuiReference(&window);
}

void PostGuiEvent(GuiWindow& window, uint32_t control_index, uint32_t code, LPARAM information) {
    PostMessageA(window.hwnd, GuiActionMessage, (static_cast<WPARAM>(control_index) << 16) | (code & 0xFFFF),
                 information);
}

void AddGuiVariableSources(BuiltInVariableSources& sources) {
    sources.gui_name = CurrentGuiName;
    sources.gui_control = CurrentGuiControl;
    sources.dropped_files = CurrentDroppedFiles;
    sources.gui_size = CurrentGuiSize;
}

void RegisterGuiWindowServices() {
    SetEventMessageHandler(EventMessage::GuiAction, HandleGuiActionMessage);
    g_gui_window_handle = HandleOfWindow;
    g_message_loop_hooks.translate_gui_message = TranslateGuiMessage;
    SetMonitorWindowResolver(ResolveMonitoredWindow);
}
