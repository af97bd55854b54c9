// Installing the window, control and screen commands of the Windows build.
#include "windows/window_commands_win.h"
#include "windows/window_settings.h"

void RegisterWindowRoutines() {
    RegisterWindowSettingRoutines();
    static const struct {
        ActionType action;
        CommandRoutine routine;
    } Commands[] = {
        {ActionIfWinExist, RunIfWindow},
        {ActionIfWinNotExist, RunIfWindow},
        {ActionIfWinActive, RunIfWindow},
        {ActionIfWinNotActive, RunIfWindow},
        {ActionWinGetPos, RunWinGetPos},
        {ActionWinGetTitle, RunWinGetTitle},
        {ActionWinGetClass, RunWinGetClass},
        {ActionGroupAdd, RunGroupAdd},
        {ActionGroupActivate, RunGroupActivate},
        {ActionGroupDeactivate, RunGroupDeactivate},
        {ActionGroupClose, RunGroupClose},
        {ActionWinGet, RunWinGet},
        {ActionWinGetText, RunWinGetText},
        {ActionWinWait, RunWinWait},
        {ActionWinWaitActive, RunWinWait},
        {ActionWinWaitNotActive, RunWinWait},
        {ActionWinWaitClose, RunWinWait},
        {ActionWinClose, RunWinClose},
        {ActionWinKill, RunWinClose},
        {ActionWinMinimize, RunWinShowState},
        {ActionWinMaximize, RunWinShowState},
        {ActionWinRestore, RunWinShowState},
        {ActionWinHide, RunWinShowState},
        {ActionWinShow, RunWinShowState},
        {ActionWinMinimizeAll, RunWinMinimizeAll},
        {ActionWinMinimizeAllUndo, RunWinMinimizeAll},
        {ActionWinActivate, RunWinActivate},
        {ActionWinActivateBottom, RunWinActivate},
        {ActionWinMove, RunWinMove},
        {ActionWinSetTitle, RunWinSetTitle},
        {ActionWinSet, RunWinSet},
        {ActionWinMenuSelectItem, RunWinMenuSelectItem},
        {ActionPostMessage, RunPostMessage},
        {ActionSendMessage, RunSendMessage},
        {ActionControlClick, RunControlClick},
        {ActionControlSend, RunControlSend},
        {ActionControlSendRaw, RunControlSend},
        {ActionControlMove, RunControlMove},
        {ActionControlGetPos, RunControlGetPos},
        {ActionControlFocus, RunControlFocus},
        {ActionControlGetFocus, RunControlGetFocus},
        {ActionControlSetText, RunControlSetText},
        {ActionControlGetText, RunControlGetText},
        {ActionControl, RunControl},
        {ActionControlGet, RunControlGet},
        {ActionStatusBarGetText, RunStatusBarGetText},
        {ActionStatusBarWait, RunStatusBarWait},
        {ActionPixelGetColor, RunPixelGetColor},
        {ActionPixelSearch, RunPixelSearch},
        {ActionImageSearch, RunImageSearch},
    };
    for (const auto& row : Commands)
        SetCommandRoutine(row.action, row.routine);
}
