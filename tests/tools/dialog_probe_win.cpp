// A small GUI program for the tools' tests: it runs the steps named on its command line
// (message boxes, an open-file dialog, a folder dialog, an input dialog, nested boxes, child
// processes, output, exit codes) and prints what each dialog returned, so a test can drive it
// through the watcher and compare the outcome. It also prints its own script resource, which
// lets the packer and qlsrun be tested before the real run-time exists.
//
//   print TEXT                 write TEXT and a line feed to standard output
//   echo ARGS...               write each remaining argument as "[ARG]" on its own line
//   msgbox STYLE TITLE TEXT    MessageBox with the numeric style; prints "msgbox <button>"
//   nested OUTER INNER         a Yes/No box titled INNER opened while the OK box OUTER is up;
//                              prints "inner <button>" then "outer <button>"
//   open TITLE                 open-file dialog; prints "open <path>" or "open cancelled"
//   folder PROMPT              folder dialog; prints "folder <path>" or "folder cancelled"
//   input TITLE PROMPT         dialog with a prompt, an edit, OK and Cancel; prints
//                              "input <text>" or "input cancelled"
//   spawn ARGS...              runs this program with the remaining arguments, waits for it
//                              and exits with its exit code
//   script                     write the ">QUILLSTONE SCRIPT<" resource up to its NUL; exit 2
//                              when there is none
//   sleep MILLISECONDS         wait
//   exit CODE                  end with that exit code
#include <windows.h>

#include "tools/common/wide_text_win.h"
#include <commdlg.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void WriteOutput(const std::string& bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void PrintLine(const std::wstring& text) { WriteOutput(ToUtf8(text) + "\n"); }

std::wstring ButtonName(int id) {
    switch (id) {
    case IDOK: return L"OK";
    case IDCANCEL: return L"Cancel";
    case IDABORT: return L"Abort";
    case IDRETRY: return L"Retry";
    case IDIGNORE: return L"Ignore";
    case IDYES: return L"Yes";
    case IDNO: return L"No";
    default: return L"failed " + std::to_wstring(id);
    }
}

// --- Nested boxes ---

constexpr UINT ShowInnerMessage = WM_APP + 1;
std::wstring outer_title;
std::wstring inner_title;
HHOOK activation_hook = nullptr;
HWND message_window = nullptr;

// The inner box must open while the outer one is on screen, so it is started from the outer
// box's activation, through a message its modal loop dispatches.
LRESULT CALLBACK WatchActivation(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE && activation_hook) {
        wchar_t title[256] = L"";
        GetWindowTextW(reinterpret_cast<HWND>(wparam), title, 256);
        if (outer_title == title) {
            UnhookWindowsHookEx(activation_hook);
            activation_hook = nullptr;
            PostMessageW(message_window, ShowInnerMessage, 0, 0);
            return 0;
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK MessageWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ShowInnerMessage) {
        PrintLine(L"inner " + ButtonName(MessageBoxW(nullptr, L"inner", inner_title.c_str(), MB_YESNO)));
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void RunNested() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = MessageWindowProcedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"DialogProbeMessages";
    RegisterClassW(&window_class);
    message_window = CreateWindowW(L"DialogProbeMessages", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
    activation_hook = SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, GetCurrentThreadId());
    PrintLine(L"outer " + ButtonName(MessageBoxW(nullptr, L"outer", outer_title.c_str(), MB_OK)));
}

// --- Input dialog ---

// An in-memory dialog template: a prompt, an edit field, OK and Cancel.
class DialogTemplate {
public:
    DialogTemplate(const std::wstring& title, short width, short height) {
        DLGTEMPLATE header{};
        header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
        header.cx = width;
        header.cy = height;
        Append(&header, sizeof header);
        AppendWord(0);  // no menu
        AppendWord(0);  // the standard dialog class
        AppendText(title);
        AppendWord(8);
        AppendText(L"MS Shell Dlg");
    }

    void AddControl(WORD class_atom, WORD id, const std::wstring& text, DWORD style, short x, short y, short width, short height) {
        Align();
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = width;
        item.cy = height;
        item.id = id;
        Append(&item, sizeof item);
        AppendWord(0xFFFF);
        AppendWord(class_atom);
        AppendText(text);
        AppendWord(0);  // no creation data
        ++reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit;
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void Append(const void* data, size_t size) {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), begin, begin + size);
    }
    void AppendWord(WORD word) { Append(&word, sizeof word); }
    void AppendText(const std::wstring& text) { Append(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }
    void Align() {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
    }

    std::vector<uint8_t> bytes_;
};

constexpr WORD ButtonAtom = 0x0080;
constexpr WORD EditAtom = 0x0081;
constexpr WORD StaticAtom = 0x0082;
constexpr WORD PromptId = 204;
constexpr WORD EditId = 201;

std::wstring input_text;

INT_PTR CALLBACK InputProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        wchar_t text[1024] = L"";
        GetDlgItemTextW(dialog, EditId, text, 1024);
        input_text = text;
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

void RunInput(const std::wstring& title, const std::wstring& prompt) {
    DialogTemplate dialog(title, 200, 80);
    dialog.AddControl(StaticAtom, PromptId, prompt, SS_LEFT, 5, 5, 190, 20);
    dialog.AddControl(EditAtom, EditId, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 30, 190, 12);
    dialog.AddControl(ButtonAtom, IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 55, 50, 14);
    dialog.AddControl(ButtonAtom, IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 110, 55, 50, 14);
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), nullptr, InputProcedure, 0);
    PrintLine(result == IDOK ? L"input " + input_text : L"input cancelled");
}

