// The LV_ functions: rows and columns of the current ListView, filled, changed, read and
// deleted.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "ui/list_functions.h"
#include "ui/list_targets_win.h"
#include "ui/list_view_sort_win.h"
#include "ui/option_words.h"

namespace {

constexpr size_t MaxCellText = 8191;

// A parameter's text that lives while the next ones are read.
struct RowOptions {
    UINT state_mask = 0;
    UINT state = 0;
    bool check_given = false;
    bool checked = false;
    int icon = -1;  // none given
    int first_column = 1;
    bool visible = false;
};

RowOptions ParseRowOptions(const char* options) {
    RowOptions parsed;
    OptionWord word;
    for (const char* cursor = options; TryNextOptionWord(&cursor, &word);) {
        bool on;
        int64_t number;
        if (TryOnOffOption(word, "Select", &on)) {
            parsed.state_mask |= LVIS_SELECTED;
            parsed.state = on ? parsed.state | LVIS_SELECTED : parsed.state & ~LVIS_SELECTED;
        } else if (TryOnOffOption(word, "Focus", &on)) {
            parsed.state_mask |= LVIS_FOCUSED;
            parsed.state = on ? parsed.state | LVIS_FOCUSED : parsed.state & ~LVIS_FOCUSED;
        } else if (TryOnOffOption(word, "Check", &on)) {
            parsed.check_given = true;
            parsed.checked = on;
        } else if (!word.minus && TryNumberedOption(word, "Col", &number)) {
            parsed.first_column = number < 1 ? 1 : static_cast<int>(number);
        } else if (!word.minus && TryNumberedOption(word, "Icon", &number)) {
            parsed.icon = static_cast<int>(number - 1);
        } else if (OptionWordIs(word, "Vis")) {
            parsed.visible = true;
        }
    }
    return parsed;
}

UINT CheckStateImage(bool checked) { return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1); }

bool SetCellText(HWND control, int row, int column, const char* text) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    return SendMessageA(control, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}

// The value parameters from `first_value` on go to the columns after the row's own text.
// Returns false when the control refused one.
bool SetFollowingCells(HWND control, int row, const RowOptions& options, EvalToken* values[], int value_count) {
    int column = options.first_column == 1 ? 1 : options.first_column - 1;  // 0-based
    int first = options.first_column == 1 ? 1 : 0;
    bool all_taken = true;
    for (int i = first; i < value_count; ++i, ++column)
        if (!SetCellText(control, row, column, TokenToString(*values[i]).c_str()))
            all_taken = false;
    return all_taken;
}

