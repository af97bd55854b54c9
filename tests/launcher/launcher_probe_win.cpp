// The launcher tests' view from outside: finds the launcher's windows and dialogs by class and
// title, reads their geometry and texts, and presses their buttons the way a user would, so the
// product executable is tested as it ships, with no hooks of its own.
//   launcher_probe wait CLASS TITLE MS        exit 0 once a visible such window exists, else 1
//   launcher_probe gone CLASS TITLE MS        exit 0 once no visible such window exists, else 1
//   launcher_probe watch CLASS TITLE STOPFILE MS
//                                             prints "seen" if a visible such window appears
//                                             before STOPFILE exists (or MS pass), else "none"
//   launcher_probe layout CLASS TITLE         prints "window X Y W H" (outer, screen), "client
//                                             X Y W H" (client origin on the screen and size)
//                                             and per child "control CLASS X Y W H|TEXT", the
//                                             child's rectangle relative to the client area
//   launcher_probe click CLASS TITLE CAPTION  presses the child button with that caption
//   launcher_probe edit CLASS TITLE           prints the text of the first edit child
//   launcher_probe set-edit CLASS TITLE TEXT  puts TEXT into the first edit child
//   launcher_probe close CLASS TITLE          posts WM_CLOSE (the title bar's close button)
//   launcher_probe move CLASS TITLE X Y       moves the window's top-left corner to X, Y
//   launcher_probe dialog TITLE MS BUTTON [TEXT]
//                                             waits for a standard dialog with that title,
//                                             prints "dialog <message>" (line breaks as \n) and
//                                             presses BUTTON after typing TEXT into its input
//                                             field; exit 1 on a time-out, 2 no such button,
//                                             3 the text was not taken (a folder dialog that
//                                             cannot select the folder is cancelled instead)
//   launcher_probe progress TITLE MS          waits for the status window with that title and,
//                                             until it closes, prints "progress BAR|SUB|MAIN"
//                                             whenever what it shows changes; exit 1 if it
//                                             never appeared
// Exit code 9 means the window was not found.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/wide_text_win.h"
#include "tools/watcher/dialog_driver_win.h"

namespace {

constexpr DWORD PollIntervalMs = 10;
constexpr UINT MessageTimeoutMs = 5000;
constexpr int NotFound = 9;
constexpr wchar_t StatusWindowClass[] = L"Quillstone2";
constexpr wchar_t DialogClass[] = L"#32770";

void PrintLine(const std::wstring& text) {
    std::string bytes = ToUtf8(text) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256];
    int length = GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

// Asked with a time-out: a window whose thread is stuck must fail the test, not hang it. The
// buffer is not sized from WM_GETTEXTLENGTH, since the text may grow between the two calls
// while the launcher updates it; a text that fills the buffer is read again with a larger one.
std::wstring TextOf(HWND window) {
    for (size_t capacity = 1024; capacity <= 1024 * 1024; capacity *= 4) {
        std::wstring text(capacity, L'\0');
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(window, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                                 MessageTimeoutMs, &copied))
            return {};
        if (copied + 1 < capacity) {
            text.resize(wcsnlen(text.c_str(), copied));
            return text;
        }
    }
    return {};
}

// Line breaks shown as "\n", carriage returns dropped: one window text is one output line.
std::wstring OneLine(const std::wstring& text) {
    std::wstring out;
    for (wchar_t character : text) {
        if (character == L'\r')
            continue;
        if (character == L'\n')
            out += L"\\n";
        else
            out += character;
    }
    return out;
}

