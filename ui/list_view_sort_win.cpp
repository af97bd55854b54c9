// The ListView's sort machinery. Integer columns are read once and sorted on their numbers;
// text and float columns are compared cell by cell through the rows' positions.
#include "ui/list_view_sort_win.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"

namespace {

constexpr int SortTextSize = 8192;  // 8,191 characters and the terminating zero

using LogicalCompare = int(WINAPI*)(const wchar_t*, const wchar_t*);

// StrCmpLogicalW of "shlwapi", looked up at the first logical sort; null when missing.
LogicalCompare LogicalComparer() {
    static bool looked_up = false;
    static LogicalCompare compare = nullptr;
    if (!looked_up) {
        looked_up = true;
        if (HMODULE shlwapi = LoadLibraryA("shlwapi"))
            compare = reinterpret_cast<LogicalCompare>(reinterpret_cast<void*>(GetProcAddress(shlwapi, "StrCmpLogicalW")));
    }
    return compare;
}

struct SortContext {
    HWND control;
    int column;
    ListViewColumn* record;
    bool descending;
    bool by_item_data;  // rows found by their item data, not their positions
    bool called;
    char first[SortTextSize];
    char second[SortTextSize];
};

void ReadCell(HWND control, int row, int column, char* text, int size) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = size;
    text[0] = '\0';
    SendMessageA(control, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int RowWithItemData(HWND control, LPARAM data) {
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = data;
    return static_cast<int>(SendMessageA(control, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

int CompareLogical(const char* first, const char* second, ListViewColumn& record) {
    LogicalCompare compare = LogicalComparer();
    if (!compare) {
        record.case_mode = CaseLocale;  // for good: the system cannot compare this way
        return lstrcmpiA(first, second);
    }
    wchar_t wide_first[SortTextSize], wide_second[SortTextSize];
    if (!MultiByteToWideChar(CP_ACP, 0, first, -1, wide_first, SortTextSize))
        wide_first[0] = L'\0';
    if (!MultiByteToWideChar(CP_ACP, 0, second, -1, wide_second, SortTextSize))
        wide_second[0] = L'\0';
    return compare(wide_first, wide_second);
}

int CompareTexts(SortContext& context) {
    const char* first = context.first;
    const char* second = context.second;
    if (context.record->type == ColumnFloat) {
        double a = TextToFloat(first), b = TextToFloat(second);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    switch (context.record->case_mode) {
    case CaseSensitive: return strcmp(first, second);
    case CaseLocale: return lstrcmpiA(first, second);
    case CaseLogical: return CompareLogical(first, second, *context.record);
    default: return AsciiCompareIgnoringCase(first, second);
    }
}

int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM context_address) {
    auto& context = *reinterpret_cast<SortContext*>(context_address);
    context.called = true;
    int first_row = static_cast<int>(first), second_row = static_cast<int>(second);
    if (context.by_item_data) {
        first_row = RowWithItemData(context.control, first);
        second_row = RowWithItemData(context.control, second);
    }
    ReadCell(context.control, first_row, context.column, context.first, SortTextSize);
    ReadCell(context.control, second_row, context.column, context.second, SortTextSize);
    int order = CompareTexts(context);
    return context.descending ? -order : order;
}

int CALLBACK CompareIntegers(LPARAM first, LPARAM second, LPARAM descending) {
    auto a = static_cast<int64_t>(static_cast<int32_t>(first)), b = static_cast<int64_t>(static_cast<int32_t>(second));
    int64_t difference = descending ? b - a : a - b;
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

void SetItemData(HWND control, int row, LPARAM data) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = data;
    SendMessageA(control, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// A cell as a 32-bit integer: hexadecimal after "0x", else decimal; unreadable text is 0.
int32_t CellInteger(const char* text) {
    const char* start = text + strspn(text, " \t");
    const char* digits = *start == '-' || *start == '+' ? start + 1 : start;
    bool hexadecimal = digits[0] == '0' && AsciiLower(digits[1]) == 'x';
    int64_t value = static_cast<int64_t>(strtoull(hexadecimal ? digits + 2 : digits, nullptr, hexadecimal ? 16 : 10));
    if (*start == '-')
        value = -value;
    return static_cast<int32_t>(value);
}

void SortByIntegers(HWND control, int column, int rows, bool descending) {
    char text[64];
    for (int row = 0; row < rows; ++row) {
        ReadCell(control, row, column, text, sizeof text);
        SetItemData(control, row, static_cast<LPARAM>(CellInteger(text)));
    }
    SendMessageA(control, LVM_SORTITEMS, static_cast<WPARAM>(descending), reinterpret_cast<LPARAM>(CompareIntegers));
}

void SortByTexts(HWND control, int column, ListViewColumn& record, bool descending) {
    auto context = std::make_unique<SortContext>();
    *context = SortContext{control, column, &record, descending, false, false, {}, {}};
    SendMessageA(control, LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(context.get()), reinterpret_cast<LPARAM>(CompareRows));
    if (context->called)
        return;
    // Older controls know only item data: number the rows and find them by it.
    for (int row = 0, rows = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0)); row < rows; ++row)
        SetItemData(control, row, row);
    context->by_item_data = true;
    SendMessageA(control, LVM_SORTITEMS, reinterpret_cast<WPARAM>(context.get()), reinterpret_cast<LPARAM>(CompareRows));
}

}  // namespace

void SortListView(const ListViewTarget& target, int column, SortDirection direction) {
    if (column < 0 || column >= MaxListViewColumns)
        return;
    auto rows = static_cast<int>(SendMessageA(target.control, LVM_GETITEMCOUNT, 0, 0));
    if (rows < 2)
        return;
    ListViewColumn& record = target.data->columns[column];
    bool descending = direction == SortDirection::Descending;
    if (record.type == ColumnInteger)
        SortByIntegers(target.control, column, rows, descending);
    else
        SortByTexts(target.control, column, record, descending);
    target.data->last_sorted_column = column;
    target.data->last_sort_ascending = !descending;
}

void SortListViewByHeaderClick(const ListViewTarget& target, int column) {
    if (column < 0 || column >= MaxListViewColumns || target.data->no_header_sort)
        return;
    const ListViewColumn& record = target.data->columns[column];
    if (record.no_sort)
        return;
    SortDirection first = record.descending_first ? SortDirection::Descending : SortDirection::Ascending;
    SortDirection direction = first;
    if (column == target.data->last_sorted_column && !record.unidirectional)
        direction = target.data->last_sort_ascending ? SortDirection::Descending : SortDirection::Ascending;
    SortListView(target, column, direction);
}
