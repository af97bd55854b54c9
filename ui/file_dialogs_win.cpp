// FileSelectFile and FileSelectFolder: the system's open, save and folder dialogs.
#include <windows.h>
#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "loader/script_model.h"
#include "ui/dialog_options.h"
#include "ui/dialog_protocol_win.h"
#include "ui/windows_dialog_commands_win.h"
#include "vars/variable.h"

namespace {

// Runs the system's file and folder dialogs and turns their outcome into OutputVar text and
// ErrorLevel. Both commands follow the same course: refuse when too many dialogs of the kind are
// open, turn the arguments into locals, run the dialog inside a DialogScope, then store the
// result. A choice sets ErrorLevel to "0" and a cancelled dialog to "1", and the script goes on in
// either case.
constexpr DWORD FileNameCapacity = 65535;

// `multi_select` is passed separately because the letter "M" turns it on without setting bit 4 in
// `number`.
DWORD OpenFileFlags(unsigned number, bool multi_select) {
    DWORD flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    if (number & FileSelectFileMustExist)
        flags |= OFN_FILEMUSTEXIST;
    if (number & FileSelectPathMustExist)
        flags |= OFN_PATHMUSTEXIST;
    if (multi_select)
        flags |= OFN_ALLOWMULTISELECT;
    if (number & FileSelectCreatePrompt)
        flags |= OFN_CREATEPROMPT;
    if (number & FileSelectOverwritePrompt)
        flags |= OFN_OVERWRITEPROMPT;
    if (number & FileSelectNoDereferenceLinks)
        flags |= OFN_NODEREFERENCELINKS;
    return flags;
}

bool IsExistingFolder(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit among them, so a missing
    // path would look like a folder without the first test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string PromptOr(const char* prompt, const char* prefix) {
    if (*prompt)
        return prompt;
    return std::string(prefix) + g_script.file_name;
}

// The folder the dialog last reported as selected, while its starting folder is being set.
std::string g_reported_selection;

bool SameFolder(std::string left, std::string right) {
    for (std::string* path : {&left, &right})
        while (path->size() > 3 && path->back() == '\\')
            path->pop_back();
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, left.c_str(), -1, right.c_str(), -1) == CSTR_EQUAL;
}

// Asks the dialog to select `path` and tells whether the selection it reports back names it.
bool DialogSelects(HWND dialog, const std::string& path) {
    g_reported_selection.clear();
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
    return SameFolder(g_reported_selection, path);
}

BOOL CALLBACK FindFolderTree(HWND window, LPARAM found) {
    char class_name[32] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    if (lstrcmpiA(class_name, WC_TREEVIEWA) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

std::string ItemText(HWND tree, HTREEITEM item) {
    char text[MAX_PATH] = "";
    TVITEMA query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = MAX_PATH;
    return SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query)) ? text : "";
}

// Selects the child of `parent` whose folder is `path`, checked by the path the dialog
// reports. The child whose caption is the folder's name is tried first; only when none
// matches (a caption the shell words differently) is every child tried in turn.
bool SelectChild(HWND tree, HTREEITEM parent, const std::string& path, const std::string& name) {
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    auto children = [&](auto&& visit) {
        for (auto child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
             child; child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
            if (visit(child))
                return true;
        }
        return false;
    };
    auto selects = [&](HTREEITEM child) {
        g_reported_selection.clear();
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
        return SameFolder(g_reported_selection, path);
    };
    if (children([&](HTREEITEM child) { return SameFolder(ItemText(tree, child), name) && selects(child); }))
        return true;
    return children(selects);
}

// Selects the folder named after "*" once the dialog has built its tree. Wine's dialog finds
// each folder of the path by comparing the item it listed when it first opened the parent
// with one made afresh, byte for byte, times included: a folder changed in between (a busy
// temporary folder, whose times move all the time) no longer matches, and asking again cannot
// help, as the dialog lists a folder only once. So when the dialog misses, the deepest folder
// of the path that it does find is selected, and the rest of the path item by item from
// there, each step checked by the path the dialog reports (on Windows the first request
// holds). All of it happens before the dialog is shown, so nothing can press OK in between.
int CALLBACK SelectStartingFolder(HWND dialog, UINT message, LPARAM parameter, LPARAM selection) {
    if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = "";
        g_reported_selection = parameter && SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(parameter), path) ? path : "";
        return 0;
    }
    if (message != BFFM_INITIALIZED || !selection)
        return 0;
    std::string wanted = reinterpret_cast<const char*>(selection);
    while (wanted.size() > 3 && wanted.back() == '\\')
        wanted.pop_back();
    if (DialogSelects(dialog, wanted))
        return 0;
    // Where each folder of the path ends: a drive's root keeps its backslash ("C:\"), and
    // the backslashes that open a network path end nothing.
    std::vector<size_t> ends;
    for (size_t index = 2; index < wanted.size(); ++index) {
        if (wanted[index] == '\\')
            ends.push_back(wanted[index - 1] == ':' ? index + 1 : index);
    }
    ends.push_back(wanted.size());
    size_t found = ends.size() - 1;
    while (found > 0 && !DialogSelects(dialog, wanted.substr(0, ends[found - 1])))
        --found;
    if (found == 0)
        return 0;
    HWND tree = nullptr;
    EnumChildWindows(dialog, FindFolderTree, reinterpret_cast<LPARAM>(&tree));
    for (size_t level = found; tree && level < ends.size(); ++level) {
        auto parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        size_t name_start = ends[level - 1] + (wanted[ends[level - 1] - 1] == '\\' ? 0 : 1);
        std::string name = wanted.substr(name_start, ends[level] - name_start);
        if (!parent || !SelectChild(tree, parent, wanted.substr(0, ends[level]), name))
            break;
    }
    return 0;
}

