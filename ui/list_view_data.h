// What the list functions keep about each ListView beside the control itself: the type and
// sort options of its columns and the state of its last sort.
#pragma once

#include <cstdint>

constexpr int MaxListViewColumns = 200;

enum ListViewColumnType : uint8_t { ColumnText = 0, ColumnInteger = 1, ColumnFloat = 2 };
enum ListViewCaseMode : uint8_t { CaseInsensitive = 0, CaseSensitive = 1, CaseLocale = 2, CaseLogical = 3 };

struct ListViewColumn {
    uint8_t type = ColumnText;
    uint8_t no_sort = 0;           // a header click does not sort by it
    uint8_t case_mode = CaseInsensitive;
    uint8_t unidirectional = 0;    // repeated header clicks keep the direction
    uint8_t descending_first = 0;  // a first header click sorts descending
};

struct ListViewData {
    int last_sorted_column = -1;
    uint8_t last_sort_ascending = 0;
    uint8_t no_header_sort = 0;    // the ListView's "NoSort" option
    ListViewColumn columns[MaxListViewColumns];
    int column_count = 0;          // the header columns and those LV_InsertCol added
    int row_count_hint = 0;        // the "Count" option, waiting for the first row
};
