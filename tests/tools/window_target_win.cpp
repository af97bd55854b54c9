// Test program: windows for the window and control commands to act on, from another process.
//   window_target controls TITLE   a window with a menu bar, edits, a button, a check box, list
//                                  boxes, a combo box, a list view, a tab control, a status bar
//                                  and painted squares of known colours (see Paint)
//   window_target plain TITLE      a window without child windows
//   window_target hang TITLE       a window with an edit that stops answering messages 300 ms
//                                  after it appears
//   window_target refuse TITLE     a window that takes 1.5 s to refuse every WM_CLOSE
//   window_target many N PREFIX    N windows titled PREFIX1 to PREFIXN
// Events the window sees are shown in its "Events" static (id 20): "clicked N" for the
// button, "menu ID" for menu commands, "sel ID" and "dbl ID" for list and combo notifications.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

enum ControlId {
    IdEdit = 10,
    IdMultiEdit = 11,
    IdButton = 12,
    IdCheck = 13,
    IdList = 14,
    IdCombo = 15,
    IdListView = 16,
    IdTab = 17,
    IdStatus = 18,
    IdMultiList = 19,
    IdEvents = 20,
    IdMenuOpen = 101,
    IdMenuSave = 102,
    IdMenuFast = 201,
};

enum class Mode { Controls, Plain, Hang, Refuse, Many };
Mode g_mode = Mode::Controls;
HWND g_events = nullptr;
int g_clicks = 0;

void ShowEvent(const char* format, int value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    SetWindowTextA(g_events, text);
}

