// Reading and answering another process's dialogs, all through messages: text is read with
// WM_GETTEXT (which the system copies across processes) and buttons are pressed with a posted
// WM_COMMAND; every sent message has a time-out, so a hung dialog cannot stall the watcher.
#include "tools/watcher/dialog_driver_win.h"

#include <shlobj.h>

#include <algorithm>

namespace watcher {

namespace {

// A dialog that does not answer a text request within this time is treated as having none;
// text typed into a dialog may wait longer, as the dialog may still be settling.
constexpr UINT MessageTimeoutMs = 2000;
constexpr UINT SetTextTimeoutMs = 10000;
// The message text of a message box and the file-name box of an open or save dialog.
constexpr int MessageBoxTextId = 0xFFFF;
constexpr int FileNameBoxId = 1148;
// The folder dialog's tree.
constexpr int FolderTreeId = 0x3741;

std::wstring ClassOf(HWND window) {
    wchar_t name[64];
    int length = GetClassNameW(window, name, 64);
    return std::wstring(name, static_cast<size_t>(std::max(length, 0)));
}

bool IsClass(HWND window, const wchar_t* class_name) {
    return CompareStringOrdinal(ClassOf(window).c_str(), -1, class_name, -1, TRUE) == CSTR_EQUAL;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, MessageTimeoutMs, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             MessageTimeoutMs, &copied))
        return {};
    text.resize(std::min<size_t>(copied, length));
    return text;
}