// LV_Add and LV_Insert: a new row at `index` (0-based, past the end appends).
int64_t InsertRow(const ListViewTarget& target, int index, const char* options_text, EvalToken* values[],
                  int value_count) {
    RowOptions options = ParseRowOptions(options_text);
    std::string first_text = value_count > 0 && options.first_column == 1 ? TokenToString(*values[0]) : "";
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_STATE | (options.icon >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = first_text.data();
    item.stateMask = options.state_mask;
    item.state = options.state;
    item.iImage = options.icon;
    int row = static_cast<int>(SendMessageA(target.control, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0)
        return 0;
    if (options.check_given && options.checked) {
        LVITEMA state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = CheckStateImage(true);
        SendMessageA(target.control, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
    (void)SetFollowingCells(target.control, row, options, values, value_count);
    if (target.data->row_count_hint) {
        SendMessageA(target.control, LVM_SETITEMCOUNT, static_cast<WPARAM>(target.data->row_count_hint), 0);
        target.data->row_count_hint = 0;
    }
    return row + 1;
}

// "Vis" counts only when LV_Modify changes one row.
enum class RowScope { OneRow, EveryRow };

bool ModifyRow(HWND control, int row, const RowOptions& options, EvalToken* values[], int value_count,
               RowScope scope) {
    bool all_taken = true;
    LVITEMA item{};
    std::string first_text;
    if (value_count > 0 && options.first_column == 1) {
        first_text = TokenToString(*values[0]);
        item.mask |= LVIF_TEXT;
        item.pszText = first_text.data();
    }
    item.stateMask = options.state_mask;
    item.state = options.state;
    if (options.check_given) {
        item.stateMask |= LVIS_STATEIMAGEMASK;
        item.state |= CheckStateImage(options.checked);
    }
    if (item.stateMask)
        item.mask |= LVIF_STATE;
    if (options.icon >= 0) {
        item.mask |= LVIF_IMAGE;
        item.iImage = options.icon;
    }
    if (item.mask) {
        item.iItem = row;
        if (!SendMessageA(control, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
            all_taken = false;
    }
    if (scope == RowScope::OneRow && options.visible)
        SendMessageA(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    if (!SetFollowingCells(control, row, options, values, value_count))
        all_taken = false;
    return all_taken;
}

int RowCount(HWND control) { return static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0)); }

bool IsReportView(HWND control) { return (GetWindowLongA(control, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT; }

int HeaderColumnCount(HWND control) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(control, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// --- Columns ---

enum class AutoSize { None, Contents, ContentsAndHeader };

struct ColumnChange {
    ListViewColumn record;
    int format = LVCFMT_LEFT;
    int width = -1;  // none given
    int image = -1;
    bool image_given = false;
    AutoSize auto_size = AutoSize::None;
    enum class Sort { None, Ascending, Descending } sort = Sort::None;
};

void ApplyColumnOptions(const char* options, ColumnChange& change) {
    OptionWord word;
    for (const char* cursor = options; TryNextOptionWord(&cursor, &word);) {
        int64_t number;
        bool on = !word.minus;
        auto set_alignment = [&](int value) { change.format = (change.format & ~LVCFMT_JUSTIFYMASK) | value; };
        if (TryIntegerOption(word, &number)) {
            change.width = static_cast<int>(number);
            change.auto_size = AutoSize::None;
        } else if (OptionWordIs(word, "AutoHdr")) {
            change.auto_size = AutoSize::ContentsAndHeader;
        } else if (OptionWordIs(word, "Auto")) {
            change.auto_size = AutoSize::Contents;
        } else if (OptionWordIs(word, "Integer")) {
            change.record.type = ColumnInteger;
            set_alignment(LVCFMT_RIGHT);
        } else if (OptionWordIs(word, "Float")) {
            change.record.type = ColumnFloat;
            set_alignment(LVCFMT_RIGHT);
        } else if (OptionWordIs(word, "Text")) {
            change.record.type = ColumnText;
        } else if (OptionWordIs(word, "Left")) {
            set_alignment(LVCFMT_LEFT);
        } else if (OptionWordIs(word, "Right")) {
            set_alignment(on ? LVCFMT_RIGHT : LVCFMT_LEFT);
        } else if (OptionWordIs(word, "Center")) {
            set_alignment(on ? LVCFMT_CENTER : LVCFMT_LEFT);
        } else if (OptionWordIs(word, "IconRight")) {
            change.format = on ? change.format | LVCFMT_BITMAP_ON_RIGHT : change.format & ~LVCFMT_BITMAP_ON_RIGHT;
        } else if (OptionWordIs(word, "Icon") && word.minus) {
            change.format &= ~LVCFMT_IMAGE;
            change.image_given = false;
        } else if (!word.minus && TryNumberedOption(word, "Icon", &number)) {
            change.format |= LVCFMT_IMAGE;
            change.image = static_cast<int>(number - 1);
            change.image_given = true;
        } else if (OptionWordIs(word, "CaseLocale")) {
            change.record.case_mode = CaseLocale;
        } else if (OptionWordIs(word, "Case")) {
            change.record.case_mode = on ? CaseSensitive : CaseInsensitive;
        } else if (OptionWordIs(word, "Logical")) {
            change.record.case_mode = CaseLogical;
        } else if (OptionWordIs(word, "Desc")) {
            change.record.descending_first = on;
        } else if (OptionWordIs(word, "Uni")) {
            change.record.unidirectional = on;
        } else if (OptionWordIs(word, "NoSort")) {
            change.record.no_sort = on;
        } else if (OptionWordIs(word, "SortDesc")) {
            change.sort = ColumnChange::Sort::Descending;
        } else if (OptionWordIs(word, "Sort")) {
            change.sort = ColumnChange::Sort::Ascending;
        }
    }
}

void FinishColumnChange(const ListViewTarget& target, int column, const ColumnChange& change) {
    if (change.auto_size != AutoSize::None && IsReportView(target.control))
        SendMessageA(target.control, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                     change.auto_size == AutoSize::Contents ? LVSCW_AUTOSIZE : LVSCW_AUTOSIZE_USEHEADER);
    if (change.sort != ColumnChange::Sort::None)
        SortListView(target, column,
                     change.sort == ColumnChange::Sort::Ascending ? SortDirection::Ascending : SortDirection::Descending);
}

bool TryListView(EvalToken& result, ListViewTarget* target) {
    result = IntegerToken(0);
    return TryFindListView(target);
}

Variable* OutputVariable(EvalToken& token) {
    return token.kind == TkVar && token.variable ? token.variable->Target() : nullptr;
}

}  // namespace

// LV_Add([Options, Col1, Col2, ...])
void LvAddFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    std::string options = count > 0 ? TokenToString(*parameters[0]) : "";
    result = IntegerToken(InsertRow(target, RowCount(target.control), options.c_str(), parameters + 1,
                                    count > 1 ? count - 1 : 0));
}

// LV_Insert(RowNumber [, Options, Col1, ...])
void LvInsertFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    int64_t row = TokenToInteger(*parameters[0]);
    if (row < 1)
        return;
    std::string options = count > 1 ? TokenToString(*parameters[1]) : "";
    int index = row - 1 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(row - 1);
    result = IntegerToken(InsertRow(target, index, options.c_str(), parameters + 2, count > 2 ? count - 2 : 0));
}

// LV_Modify(RowNumber, Options [, NewCol1, ...])
void LvModifyFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    int64_t row = TokenToInteger(*parameters[0]);
    if (row < 0)
        return;
    RowOptions options = ParseRowOptions(TokenToString(*parameters[1]).c_str());
    EvalToken** values = parameters + 2;
    int value_count = count > 2 ? count - 2 : 0;
    bool all_taken = true;
    if (row == 0) {
        for (int each = 0, rows = RowCount(target.control); each < rows; ++each)
            if (!ModifyRow(target.control, each, options, values, value_count, RowScope::EveryRow))
                all_taken = false;
    } else {
        all_taken = ModifyRow(target.control, static_cast<int>(row - 1), options, values, value_count, RowScope::OneRow);
    }
    result = IntegerToken(all_taken ? 1 : 0);
}

// LV_Delete([RowNumber])
void LvDeleteFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    if (count == 0) {
        result = IntegerToken(SendMessageA(target.control, LVM_DELETEALLITEMS, 0, 0) ? 1 : 0);
        return;
    }
    int64_t row = TokenToInteger(*parameters[0]);
    if (row < 1)
        return;
    result = IntegerToken(SendMessageA(target.control, LVM_DELETEITEM, static_cast<WPARAM>(row - 1), 0) ? 1 : 0);
}

// LV_GetCount(["Selected" | "Column"])
void LvGetCountFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    std::string which = count > 0 ? TokenToString(*parameters[0]) : "";
    if (which.empty())
        result = IntegerToken(RowCount(target.control));
    else if (AsciiLower(which[0]) == 's')
        result = IntegerToken(static_cast<int64_t>(SendMessageA(target.control, LVM_GETSELECTEDCOUNT, 0, 0)));
    else if (which.size() >= 3 && AsciiLower(which[0]) == 'c' && AsciiLower(which[1]) == 'o' &&
             AsciiLower(which[2]) == 'l')
        result = IntegerToken(target.data->column_count);
}

// LV_GetNext([StartRow, "Checked" | "Focused"])
void LvGetNextFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    int64_t start_row = count > 0 ? TokenToInteger(*parameters[0]) : 0;
    int start = start_row < 1 ? -1 : static_cast<int>(start_row - 1);
    std::string which = count > 1 ? TokenToString(*parameters[1]) : "";
    size_t first = which.find_first_not_of(" \t");
    char letter = first == std::string::npos ? '\0' : AsciiLower(which[first]);
    if (letter == 'c') {
        for (int row = start + 1, rows = RowCount(target.control); row < rows; ++row) {
            auto state = static_cast<UINT>(SendMessageA(target.control, LVM_GETITEMSTATE, static_cast<WPARAM>(row),
                                                        LVIS_STATEIMAGEMASK));
            if ((state & LVIS_STATEIMAGEMASK) != INDEXTOSTATEIMAGEMASK(1)) {
                result = IntegerToken(row + 1);
                return;
            }
        }
        return;
    }
    UINT flags;
    if (letter == '\0')
        flags = LVNI_SELECTED;
    else if (letter == 'f')
        flags = LVNI_FOCUSED;
    else
        return;
    auto row = static_cast<int>(SendMessageA(target.control, LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
    result = IntegerToken(row + 1);
}

// LV_GetText(OutputVar, RowNumber [, ColumnNumber])
void LvGetTextFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    Variable* output = OutputVariable(*parameters[0]);
    int64_t row = TokenToInteger(*parameters[1]);
    int64_t column = count > 2 ? TokenToInteger(*parameters[2]) : 1;
    if (!output || row < 0 || column < 1)
        return;
    char text[MaxCellText + 1] = "";
    bool read;
    if (row == 0) {
        LVCOLUMNA header{};
        header.mask = LVCF_TEXT;
        header.pszText = text;
        header.cchTextMax = sizeof text;
        read = SendMessageA(target.control, LVM_GETCOLUMNA, static_cast<WPARAM>(column - 1),
                            reinterpret_cast<LPARAM>(&header)) != 0;
    } else {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(row - 1);
        item.iSubItem = static_cast<int>(column - 1);
        item.pszText = text;
        item.cchTextMax = sizeof text;
        read = SendMessageA(target.control, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
        // The control may answer with a text of its own instead of copying into ours.
        if (read && item.pszText != text && item.pszText)
            snprintf(text, sizeof text, "%s", item.pszText);
    }
    if (!read)
        text[0] = '\0';
    if (output->Assign(text) != Ok)
        return;
    result = IntegerToken(read ? 1 : 0);
}

// LV_SetImageList(ImageListID [, 0 large | 1 small | 2 state])
void LvSetImageListFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    auto list = reinterpret_cast<HIMAGELIST>(static_cast<intptr_t>(TokenToInteger(*parameters[0])));
    int which;
    if (count > 1) {
        int64_t given = TokenToInteger(*parameters[1]);
        which = given == 0 ? LVSIL_NORMAL : given == 2 ? LVSIL_STATE : LVSIL_SMALL;
    } else {
        int width = 0, height = 0;
        ImageList_GetIconSize(list, &width, &height);
        which = width > GetSystemMetrics(SM_CXSMICON) ? LVSIL_NORMAL : LVSIL_SMALL;
    }
    LRESULT previous = SendMessageA(target.control, LVM_SETIMAGELIST, static_cast<WPARAM>(which),
                                    reinterpret_cast<LPARAM>(list));
    result = IntegerToken(static_cast<int64_t>(previous));
}

// LV_InsertCol(ColumnNumber [, Options, Title])
void LvInsertColFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    int64_t column = TokenToInteger(*parameters[0]);
    if (column < 1 || target.data->column_count >= MaxListViewColumns)
        return;
    ColumnChange change;
    change.auto_size = AutoSize::ContentsAndHeader;
    if (count > 1)
        ApplyColumnOptions(TokenToString(*parameters[1]).c_str(), change);
    std::string title = count > 2 ? TokenToString(*parameters[2]) : "";
    LVCOLUMNA header{};
    header.mask = LVCF_FMT | LVCF_TEXT | (change.width >= 0 ? LVCF_WIDTH : 0) | (change.image_given ? LVCF_IMAGE : 0);
    header.fmt = change.format;
    header.cx = change.width;
    header.pszText = title.data();
    header.iImage = change.image;
    int position = column - 1 > MaxListViewColumns ? MaxListViewColumns : static_cast<int>(column - 1);
    auto index = static_cast<int>(
        SendMessageA(target.control, LVM_INSERTCOLUMNA, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&header)));
    if (index < 0)
        return;
    ListViewData& data = *target.data;
    if (index > data.column_count)
        index = data.column_count;
    memmove(&data.columns[index + 1], &data.columns[index],
            sizeof(ListViewColumn) * static_cast<size_t>(data.column_count - index));
    data.columns[index] = change.record;
    ++data.column_count;
    FinishColumnChange(target, index, change);
    result = IntegerToken(index + 1);
}

