// Test helper: looks for top-level windows by class and title from outside the program under
// test, so the lifecycle tests can see a hidden main window come and go.
//   window_probe count CLASS TITLE            prints how many such windows exist
//   window_probe wait CLASS TITLE MS          exit 0 once one exists, 1 after MS milliseconds
//   window_probe wait-gone CLASS TITLE MS     exit 0 once none exists, 1 after MS milliseconds
//   window_probe close CLASS TITLE            posts WM_CLOSE to each; exit 1 when there is none
#include <windows.h>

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
    fprintf(stderr, "usage: window_probe count|wait|wait-gone|close CLASS TITLE [MS]\n");
    return 2;
}