struct Search {
    std::wstring class_name;
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    if (!IsWindowVisible(window) || ClassOf(window) != search->class_name || TextOf(window) != search->title)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindVisible(const std::wstring& class_name, const std::wstring& title) {
    Search search{class_name, title, nullptr};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForVisible(const std::wstring& class_name, const std::wstring& title, DWORD timeout_ms) {
    ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        if (HWND window = FindVisible(class_name, title))
            return window;
        if (GetTickCount64() >= deadline)
            return nullptr;
        Sleep(PollIntervalMs);
    }
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

// The window's direct children in z-order (creation order for a window that never reorders).
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> direct;
    for (HWND child : all) {
        if (GetParent(child) == parent)
            direct.push_back(child);
    }
    return direct;
}

HWND FirstChildOfClass(HWND parent, const wchar_t* class_name) {
    for (HWND child : Children(parent)) {
        if (CompareStringOrdinal(ClassOf(child).c_str(), -1, class_name, -1, TRUE) == CSTR_EQUAL)
            return child;
    }
    return nullptr;
}

int PrintLayout(HWND window) {
    RECT outer;
    GetWindowRect(window, &outer);
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    wchar_t line[512];
    swprintf(line, 512, L"window %ld %ld %ld %ld", outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
    PrintLine(line);
    swprintf(line, 512, L"client %ld %ld %ld %ld", origin.x, origin.y, client.right, client.bottom);
    PrintLine(line);
    for (HWND child : Children(window)) {
        RECT box;
        GetWindowRect(child, &box);
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&box), 2);
        swprintf(line, 512, L"control %ls %ld %ld %ld %ld|", ClassOf(child).c_str(), box.left, box.top, box.right - box.left,
                 box.bottom - box.top);
        PrintLine(line + OneLine(TextOf(child)));
    }
    return 0;
}

int ClickButton(HWND window, const std::wstring& caption) {
    for (HWND child : Children(window)) {
        if (ClassOf(child) == L"Button" && TextOf(child) == caption) {
            PostMessageW(child, BM_CLICK, 0, 0);
            return 0;
        }
    }
    return NotFound;
}

BOOL CALLBACK MatchDialog(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    if (!IsWindowVisible(window) || ClassOf(window) != DialogClass || watcher::DialogTitle(window) != search->title)
        return TRUE;
    search->found = window;
    return FALSE;
}

bool IsFolderDialog(HWND dialog) {
    constexpr int FolderTreeId = 0x3741;
    HWND tree = GetDlgItem(dialog, FolderTreeId);
    return tree && ClassOf(tree) == L"SysTreeView32";
}

int AnswerDialog(const std::wstring& title, DWORD timeout_ms, const std::wstring& button, const std::optional<std::wstring>& text) {
    ULONGLONG deadline = GetTickCount64() + timeout_ms;
    Search search{DialogClass, title, nullptr};
    for (;;) {
        EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            break;
        if (GetTickCount64() >= deadline)
            return 1;
        Sleep(PollIntervalMs);
    }
    // A dialog's controls come a moment after its frame; the message is read once it is there.
    std::wstring message = watcher::DialogMessage(search.found);
    for (int attempt = 0; attempt < 50 && message.empty() && watcher::DialogTitle(search.found) == title; ++attempt) {
        Sleep(PollIntervalMs);
        message = watcher::DialogMessage(search.found);
    }
    PrintLine(L"dialog " + OneLine(message));
    if (text && IsFolderDialog(search.found) && !watcher::SelectFolder(search.found, *text)) {
        // Wine's folder dialog, opened on an existing folder, sometimes cannot reach one in
        // another branch; cancelled rather than confirmed on the wrong folder, so the caller
        // may try again.
        (void)watcher::AnswerDialog(search.found, L"Cancel", std::nullopt);
        return 3;
    }
    switch (watcher::AnswerDialog(search.found, button, text)) {
    case watcher::AnswerOutcome::Pressed:
        return 0;
    case watcher::AnswerOutcome::PressedTextRejected:
        return 3;
    case watcher::AnswerOutcome::NoSuchButton:
        return 2;
    }
    return 2;
}

