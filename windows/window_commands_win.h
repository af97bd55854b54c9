// The routines of the window, control and screen commands, and the helpers they share for
// reading their parameters and results.
#pragma once

#include <windows.h>

#include <string>

#include "exec/eval_token.h"
#include "exec/result_code.h"
#include "windows/window_functions.h"
#include "windows/window_search_win.h"

struct Line;

// The criteria from the line's arguments `first` to `first` + 3.
WindowCriteria CriteriaAt(int first);
// Stores `text` into the output variable of argument `index`, when the line has one.
[[nodiscard]] ResultCode StoreOutput(int index, const std::string& text);
[[nodiscard]] ResultCode StoreOutput(int index, int64_t number);
// Waits the thread's window or control delay (a negative one means no wait), serving messages.
void WaitWindowDelay();
void WaitControlDelay();

// --- Window search ---
ResultCode RunIfWindow(Line& line);
ResultCode RunGroupAdd(Line& line);
ResultCode RunGroupActivate(Line& line);
ResultCode RunGroupDeactivate(Line& line);
ResultCode RunGroupClose(Line& line);

// --- Reading window properties ---
ResultCode RunWinGetPos(Line& line);
ResultCode RunWinGetTitle(Line& line);
ResultCode RunWinGetClass(Line& line);
ResultCode RunWinGetText(Line& line);
ResultCode RunWinGet(Line& line);

// --- Waiting, closing, show state ---
ResultCode RunWinWait(Line& line);
ResultCode RunWinClose(Line& line);
ResultCode RunWinShowState(Line& line);
ResultCode RunWinMinimizeAll(Line& line);

// --- Activating, moving, titles ---
ResultCode RunWinActivate(Line& line);
ResultCode RunWinMove(Line& line);
ResultCode RunWinSetTitle(Line& line);

// --- Changing attributes, menus and messages ---
ResultCode RunWinSet(Line& line);
ResultCode RunWinMenuSelectItem(Line& line);
ResultCode RunPostMessage(Line& line);
ResultCode RunSendMessage(Line& line);

// --- Controls ---
ResultCode RunControlClick(Line& line);
ResultCode RunControlSend(Line& line);
ResultCode RunControlMove(Line& line);
ResultCode RunControlGetPos(Line& line);
ResultCode RunControlFocus(Line& line);
ResultCode RunControlGetFocus(Line& line);
ResultCode RunControlSetText(Line& line);
ResultCode RunControlGetText(Line& line);
ResultCode RunControl(Line& line);
ResultCode RunControlGet(Line& line);
ResultCode RunStatusBarGetText(Line& line);
ResultCode RunStatusBarWait(Line& line);

// --- The screen ---
ResultCode RunPixelGetColor(Line& line);
ResultCode RunPixelSearch(Line& line);
ResultCode RunImageSearch(Line& line);
