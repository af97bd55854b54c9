// The main window's class, creation and window procedure.
#include "host/main_window_win.h"

#include "host/host_services.h"
#include "launcher/resource_ids.h"
#include "host/lifecycle.h"
#include "loader/script_model.h"
#include "platform/dialog_owner_win.h"

HINSTANCE g_instance = nullptr;
HWND g_main_window = nullptr;

namespace {

constexpr char MainWindowClass[] = "Quillstone";

// Set just before the program destroys its own main window, so that WM_DESTROY can tell that
// from a destruction it did not ask for (which is itself a reason to exit).
bool g_destroying_by_program = false;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMNOTIFY:
        // A newer copy of this script uses this as a private message whose number is wParam.
        if (wparam == NotifyExitForReload) {
            ExitApp(ExitReload);
            return 0;
        }
        if (wparam == NotifyExitReplaced) {
            ExitApp(ExitSingleInstance);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (window == g_main_window) {
            ExitApp(ExitWmClose);
            return 0;
        }
        break;
    case WM_ENDSESSION:
        if (wparam) {
            // The top bit of lParam (ENDSESSION_LOGOFF) tells a logoff from a shutdown.
            ExitApp((lparam & 0x80000000) ? ExitLogoff : ExitShutdown);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (window == g_main_window) {
            g_main_window = nullptr;
            platform::SetDialogOwnerWindow(nullptr);
            if (!g_destroying_by_program)
                ExitApp(ExitDestroy, "");  // OnExit may run, but the window is gone: end regardless
            PostQuitMessage(0);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

bool TryCreateMainWindow() {
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = MainWindowProc;
    window_class.hInstance = g_instance;
    window_class.hIcon = LoadIconA(g_instance, MAKEINTRESOURCEA(IDI_MAIN));
    window_class.hIconSm = static_cast<HICON>(LoadImageA(g_instance, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXSMICON),
                                                          GetSystemMetrics(SM_CYSMICON), 0));
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = MainWindowClass;
    window_class.lpszMenuName = MAKEINTRESOURCEA(IDR_MAIN_MENU);
    if (!RegisterClassExA(&window_class))
        return false;

    g_main_window = CreateWindowExA(0, MainWindowClass, g_script.main_window_title, WS_OVERLAPPEDWINDOW,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                    nullptr, g_instance, nullptr);
    if (!g_main_window)
        return false;
    platform::SetDialogOwnerWindow(g_main_window);
    return true;
}

void DestroyMainWindowByProgram() {
    if (!g_main_window)
        return;
    g_destroying_by_program = true;
    DestroyWindow(g_main_window);
}
