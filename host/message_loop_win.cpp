// The outermost message loop.
#include "host/message_loop_win.h"

#include <windows.h>

#include "host/lifecycle.h"

void RunMessageLoop() {
    MSG message;
    for (;;) {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            ExitApp(ExitWmQuit);
            continue;  // OnExit cancelled the exit: keep serving messages
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
