// Finding the control of the list functions in the thread's default script window, and the
// ListView data kept beside each ListView.
#include "ui/list_targets_win.h"

#include <commctrl.h>

#include <memory>
#include <utility>
#include <vector>

#include "exec/thread_settings.h"
#include "ui/gui_window.h"
#include "ui/list_view_sort_win.h"

namespace {

// The data of every ListView met, with its control; entries of controls that are gone are
// freed the next time one is made.
std::vector<std::pair<HWND, std::unique_ptr<ListViewData>>> g_list_view_data;

GuiWindow* TargetWindow() {
    GuiWindow* window = ThreadDefaultGuiWindow();
    if (!window) {
        // A thread without a default window takes the window "1", which becomes its default.
        window = FindGuiWindow(std::string("1"));
        if (!window)
            return nullptr;
        AddGuiReference(window);
        g_thread->default_gui_window = window;
    }
    return window->hwnd ? window : nullptr;
}

int HeaderColumnCount(HWND list_view) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(list_view, LVM_GETHEADER, 0, 0));
    int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    return columns < 0 ? 0 : columns > MaxListViewColumns ? MaxListViewColumns : columns;
}

}  // namespace

ListViewData* ListViewDataOf(GuiControlRec& control) {
    if (control.type != GuiControlType::ListView || !control.hwnd)
        return nullptr;
    if (control.list_view_data)
        return static_cast<ListViewData*>(control.list_view_data);
    std::erase_if(g_list_view_data, [](const auto& entry) { return !IsWindow(entry.first); });
    auto data = std::make_unique<ListViewData>();
    data->column_count = HeaderColumnCount(control.hwnd);
    control.list_view_data = data.get();
    g_list_view_data.emplace_back(control.hwnd, std::move(data));
    return static_cast<ListViewData*>(control.list_view_data);
}

void SortOnHeaderClick(GuiControlRec& control, int column) {
    ListViewTarget target{control.hwnd, ListViewDataOf(control)};
    if (target.data)
        SortListViewByHeaderClick(target, column);
}

bool TryFindListView(ListViewTarget* target) {
    GuiControlRec* control = CurrentListView(TargetWindow());
    if (!control || !control->hwnd || control->type != GuiControlType::ListView)
        return false;
    target->control = control->hwnd;
    target->data = ListViewDataOf(*control);
    if (!target->data)
        return false;
    // Columns may also come from Gui, Add and GuiControl after the data was made: they get
    // the records of plain text columns.
    ListViewData& data = *target->data;
    for (int columns = HeaderColumnCount(control->hwnd); data.column_count < columns;)
        data.columns[data.column_count++] = ListViewColumn{};
    return true;
}

bool TryFindTreeView(HWND* control) {
    GuiControlRec* tree = CurrentTreeView(TargetWindow());
    if (!tree || !tree->hwnd || tree->type != GuiControlType::TreeView)
        return false;
    *control = tree->hwnd;
    return true;
}

bool TryFindStatusBar(HWND* control) {
    GuiWindow* window = TargetWindow();
    if (!window || !window->status_bar)
        return false;
    *control = window->status_bar;
    return true;
}
