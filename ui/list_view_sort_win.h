// Sorting a ListView's rows by one column: by a column option ("Sort", "SortDesc") and by a
// click on the column's header.
#pragma once

#include "ui/list_targets_win.h"

enum class SortDirection { Ascending, Descending };

// Sorts by the 0-based column in the given direction, whatever the column's no-sort flag.
void SortListView(const ListViewTarget& target, int column, SortDirection direction);

// A click on the header of the 0-based column: nothing when the ListView or the column is
// marked not to sort; else the column's first direction, or the other one when it was the
// last sorted and is not unidirectional.
void SortListViewByHeaderClick(const ListViewTarget& target, int column);
