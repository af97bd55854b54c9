// Keeps the Wine desktop open for as long as the wine server lives.
// Wine closes the desktop a second after its last program ends and starts a new desktop
// process with the next program that needs one; that process inherits the starting program's
// standard error. A test that reads a program's standard error through a pipe then waits for
// the desktop process, which stays for as long as other programs keep running. Started once,
// detached and with no standard streams, this program holds the desktop so it never restarts.
//   qlskeep READY-FILE: creates READY-FILE once it holds the desktop.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Asking for the desktop window connects this process to the desktop (starting it if need
    // be), which is what counts as a user of it.
    GetDesktopWindow();
    int argument_count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &argument_count);
    if (arguments && argument_count > 1) {
        HANDLE ready = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready != INVALID_HANDLE_VALUE)
            CloseHandle(ready);
    }
    for (;;)
        Sleep(INFINITE);
}
