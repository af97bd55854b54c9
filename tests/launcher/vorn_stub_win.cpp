// Stands in for Vorn in the launcher tests: when started it appends its own path and command
// line to "<its path>.started" and exits, so a test can tell that the launcher started this
// copy and how it passed the path.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t own_path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, own_path, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4)
        return 1;
    std::wstring record_path = std::wstring(own_path, length) + L".started";
    HANDLE record = CreateFileW(record_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE)
        return 1;
    std::wstring line = std::wstring(own_path, length) + L"|" + GetCommandLineW() + L"\n";
    int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    BOOL wrote = WriteFile(record, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(record);
    return wrote ? 0 : 1;
}