// --- Open-file and folder dialogs ---

void RunOpen(const std::wstring& title) {
    wchar_t path[MAX_PATH] = L"";
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.lpstrFilter = L"All Files (*.*)\0*.*\0";
    open.lpstrFile = path;
    open.nMaxFile = MAX_PATH;
    open.lpstrTitle = title.c_str();
    open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    PrintLine(GetOpenFileNameW(&open) ? L"open " + std::wstring(path) : L"open cancelled");
}

void RunFolder(const std::wstring& prompt) {
    BROWSEINFOW browse{};
    browse.lpszTitle = prompt.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    wchar_t path[MAX_PATH] = L"";
    if (chosen && SHGetPathFromIDListW(chosen, path))
        PrintLine(L"folder " + std::wstring(path));
    else
        PrintLine(L"folder cancelled");
    if (chosen)
        CoTaskMemFree(chosen);
}

// --- Processes and resources ---

int RunSpawn(const std::vector<std::wstring>& arguments) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command_line = QuoteArgument(self);
    for (const std::wstring& argument : arguments)
        command_line += L" " + QuoteArgument(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 3;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exit_code = 3;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(exit_code);
}

bool TryPrintScript() {
    HRSRC found = FindResourceW(nullptr, L">QUILLSTONE SCRIPT<", reinterpret_cast<LPCWSTR>(RT_RCDATA));
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return false;
    std::string text(bytes, SizeofResource(nullptr, found));
    WriteOutput(text.substr(0, text.find('\0')));
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::vector<std::wstring> words = CommandLineWords();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    size_t index = 0;
    // The next argument, or empty when the command line ran out.
    auto next = [&]() { return index < words.size() ? words[index++] : std::wstring(); };
    while (index < words.size()) {
        std::wstring step = next();
        if (step == L"print") {
            PrintLine(next());
        } else if (step == L"echo") {
            while (index < words.size())
                PrintLine(L"[" + next() + L"]");
        } else if (step == L"msgbox") {
            UINT style = static_cast<UINT>(wcstoul(next().c_str(), nullptr, 0));
            std::wstring title = next();
            std::wstring text = next();
            PrintLine(L"msgbox " + ButtonName(MessageBoxW(nullptr, text.c_str(), title.c_str(), style)));
        } else if (step == L"nested") {
            outer_title = next();
            inner_title = next();
            RunNested();
        } else if (step == L"open") {
            RunOpen(next());
        } else if (step == L"folder") {
            RunFolder(next());
        } else if (step == L"input") {
            std::wstring title = next();
            RunInput(title, next());
        } else if (step == L"spawn") {
            std::vector<std::wstring> rest(words.begin() + static_cast<std::ptrdiff_t>(index), words.end());
            return RunSpawn(rest);
        } else if (step == L"script") {
            if (!TryPrintScript())
                return 2;
        } else if (step == L"sleep") {
            Sleep(static_cast<DWORD>(wcstoul(next().c_str(), nullptr, 10)));
        } else if (step == L"exit") {
            return static_cast<int>(wcstol(next().c_str(), nullptr, 10));
        } else {
            PrintLine(L"unknown step " + step);
            return 99;
        }
    }
    return 0;
}
