// Test helper: looks for top-level windows by class and title from outside the program under
// test, so the lifecycle tests can see a hidden main window come and go.
//   window_probe count CLASS TITLE            prints how many such windows exist
//   window_probe wait CLASS TITLE MS          exit 0 once one exists, 1 after MS milliseconds
//   window_probe wait-gone CLASS TITLE MS     exit 0 once none exists, 1 after MS milliseconds
//   window_probe close CLASS TITLE            posts WM_CLOSE to each; exit 1 when there is none
//   window_probe post CLASS TITLE MSG WPARAM LPARAM
//                                             posts the message (numbers decimal or 0x; a MSG
//                                             that is not a number is a registered message's name)
//   window_probe send CLASS TITLE MSG WPARAM LPARAM
//                                             sends it to the first such window and prints the
//                                             answer (a signed number); exit 1 on a time-out
//   window_probe visible CLASS TITLE          prints 1 when the first such window is visible, else 0
//   window_probe tray CLASS TITLE             prints "present" when the first such window has
//                                             its tray icon (id 1028) in the notification area
//   window_probe handle CLASS TITLE           prints the first such window's handle
//   window_probe tray-delete CLASS TITLE      removes the first such window's tray icon, as a
//                                             restarting shell loses it
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Search {
    const char* class_name;
    const char* title;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM context) {
    Search* search = reinterpret_cast<Search*>(context);
    char class_name[256], title[1024];
    GetClassNameA(window, class_name, sizeof class_name);
    GetWindowTextA(window, title, sizeof title);
    if (strcmp(class_name, search->class_name) == 0 && strcmp(title, search->title) == 0)
        search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> FindAll(const char* class_name, const char* title) {
    Search search{class_name, title, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int WaitFor(const char* class_name, const char* title, DWORD timeout_ms, bool want_present) {
    DWORD start = GetTickCount();
    for (;;) {
        if (FindAll(class_name, title).empty() != want_present)
            return 0;
        if (GetTickCount() - start >= timeout_ms)
            return 1;
        Sleep(20);
    }
}

// The shell keeps no list a program may read, but it refuses to modify an icon it does not
// have: a modification that changes nothing tells whether (window, id) is there.
bool HasTrayIcon(HWND window) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1028;
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

bool DeleteTrayIcon(HWND window) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1028;
    return Shell_NotifyIconA(NIM_DELETE, &data) != FALSE;
}

unsigned long long Number(const char* text) { return strtoull(text, nullptr, 0); }

UINT MessageNumber(const char* text) {
    char* end;
    unsigned long number = strtoul(text, &end, 0);
    return *text && !*end ? static_cast<UINT>(number) : RegisterWindowMessageA(text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && strcmp(argv[1], "count") == 0) {
        printf("%u\n", static_cast<unsigned>(FindAll(argv[2], argv[3]).size()));
        return 0;
    }
    if (argc >= 5 && strcmp(argv[1], "wait") == 0)
        return WaitFor(argv[2], argv[3], strtoul(argv[4], nullptr, 10), true);
    if (argc >= 5 && strcmp(argv[1], "wait-gone") == 0)
        return WaitFor(argv[2], argv[3], strtoul(argv[4], nullptr, 10), false);
    if (argc >= 4 && strcmp(argv[1], "close") == 0) {
        std::vector<HWND> windows = FindAll(argv[2], argv[3]);
        for (HWND window : windows)
            PostMessageA(window, WM_CLOSE, 0, 0);
        return windows.empty() ? 1 : 0;
    }
    if (argc >= 7 && strcmp(argv[1], "post") == 0) {
        std::vector<HWND> windows = FindAll(argv[2], argv[3]);
        for (HWND window : windows)
            PostMessageA(window, MessageNumber(argv[4]), static_cast<WPARAM>(Number(argv[5])),
                         static_cast<LPARAM>(Number(argv[6])));
        return windows.empty() ? 1 : 0;
    }
    if (argc >= 7 && strcmp(argv[1], "send") == 0) {
        std::vector<HWND> windows = FindAll(argv[2], argv[3]);
        DWORD_PTR answer = 0;
        if (windows.empty() || !SendMessageTimeoutA(windows[0], MessageNumber(argv[4]), static_cast<WPARAM>(Number(argv[5])),
                                                    static_cast<LPARAM>(Number(argv[6])), SMTO_ABORTIFHUNG, 10000,
                                                    &answer))
            return 1;
        printf("%lld\n", static_cast<long long>(static_cast<LONG_PTR>(answer)));
        return 0;
    }
    if (argc >= 4 && (strcmp(argv[1], "visible") == 0 || strcmp(argv[1], "tray") == 0 ||
                      strcmp(argv[1], "handle") == 0 || strcmp(argv[1], "tray-delete") == 0)) {
        std::vector<HWND> windows = FindAll(argv[2], argv[3]);
        if (windows.empty())
            return 1;
        if (strcmp(argv[1], "visible") == 0)
            printf("%d\n", IsWindowVisible(windows[0]) ? 1 : 0);
        else if (strcmp(argv[1], "tray") == 0)
            printf("%s\n", HasTrayIcon(windows[0]) ? "present" : "absent");
        else if (strcmp(argv[1], "tray-delete") == 0)
            return DeleteTrayIcon(windows[0]) ? 0 : 1;
        else
            printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(windows[0])));
        return 0;
    }
    fprintf(stderr, "usage: window_probe count|wait|wait-gone|close|post|send|visible|tray|tray-delete|handle CLASS TITLE [...]\n");
    return 2;
}
