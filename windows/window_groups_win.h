// Window groups: named lists of window criteria that GroupAdd fills and the group
// commands and the qls_group criterion use.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "windows/window_search_win.h"

struct Label;
struct ThreadSettings;

struct WindowGroup {
    std::string name;
    std::vector<WindowSpec> specs;
    Label* jump_label = nullptr;
    // Whether the last group command on it was GroupActivate (else GroupDeactivate).
    bool activating = true;
};

// The group of that name (ignoring case), or null.
WindowGroup* FindWindowGroup(const char* name);
// The index of the first entry whose criteria `window` matches under `settings`, or -1.
int GroupSpecMatching(const WindowGroup& group, HWND window, const ThreadSettings& settings);
// The top-level windows, in Z-order, that match any of the group's entries (visible
// ones unless hidden windows are detected).
std::vector<HWND> GroupMembers(const WindowGroup& group, const ThreadSettings& settings);
// For the commands that take "qls_group NAME" as their whole WinTitle: the group named, or null
// when the criteria are not that form (or name no group; `is_group_form` tells which).
WindowGroup* GroupOfCriteria(const WindowCriteria& criteria, bool* is_group_form);