// "&Open" and "Open" name the same button: "&" only marks the keyboard accelerator.
std::wstring WithoutAccelerators(std::wstring caption) {
    caption.erase(std::remove(caption.begin(), caption.end(), L'&'), caption.end());
    return caption;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

// All controls inside the dialog, nested ones included, in z-order.
std::vector<HWND> Descendants(HWND dialog) {
    std::vector<HWND> windows;
    EnumChildWindows(dialog, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

constexpr int AnyId = -1;

HWND FindDescendant(HWND dialog, const wchar_t* class_name, int id) {
    for (HWND window : Descendants(dialog)) {
        if (IsClass(window, class_name) && (id == AnyId || GetDlgCtrlID(window) == id))
            return window;
    }
    return nullptr;
}

bool IsTextStatic(HWND window) {
    LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
    return type != SS_ICON && type != SS_BITMAP && type != SS_ENHMETAFILE && type != SS_ETCHEDHORZ &&
           type != SS_ETCHEDVERT && type != SS_ETCHEDFRAME && type != SS_OWNERDRAW;
}

void PressButton(HWND dialog, int id) {
    HWND button = FindDescendant(dialog, L"Button", id);
    // The command goes to the button's own parent: in a dialog with a nested template that is
    // the inner dialog, whose procedure handles it.
    HWND target = button ? GetParent(button) : dialog;
    PostMessageW(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool TrySetText(HWND window, const std::wstring& text) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                               SetTextTimeoutMs, &result) &&
           result;
}

// The name the folder dialog's tree shows for the last folder of `path` (empty for a drive).
std::wstring LastFolderName(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return {};
    return path.substr(separator + 1);
}

// The folder dialog ignores text typed into its edit field; its selection is set with
// BFFM_SETSELECTIONA, whose string the system does not copy across processes, so it is
// written into the dialog's process first. The message's result says nothing (a dialog
// procedure's return value is not the result), and Wine's dialog can miss the folder while a
// parent folder changes under it, so the tree's selected item is read back, and the selection
// retried until it names the folder.
bool TrySelectFolder(HWND dialog, const std::wstring& path) {
    constexpr UINT SelectTimeoutMs = 30000;
    constexpr int Attempts = 20;
    constexpr DWORD RetryDelayMs = 100;
    HWND tree = FindDescendant(dialog, L"SysTreeView32", FolderTreeId);
    DWORD process_id = 0;
    GetWindowThreadProcessId(dialog, &process_id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (!process || !tree) {
        if (process)
            CloseHandle(process);
        return false;
    }
    int size = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi.data(), size, nullptr, nullptr);
    // One block in the dialog's process: the item query, the item's text, then the path.
    constexpr size_t NameCapacity = MAX_PATH;
    const size_t text_offset = sizeof(TVITEMW);
    const size_t path_offset = text_offset + NameCapacity * sizeof(wchar_t);
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, path_offset + ansi.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::wstring wanted = LastFolderName(path);
    bool all_answered = true;
    bool selected = false;
    if (remote && WriteProcessMemory(process, remote + path_offset, ansi.data(), ansi.size(), nullptr)) {
        for (int attempt = 0; attempt < Attempts && all_answered && !selected; ++attempt) {
            if (attempt > 0)
                Sleep(RetryDelayMs);
            DWORD_PTR result = 0;
            all_answered = SendMessageTimeoutW(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(remote + path_offset),
                                               SMTO_ABORTIFHUNG, SelectTimeoutMs, &result);
            DWORD_PTR caret = 0;
            if (!all_answered || !SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_ABORTIFHUNG,
                                                      MessageTimeoutMs, &caret) || !caret)
                continue;
            if (wanted.empty()) {
                selected = true;
                break;
            }
            TVITEMW item{};
            item.mask = TVIF_HANDLE | TVIF_TEXT;
            item.hItem = reinterpret_cast<HTREEITEM>(caret);
            item.pszText = reinterpret_cast<wchar_t*>(remote + text_offset);
            item.cchTextMax = NameCapacity;
            wchar_t name[NameCapacity + 1] = L"";
            if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
                SendMessageTimeoutW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                                    MessageTimeoutMs, &result) &&
                ReadProcessMemory(process, remote + text_offset, name, NameCapacity * sizeof(wchar_t), nullptr))
                selected = CompareStringOrdinal(name, -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL;
        }
    }
    // Unanswered, the dialog may still read the block later: leave it to the process's end.
    if (remote && all_answered)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return selected;
}

bool TryTypeText(HWND dialog, const std::wstring& text) {
    if (HWND file_name_box = FindDescendant(dialog, L"ComboBoxEx32", FileNameBoxId)) {
        HWND edit = FindDescendant(file_name_box, L"Edit", AnyId);
        return TrySetText(edit ? edit : file_name_box, text);
    }
    if (FindDescendant(dialog, L"SysTreeView32", FolderTreeId))
        return TrySelectFolder(dialog, text);
    if (HWND edit = FindDescendant(dialog, L"Edit", AnyId))
        return TrySetText(edit, text);
    return false;
}

bool HasButton(HWND dialog, int id) {
    HWND button = FindDescendant(dialog, L"Button", id);
    return button && IsWindowVisible(button);
}

int DefaultButtonId(HWND dialog) {
    // Wine answers DM_GETDEFID with IDOK even for a Yes/No message box, which has no such
    // button, so the answer only counts when the button exists; the button drawn as the
    // default comes next.
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, MessageTimeoutMs, &result) &&
        HIWORD(result) == DC_HASDEFID && HasButton(dialog, LOWORD(result)))
        return LOWORD(result);
    for (HWND control : Descendants(dialog)) {
        if (IsClass(control, L"Button") && IsWindowVisible(control) &&
            (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(control);
    }
    return HasButton(dialog, IDOK) ? IDOK : IDCANCEL;
}

struct DialogSearch {
    const std::vector<DWORD>* process_ids;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<DialogSearch*>(parameter);
    if (!IsWindowVisible(window) || ClassOf(window) != L"#32770")
        return TRUE;
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    if (std::find(search->process_ids->begin(), search->process_ids->end(), process_id) != search->process_ids->end())
        search->found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> FindDialogs(const std::vector<DWORD>& process_ids) {
    DialogSearch search{&process_ids, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    // EnumWindows lists the top of the z-order first; a dialog opened over another is above it.
    std::reverse(search.found.begin(), search.found.end());
    return search.found;
}

std::wstring DialogTitle(HWND dialog) { return TextOf(dialog); }

std::wstring DialogMessage(HWND dialog) {
    std::vector<HWND> controls = Descendants(dialog);
    for (HWND control : controls) {
        if (GetDlgCtrlID(control) == MessageBoxTextId && IsClass(control, L"Static"))
            return TextOf(control);
    }
    // The labels of an open or save dialog ("File name:" and the like) are not a message.
    for (HWND control : controls) {
        if (GetDlgCtrlID(control) == FileNameBoxId)
            return {};
    }
    for (HWND control : controls) {
        if (GetParent(control) == dialog && IsClass(control, L"Static") && IsWindowVisible(control) && IsTextStatic(control)) {
            std::wstring text = TextOf(control);
            if (!text.empty())
                return text;
        }
    }
    return {};
}

bool SelectFolder(HWND dialog, const std::wstring& path) {
    return FindDescendant(dialog, L"SysTreeView32", FolderTreeId) && TrySelectFolder(dialog, path);
}

void PressDefaultButton(HWND dialog) {
    PressButton(dialog, DefaultButtonId(dialog));
}

AnswerOutcome AnswerDialog(HWND dialog, const std::wstring& button, const std::optional<std::wstring>& text) {
    std::wstring wanted = WithoutAccelerators(button);
    for (HWND control : Descendants(dialog)) {
        if (!IsClass(control, L"Button") || !IsWindowVisible(control))
            continue;
        std::wstring caption = WithoutAccelerators(TextOf(control));
        if (CompareStringOrdinal(caption.c_str(), -1, wanted.c_str(), -1, TRUE) != CSTR_EQUAL)
            continue;
        bool text_placed = !text || TryTypeText(dialog, *text);
        PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
        return text_placed ? AnswerOutcome::Pressed : AnswerOutcome::PressedTextRejected;
    }
    return AnswerOutcome::NoSuchButton;
}

}  // namespace watcher
