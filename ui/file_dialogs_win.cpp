// FileSelectFile and FileSelectFolder: the system's open, save and folder dialogs.
#include <windows.h>
#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>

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

constexpr DWORD FileNameCapacity = 65535;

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

// Selects the folder named after "*" once the dialog has built its tree. Wine's dialog can
// miss it on the first attempt in a process (it stops at the drive, whose volume it fails to
// query, "Read access denied for device Z:\"): the selection it reports back is checked and
// the attempt repeated a few times (on Windows the first one holds). All of it happens
// before the dialog is shown, so nothing can press OK in between.
int CALLBACK SelectStartingFolder(HWND dialog, UINT message, LPARAM parameter, LPARAM selection) {
    if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = "";
        g_reported_selection = parameter && SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(parameter), path) ? path : "";
        return 0;
    }
    if (message != BFFM_INITIALIZED || !selection)
        return 0;
    const char* wanted = reinterpret_cast<const char*>(selection);
    constexpr int Attempts = 5;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        g_reported_selection.clear();
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, selection);
        if (SameFolder(g_reported_selection, wanted))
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
    std::wstring wide(root.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, root.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    LPITEMIDLIST items = nullptr;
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