// The root of the folder tree as an item list (null: the desktop).
LPITEMIDLIST RootItemList(const std::string& root) {
    if (root.empty())
        return nullptr;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return nullptr;
    // One wide character per byte plus the NUL is enough room, as the conversion never yields more
    // characters than there were bytes.
    std::wstring wide(root.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, root.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    LPITEMIDLIST items = nullptr;
    // When the name cannot be parsed `items` stays null and the tree starts at the desktop.
    // Otherwise the caller owns the list and must free it with the shell's allocator.
    if (length > 0)
        desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &items, nullptr);
    desktop->Release();
    return items;
}

}  // namespace

// FileSelectFile, OutputVar, Options, RootDir\Filename, Prompt, Filter
ResultCode RunFileSelectFile(Line& line) {
    if (OpenDialogCount(DialogKind::FileDialog) >= MaxOpenOtherDialogs)
        return ReportError(&line, Message::TooManyFileDialogs, Severity::RunTimeError);
    Variable* output = g_arg_variable[0];
    FileSelectOptions options = ParseFileSelectOptions(g_arg_text[1]);
    InitialPath initial = SplitInitialPath(g_arg_text[2], IsExistingFolder(g_arg_text[2]));
    std::string title = PromptOr(g_arg_text[3], MessageText(Message::SelectFileTitle));
    std::string filter = BuildFileFilter(g_arg_text[4]);

    std::vector<char> file_names(FileNameCapacity + 1, '\0');
    initial.file_name.copy(file_names.data(), std::min<size_t>(initial.file_name.size(), FileNameCapacity));

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = ThreadDialogOwner();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file_names.data();
    dialog.nMaxFile = FileNameCapacity;
    dialog.lpstrInitialDir = initial.folder.empty() ? nullptr : initial.folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OpenFileFlags(options.number, options.multi_select);

    BOOL chosen;
    {
        DialogScope scope(DialogKind::FileDialog, 0);
        chosen = options.save_dialog ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    }
    // The dialog may have moved the process's current directory; the script's stays.
    SetCurrentDirectoryA(g_working_directory);
    if (!chosen) {
        if (output)
            (void)output->Assign("");
        if (CommDlgExtendedError() != 0)
            return SetErrorLevel(Outcome::Failure);
        SetDialogErrorLevel("1");
        return Ok;
    }
    if (output) {
        std::string text = FileSelectionText(file_names.data(), options);
        if (output->Assign(text.c_str()) != Ok)
            return Fail;
    }
    SetDialogErrorLevel("0");
    return Ok;
}

// FileSelectFolder, OutputVar, StartingFolder, Options, Prompt
ResultCode RunFileSelectFolder(Line& line) {
    if (OpenDialogCount(DialogKind::FolderDialog) >= MaxOpenOtherDialogs)
        return ReportError(&line, Message::TooManyFolderDialogs, Severity::RunTimeError);
    Variable* output = g_arg_variable[0];
    if (output)
        (void)output->Assign("");
    StartingFolder start = SplitStartingFolder(g_arg_text[1]);
    unsigned options = *g_arg_text[2] ? static_cast<unsigned>(TextToInteger(g_arg_text[2])) : 1;
    std::string prompt = PromptOr(g_arg_text[3], MessageText(Message::SelectFolderTitle));

    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || !allocator) {
        SetDialogErrorLevel("1");
        return Ok;
    }
    // The new dialog style is an OLE control host.
    static const bool ole_ready = SUCCEEDED(OleInitialize(nullptr));
    (void)ole_ready;

    char display_name[MAX_PATH] = "";
    BROWSEINFOA browse{};
    browse.hwndOwner = ThreadDialogOwner();
    browse.pidlRoot = RootItemList(start.root);
    browse.pszDisplayName = display_name;
    browse.lpszTitle = prompt.c_str();
    browse.ulFlags = ((options & 1) ? 0 : BIF_NONEWFOLDERBUTTON) | ((options & 2) ? BIF_EDITBOX : 0) |
                     ((options & 4) ? 0 : BIF_NEWDIALOGSTYLE);
    browse.lpfn = SelectStartingFolder;
    browse.lParam = start.selection.empty() ? 0 : reinterpret_cast<LPARAM>(start.selection.c_str());

    LPITEMIDLIST chosen;
    {
        DialogScope scope(DialogKind::FolderDialog, 0);
        chosen = SHBrowseForFolderA(&browse);
    }
    if (browse.pidlRoot)
        allocator->Free(const_cast<LPITEMIDLIST>(browse.pidlRoot));
    if (!chosen) {
        allocator->Release();
        SetDialogErrorLevel("1");
        return Ok;
    }
    char path[MAX_PATH] = "";
    SHGetPathFromIDListA(chosen, path);
    allocator->Free(chosen);
    allocator->Release();
    if (output && output->Assign(path) != Ok)
        return Fail;
    SetDialogErrorLevel("0");
    return Ok;
}
