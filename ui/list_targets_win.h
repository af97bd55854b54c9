// Which control the LV_, TV_ and SB_ functions work on: in the current thread's default GUI
// window (the window "1" when the thread has none and it exists), its current ListView, its
// current TreeView, its status bar.
#pragma once

#include <windows.h>

#include "ui/list_view_data.h"

struct ListViewTarget {
    HWND control = nullptr;
    ListViewData* data = nullptr;
};

// False (and the function returns 0) when there is no such window or control.
bool TryFindListView(ListViewTarget* target);
bool TryFindTreeView(HWND* control);
bool TryFindStatusBar(HWND* control);

struct GuiControlRec;
// The ListView's data, made (with the columns Gui, Add gave it) on first use. Null for a
// control that is not a ListView.
ListViewData* ListViewDataOf(GuiControlRec& control);
// A click on the header of the ListView's 0-based column.
void SortOnHeaderClick(GuiControlRec& control, int column);