HWND Child(HWND parent, const char* class_name, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowExA(0, class_name, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

void AddListViewRow(HWND list_view, int row, const char* first, const char* second) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(first);
    SendMessageA(list_view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<char*>(second);
    SendMessageA(list_view, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

void CreateControls(HWND window) {
    Child(window, "Edit", "hello edit", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, IdEdit);
    Child(window, "Edit", "line one\r\nline two\r\nline three", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 10, 40,
          200, 70, IdMultiEdit);
    Child(window, "Button", "Press me", BS_PUSHBUTTON, 220, 10, 100, 24, IdButton);
    Child(window, "Button", "Check me", BS_AUTOCHECKBOX, 220, 40, 100, 24, IdCheck);
    HWND list = Child(window, "ListBox", "", WS_BORDER | LBS_NOTIFY, 10, 120, 120, 80, IdList);
    for (const char* item : {"alpha", "beta", "gamma"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    HWND combo = Child(window, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 140, 120, 120, 120, IdCombo);
    for (const char* item : {"red", "green", "blue"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    HWND multi = Child(window, "ListBox", "", WS_BORDER | LBS_NOTIFY | LBS_EXTENDEDSEL, 270, 120, 120, 80, IdMultiList);
    for (const char* item : {"one", "two", "three"})
        SendMessageA(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    HWND list_view = Child(window, WC_LISTVIEWA, "", WS_BORDER | LVS_REPORT, 10, 210, 250, 90, IdListView);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = const_cast<char*>("Name");
    SendMessageA(list_view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    column.pszText = const_cast<char*>("Size");
    SendMessageA(list_view, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
    AddListViewRow(list_view, 0, "apple", "3");
    AddListViewRow(list_view, 1, "banana", "12");
    AddListViewRow(list_view, 2, "cherry", "7");
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list_view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageA(list_view, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    HWND tab = Child(window, WC_TABCONTROLA, "", 0, 270, 210, 200, 60, IdTab);
    TCITEMA tab_item{};
    tab_item.mask = TCIF_TEXT;
    const char* tabs[] = {"One", "Two", "Three"};
    for (int index = 0; index < 3; ++index) {
        tab_item.pszText = const_cast<char*>(tabs[index]);
        SendMessageA(tab, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&tab_item));
    }
    g_events = Child(window, "Static", "Events", 0, 340, 10, 200, 24, IdEvents);
    HWND status = Child(window, STATUSCLASSNAMEA, "", 0, 0, 0, 0, 0, IdStatus);
    int parts[] = {150, -1};
    SendMessageA(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageA(status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("ready"));
    SendMessageA(status, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("part two"));
}

HMENU CreateMenuBar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, IdMenuOpen, "&Open");
    AppendMenuA(file, MF_STRING, IdMenuSave, "&Save");
    HMENU edit = CreatePopupMenu();
    HMENU mode = CreatePopupMenu();
    AppendMenuA(mode, MF_STRING, IdMenuFast, "&Fast");
    AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(mode), "&Mode");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    return bar;
}

// Squares of known colours in client coordinates, for the screen commands:
//   (400,300)-(440,340) pure red, (450,300)-(490,340) RGB 0x00C800, (500,300)-(540,340)
//   RGB 0x0A14C8, and at (400,350) a 32x32 pattern whose pixel (x, y) is RGB (8x, 8y, 0x80).
void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    struct Square {
        int x;
        COLORREF colour;
    } squares[] = {{400, RGB(255, 0, 0)}, {450, RGB(0, 200, 0)}, {500, RGB(10, 20, 200)}};
    for (const auto& square : squares) {
        HBRUSH brush = CreateSolidBrush(square.colour);
        RECT rect{square.x, 300, square.x + 40, 340};
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            SetPixel(dc, 400 + x, 350 + y, RGB(8 * x, 8 * y, 0x80));
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND: {
        int id = LOWORD(wparam), code = HIWORD(wparam);
        if (id == IdButton && code == BN_CLICKED)
            ShowEvent("clicked %d", ++g_clicks);
        else if (id >= IdMenuOpen && lparam == 0)
            ShowEvent("menu %d", id);
        else if ((id == IdList || id == IdCombo || id == IdMultiList) && code == 1)
            ShowEvent("sel %d", id);
        else if (id == IdList && code == 2)
            ShowEvent("dbl %d", id);
        return 0;
    }
    case WM_TIMER:
        KillTimer(window, wparam);
        Sleep(60000);  // stops answering
        return 0;
    case WM_PAINT:
        if (g_mode == Mode::Controls) {
            Paint(window);
            return 0;
        }
        break;
    case WM_SIZE:
        if (HWND status = GetDlgItem(window, IdStatus))
            SendMessageA(status, WM_SIZE, 0, 0);
        break;
    case WM_CLOSE:
        if (g_mode == Mode::Refuse) {
            Sleep(1500);
            return 0;
        }
        break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND CreateTopLevel(const char* title, HMENU menu, int x, int y) {
    // Shown by the caller once its controls exist, so a test that waits for the window may use
    // them at once; shown without activation, so tests running beside it keep their focus.
    return CreateWindowExA(0, "QlsTestTarget", title, WS_OVERLAPPEDWINDOW, x, y, 640, 480, nullptr, menu,
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc < 3)
        return 2;
    const char* mode = __argv[1];
    if (strcmp(mode, "plain") == 0)
        g_mode = Mode::Plain;
    else if (strcmp(mode, "hang") == 0)
        g_mode = Mode::Hang;
    else if (strcmp(mode, "refuse") == 0)
        g_mode = Mode::Refuse;
    else if (strcmp(mode, "many") == 0)
        g_mode = Mode::Many;
    else if (strcmp(mode, "controls") != 0)
        return 2;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = "QlsTestTarget";
    RegisterClassA(&window_class);

    if (g_mode == Mode::Many) {
        int count = atoi(__argv[2]);
        const char* prefix = __argc > 3 ? __argv[3] : "Target";
        for (int index = 1; index <= count; ++index) {
            char title[128];
            snprintf(title, sizeof title, "%s%d", prefix, index);
            ShowWindow(CreateTopLevel(title, nullptr, 10 + index % 50, 10 + index % 40), SW_SHOWNOACTIVATE);
        }
    } else {
        HWND window = CreateTopLevel(__argv[2], g_mode == Mode::Controls ? CreateMenuBar() : nullptr, 100, 100);
        if (g_mode == Mode::Controls)
            CreateControls(window);
        else if (g_mode == Mode::Hang || g_mode == Mode::Refuse)
            Child(window, "Edit", "frozen text", WS_BORDER, 10, 10, 200, 24, IdEdit);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        if (g_mode == Mode::Hang)
            SetTimer(window, 1, 300, nullptr);
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
