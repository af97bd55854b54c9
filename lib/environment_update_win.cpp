// EnvUpdate: tells every top-level window that the environment changed.
#include <windows.h>

#include "exec/error_level.h"
#include "lib/system_commands.h"

ResultCode RunEnvUpdate(Line&) {
    DWORD_PTR answer;
    bool sent = SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("Environment"),
                                    SMTO_BLOCK, 15000, &answer) != 0;
    return SetErrorLevel(sent ? Outcome::Success : Outcome::Failure);
}