// LV_ModifyCol([ColumnNumber, Options, Title])
void LvModifyColFunction(EvalToken& result, EvalToken* parameters[], int count) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    if (count == 0) {
        if (!IsReportView(target.control))
            return;
        for (int column = 0, columns = HeaderColumnCount(target.control); column < columns; ++column)
            SendMessageA(target.control, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE);
        result = IntegerToken(1);
        return;
    }
    int64_t column_number = TokenToInteger(*parameters[0]);
    if (column_number < 1 || column_number > MaxListViewColumns)
        return;
    int column = static_cast<int>(column_number - 1);
    if (count == 1) {
        if (IsReportView(target.control))
            result = IntegerToken(SendMessageA(target.control, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                                               LVSCW_AUTOSIZE)
                                      ? 1
                                      : 0);
        return;
    }
    ListViewData& data = *target.data;
    ColumnChange change;
    if (column < data.column_count)
        change.record = data.columns[column];
    LVCOLUMNA current{};
    current.mask = LVCF_FMT | LVCF_IMAGE;
    if (SendMessageA(target.control, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&current))) {
        change.format = current.fmt & (LVCFMT_JUSTIFYMASK | LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT);
        change.image = current.iImage;
        change.image_given = (current.fmt & LVCFMT_IMAGE) != 0;
    }
    ApplyColumnOptions(TokenToString(*parameters[1]).c_str(), change);
    std::string title = count > 2 ? TokenToString(*parameters[2]) : "";
    LVCOLUMNA header{};
    header.mask = LVCF_FMT | (count > 2 ? LVCF_TEXT : 0) | (change.width >= 0 ? LVCF_WIDTH : 0) |
                  (change.image_given ? LVCF_IMAGE : 0);
    header.fmt = change.format;
    header.cx = change.width;
    header.pszText = title.data();
    header.iImage = change.image;
    if (!SendMessageA(target.control, LVM_SETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header)))
        return;
    if (column < data.column_count)
        data.columns[column] = change.record;
    FinishColumnChange(target, column, change);
    result = IntegerToken(1);
}

// LV_DeleteCol(ColumnNumber)
void LvDeleteColFunction(EvalToken& result, EvalToken* parameters[], int) {
    ListViewTarget target;
    if (!TryListView(result, &target))
        return;
    int64_t column_number = TokenToInteger(*parameters[0]);
    if (column_number < 1 || column_number > MaxListViewColumns)
        return;
    auto column = static_cast<int>(column_number - 1);
    if (!SendMessageA(target.control, LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0))
        return;
    ListViewData& data = *target.data;
    if (column < data.column_count) {
        memmove(&data.columns[column], &data.columns[column + 1],
                sizeof(ListViewColumn) * static_cast<size_t>(data.column_count - column - 1));
        --data.column_count;
        data.columns[data.column_count] = ListViewColumn{};
        if (data.last_sorted_column == column)
            data.last_sorted_column = -1;
        else if (data.last_sorted_column > column)
            --data.last_sorted_column;
    }
    result = IntegerToken(1);
}
