// The ListView's sort machinery: the sort column's cells are read once and kept by the rows'
// item data (as numbers for Integer columns), and the rows are sorted on them. A comparison
// that read the cells through the rows' positions would meet rows the control is moving.
#include "ui/list_view_sort_win.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

std::wstring Wide(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

struct SortContext {
    ListViewColumn* record;
    bool descending;
    std::vector<std::string> cells;     // by the rows' item data
    std::vector<std::wstring> wide;     // the same, for a logical comparison
};

int CompareCells(SortContext& context, size_t first, size_t second) {
    const char* a = context.cells[first].c_str();
    const char* b = context.cells[second].c_str();
    if (context.record->type == ColumnFloat) {
        double x = TextToFloat(a), y = TextToFloat(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    switch (context.record->case_mode) {
    case CaseSensitive: return strcmp(a, b);
    case CaseLocale: return lstrcmpiA(a, b);
    case CaseLogical: return LogicalComparer()(context.wide[first].c_str(), context.wide[second].c_str());
    default: return AsciiCompareIgnoringCase(a, b);
    }
}

int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM context_address) {
    auto& context = *reinterpret_cast<SortContext*>(context_address);
    int order = CompareCells(context, static_cast<size_t>(first), static_cast<size_t>(second));
    return context.descending ? -order : order;
}

int CALLBACK CompareIntegers(LPARAM first, LPARAM second, LPARAM descending) {
    auto a = static_cast<int64_t>(static_cast<int32_t>(first)), b = static_cast<int64_t>(static_cast<int32_t>(second));
    int64_t difference = descending ? b - a : a - b;
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

void ReadCell(HWND control, int row, int column, char* text, int size) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = size;
    text[0] = '\0';
    SendMessageA(control, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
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
    auto value = static_cast<int64_t>(strtoull(hexadecimal ? digits + 2 : digits, nullptr, hexadecimal ? 16 : 10));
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

void SortByTexts(HWND control, int column, int rows, ListViewColumn& record, bool descending) {
    // Without the system's logical comparison the column compares by the locale for good.
    if (record.case_mode == CaseLogical && !LogicalComparer())
        record.case_mode = CaseLocale;
    SortContext context{&record, descending, {}, {}};
    context.cells.resize(static_cast<size_t>(rows));
    auto text = std::make_unique<char[]>(SortTextSize);
    for (int row = 0; row < rows; ++row) {
        ReadCell(control, row, column, text.get(), SortTextSize);
        context.cells[static_cast<size_t>(row)] = text.get();
        SetItemData(control, row, row);
    }
    if (record.case_mode == CaseLogical && record.type == ColumnText) {
        context.wide.reserve(context.cells.size());
        for (const std::string& cell : context.cells)
            context.wide.push_back(Wide(cell));
    }
    SendMessageA(control, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(CompareRows));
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
    // Redrawing after every row the sort touches costs more than the sort: the control is
    // redrawn once at the end instead (unless the script had turned redrawing off, which
    // also clears WS_VISIBLE).
    bool redraw = (GetWindowLongA(target.control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (redraw)
        SendMessageA(target.control, WM_SETREDRAW, FALSE, 0);
    if (record.type == ColumnInteger)
        SortByIntegers(target.control, column, rows, descending);
    else
        SortByTexts(target.control, column, rows, record, descending);
    if (redraw) {
        SendMessageA(target.control, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(target.control, nullptr, TRUE);
    }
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