// The status window's bar position and its two texts, in the order the window stacks them
// (main text above the bar, sub-text below); empty while the window is being taken down.
std::wstring StatusLine(HWND window) {
    std::vector<std::wstring> texts;
    std::wstring bar = L"-";
    for (HWND child : Children(window)) {
        std::wstring class_name = ClassOf(child);
        if (CompareStringOrdinal(class_name.c_str(), -1, PROGRESS_CLASSW, -1, TRUE) == CSTR_EQUAL) {
            DWORD_PTR position = 0;
            if (SendMessageTimeoutW(child, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, MessageTimeoutMs, &position))
                bar = std::to_wstring(position);
        } else if (CompareStringOrdinal(class_name.c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL) {
            texts.push_back(OneLine(TextOf(child)));
        }
    }
    if (texts.size() < 2 || bar == L"-")
        return {};
    return bar + L"|" + texts[1] + L"|" + texts[0];
}

int FollowProgress(const std::wstring& title, DWORD timeout_ms) {
    HWND window = WaitForVisible(StatusWindowClass, title, timeout_ms);
    if (!window)
        return 1;
    std::wstring last;
    while (IsWindow(window) && IsWindowVisible(window)) {
        std::wstring line = StatusLine(window);
        if (!line.empty() && line != last && IsWindow(window)) {
            PrintLine(L"progress " + line);
            last = line;
        }
        Sleep(PollIntervalMs);
    }
    return 0;
}

int Watch(const std::wstring& class_name, const std::wstring& title, const std::wstring& stop_file, DWORD timeout_ms) {
    ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        if (FindVisible(class_name, title)) {
            PrintLine(L"seen");
            return 0;
        }
        if (GetFileAttributesW(stop_file.c_str()) != INVALID_FILE_ATTRIBUTES || GetTickCount64() >= deadline) {
            PrintLine(L"none");
            return 0;
        }
        Sleep(PollIntervalMs);
    }
}

DWORD Milliseconds(const std::wstring& text) { return static_cast<DWORD>(wcstoul(text.c_str(), nullptr, 10)); }

}  // namespace

int main() {
    std::vector<std::wstring> words = CommandLineWords();
    const size_t count = words.size();
    const std::wstring command = count > 0 ? words[0] : L"";
    if (command == L"wait" && count == 4)
        return WaitForVisible(words[1], words[2], Milliseconds(words[3])) ? 0 : 1;
    if (command == L"gone" && count == 4) {
        ULONGLONG deadline = GetTickCount64() + Milliseconds(words[3]);
        while (FindVisible(words[1], words[2])) {
            if (GetTickCount64() >= deadline)
                return 1;
            Sleep(PollIntervalMs);
        }
        return 0;
    }
    if (command == L"watch" && count == 5)
        return Watch(words[1], words[2], words[3], Milliseconds(words[4]));
    if (command == L"dialog" && (count == 4 || count == 5))
        return AnswerDialog(words[1], Milliseconds(words[2]), words[3],
                            count == 5 ? std::optional<std::wstring>(words[4]) : std::nullopt);
    if (command == L"progress" && count == 3)
        return FollowProgress(words[1], Milliseconds(words[2]));
    if (count < 3) {
        fprintf(stderr, "launcher_probe: unknown or incomplete command\n");
        return 2;
    }
    HWND window = FindVisible(words[1], words[2]);
    if (!window)
        return NotFound;
    if (command == L"layout" && count == 3)
        return PrintLayout(window);
    if (command == L"click" && count == 4)
        return ClickButton(window, words[3]);
    if (command == L"edit" && count == 3) {
        HWND edit = FirstChildOfClass(window, L"Edit");
        if (!edit)
            return NotFound;
        PrintLine(TextOf(edit));
        return 0;
    }
    if (command == L"set-edit" && count == 4) {
        HWND edit = FirstChildOfClass(window, L"Edit");
        DWORD_PTR result = 0;
        if (!edit || !SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(words[3].c_str()), SMTO_ABORTIFHUNG,
                                          MessageTimeoutMs, &result))
            return NotFound;
        return 0;
    }
    if (command == L"move" && count == 5) {
        int x = static_cast<int>(wcstol(words[3].c_str(), nullptr, 10));
        int y = static_cast<int>(wcstol(words[4].c_str(), nullptr, 10));
        return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
    }
    if (command == L"close" && count == 3) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    fprintf(stderr, "launcher_probe: unknown or incomplete command\n");
    return 2;
}
