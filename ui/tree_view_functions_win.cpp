// The TV_ functions: building, changing, walking and reading the current TreeView. An item's
// ID is its handle as an integer.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "ui/list_functions.h"
#include "ui/list_targets_win.h"
#include "ui/option_words.h"

namespace {

constexpr size_t MaxItemText = 8191;

HTREEITEM ItemOf(EvalToken& token) {
    return reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(TokenToInteger(token)));
}

EvalToken ItemToken(HTREEITEM item) { return IntegerToken(static_cast<int64_t>(reinterpret_cast<intptr_t>(item))); }

HTREEITEM Relative(HWND control, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(control, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

bool TryTreeView(EvalToken& result, HWND* control) {
    result = IntegerToken(0);
    return TryFindTreeView(control);
}

UINT CheckStateImage(bool checked) { return INDEXTOSTATEIMAGEMASK(checked ? 2 : 1); }

bool IsChecked(HWND control, HTREEITEM item) {
    auto state = static_cast<UINT>(SendMessageA(control, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
    return (state & TVIS_STATEIMAGEMASK) == CheckStateImage(true);
}

// The item after `item` in display order of the whole tree, expanded or not.
HTREEITEM NextInFullOrder(HWND control, HTREEITEM item) {
    if (!item)
        return Relative(control, nullptr, TVGN_ROOT);
    if (HTREEITEM child = Relative(control, item, TVGN_CHILD))
        return child;
    for (HTREEITEM ancestor = item; ancestor; ancestor = Relative(control, ancestor, TVGN_PARENT))
        if (HTREEITEM sibling = Relative(control, ancestor, TVGN_NEXT))
            return sibling;
    return nullptr;
}

struct ItemOptions {
    UINT state_mask = 0;
    UINT state = 0;
    int image = -1;
    bool select = false;
    bool visible = false;
    bool visible_first = false;
    HTREEITEM insert_after = TVI_LAST;
};

// TV_Add's and TV_Modify's options. TV_Modify's "Expand" and "Sort" act at once, as they come;
// `refused` tells of a refusal.
ItemOptions ParseItemOptions(HWND control, const char* options, HTREEITEM modified, bool* refused) {
    ItemOptions parsed;
    OptionWord word;
    for (const char* cursor = options; TryNextOptionWord(&cursor, &word);) {
        bool on;
        int64_t number;
        if (OptionWordIs(word, "Select")) {
            if (!word.minus)
                parsed.select = true;
        } else if (OptionWordIs(word, "VisFirst")) {
            parsed.visible_first = !word.minus;
        } else if (OptionWordIs(word, "Vis")) {
            parsed.visible = !word.minus;
        } else if (OptionWordIs(word, "Bold")) {
            parsed.state_mask |= TVIS_BOLD;
            parsed.state = word.minus ? parsed.state & ~TVIS_BOLD : parsed.state | TVIS_BOLD;
        } else if (TryOnOffOption(word, "Expand", &on)) {
            if (modified) {
                if (!SendMessageA(control, TVM_EXPAND, on ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(modified)))
                    *refused = true;
            } else if (on) {
                parsed.state_mask |= TVIS_EXPANDED;
                parsed.state |= TVIS_EXPANDED;
            }
        } else if (TryOnOffOption(word, "Check", &on)) {
            parsed.state_mask |= TVIS_STATEIMAGEMASK;
            parsed.state = (parsed.state & ~TVIS_STATEIMAGEMASK) | CheckStateImage(on);
        } else if (!word.minus && TryNumberedOption(word, "Icon", &number)) {
            parsed.image = static_cast<int>(number - 1);
        } else if (OptionWordIs(word, "Sort")) {
            if (modified)
                SendMessageA(control, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(modified));
            else
                parsed.insert_after = TVI_SORT;
        } else if (OptionWordIs(word, "First")) {
            parsed.insert_after = TVI_FIRST;
        } else if (TryIntegerOption(word, &number)) {
            parsed.insert_after = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(number));
        }
    }
    return parsed;
}

// "Vis", "VisFirst" and "Select", in that order. False when the selection was refused.
bool FinishItem(HWND control, HTREEITEM item, const ItemOptions& options) {
    if (options.visible)
        SendMessageA(control, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    if (options.visible_first)
        SendMessageA(control, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
    if (options.select)
        return SendMessageA(control, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
    return true;
}

Variable* OutputVariable(EvalToken& token) {
    return token.kind == TkVar && token.variable ? token.variable->Target() : nullptr;
}

}  // namespace

// TV_Add(Name [, ParentItemID, Options])
void TvAddFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    std::string name = TokenToString(*parameters[0]);
    HTREEITEM parent = count > 1 ? ItemOf(*parameters[1]) : nullptr;
    bool refused = false;
    ItemOptions options = ParseItemOptions(control, count > 2 ? TokenToString(*parameters[2]).c_str() : "", nullptr, &refused);
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = options.insert_after;
    insert.item.mask = TVIF_TEXT | (options.state_mask ? TVIF_STATE : 0) |
                       (options.image >= 0 ? TVIF_IMAGE | TVIF_SELECTEDIMAGE : 0);
    insert.item.pszText = name.data();
    insert.item.stateMask = options.state_mask;
    insert.item.state = options.state;
    insert.item.iImage = insert.item.iSelectedImage = options.image;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(control, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!item)
        return;
    (void)FinishItem(control, item, options);
    result = ItemToken(item);
}

// TV_Modify(ItemID [, Options, NewName])
void TvModifyFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    HTREEITEM item = ItemOf(*parameters[0]);
    if (count == 1) {
        if (SendMessageA(control, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)))
            result = ItemToken(item);
        return;
    }
    bool refused = false;
    ItemOptions options = ParseItemOptions(control, TokenToString(*parameters[1]).c_str(), item, &refused);
    std::string name = count > 2 ? TokenToString(*parameters[2]) : "";
    TVITEMA change{};
    change.hItem = item;
    change.mask = (count > 2 ? TVIF_TEXT : 0) | (options.state_mask ? TVIF_STATE : 0) |
                  (options.image >= 0 ? TVIF_IMAGE | TVIF_SELECTEDIMAGE : 0);
    change.pszText = name.data();
    change.stateMask = options.state_mask;
    change.state = options.state;
    change.iImage = change.iSelectedImage = options.image;
    if (change.mask && !SendMessageA(control, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)))
        refused = true;
    if (!FinishItem(control, item, options))
        refused = true;
    if (!refused)
        result = ItemToken(item);
}

// TV_Delete([ItemID])
void TvDeleteFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    HTREEITEM item = count > 0 ? ItemOf(*parameters[0]) : nullptr;
    LPARAM which = item ? reinterpret_cast<LPARAM>(item) : reinterpret_cast<LPARAM>(TVI_ROOT);
    result = IntegerToken(SendMessageA(control, TVM_DELETEITEM, 0, which) ? 1 : 0);
}

void TvGetSelectionFunction(EvalToken& result, EvalToken*[], int) {
    HWND control;
    if (TryTreeView(result, &control))
        result = ItemToken(Relative(control, nullptr, TVGN_CARET));
}

void TvGetCountFunction(EvalToken& result, EvalToken*[], int) {
    HWND control;
    if (TryTreeView(result, &control))
        result = IntegerToken(static_cast<int64_t>(SendMessageA(control, TVM_GETCOUNT, 0, 0)));
}

// TV_GetParent, TV_GetChild and TV_GetPrev, told apart by their names.
void TvGetRelativeFunction(EvalToken& result, EvalToken* parameters[], int) {
    const char* name = result.function_name;
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    UINT relation = AsciiEqualIgnoringCase(name, "TV_GetParent")  ? TVGN_PARENT
                    : AsciiEqualIgnoringCase(name, "TV_GetChild") ? TVGN_CHILD
                                                                   : TVGN_PREVIOUS;
    HTREEITEM item = ItemOf(*parameters[0]);
    if (!item)
        return;  // item 0 has no relatives; the control would read it as the root
    result = ItemToken(Relative(control, item, relation));
}

// TV_GetNext([ItemID, "Full" | "Checked"])
void TvGetNextFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    HTREEITEM item = count > 0 ? ItemOf(*parameters[0]) : nullptr;
    std::string which = count > 1 ? TokenToString(*parameters[1]) : "";
    size_t first = which.find_first_not_of(" \t");
    char letter = first == std::string::npos ? '\0' : AsciiLower(which[first]);
    switch (letter) {
    case '\0': result = ItemToken(item ? Relative(control, item, TVGN_NEXT) : Relative(control, nullptr, TVGN_ROOT)); return;
    case 'f': result = ItemToken(NextInFullOrder(control, item)); return;
    case 'c':
        for (item = NextInFullOrder(control, item); item; item = NextInFullOrder(control, item))
            if (IsChecked(control, item))
                break;
        result = ItemToken(item);
        return;
    default: return;
    }
}

// TV_GetText(OutputVar, ItemID)
void TvGetTextFunction(EvalToken& result, EvalToken* parameters[], int) {
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    Variable* output = OutputVariable(*parameters[0]);
    if (!output)
        return;
    HTREEITEM item = ItemOf(*parameters[1]);
    char text[MaxItemText + 1] = "";
    TVITEMA read{};
    read.mask = TVIF_TEXT;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = sizeof text;
    bool ok = item && SendMessageA(control, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read)) != 0;
    if (!ok)
        text[0] = '\0';
    if (output->Assign(text) != Ok)
        return;
    if (ok)
        result = ItemToken(item);
}

// TV_Get(ItemID, "Bold" | "Checked" | "Expanded")
void TvGetFunction(EvalToken& result, EvalToken* parameters[], int) {
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    HTREEITEM item = ItemOf(*parameters[0]);
    std::string attribute = TokenToString(*parameters[1]);
    size_t first = attribute.find_first_not_of(" \t");
    char letter = first == std::string::npos ? '\0' : AsciiLower(attribute[first]);
    if (!item)
        return;
    bool has = false;
    switch (letter) {
    case 'b':
        has = SendMessageA(control, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_BOLD) & TVIS_BOLD;
        break;
    case 'c': has = IsChecked(control, item); break;
    case 'e':
        has = SendMessageA(control, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED;
        break;
    default: break;
    }
    if (has)
        result = ItemToken(item);
}

// TV_SetImageList(ImageListID [, 0 normal | 2 state])
void TvSetImageListFunction(EvalToken& result, EvalToken* parameters[], int count) {
    HWND control;
    if (!TryTreeView(result, &control))
        return;
    auto list = reinterpret_cast<HIMAGELIST>(static_cast<intptr_t>(TokenToInteger(*parameters[0])));
    WPARAM which = count > 1 && TokenToInteger(*parameters[1]) == 2 ? TVSIL_STATE : TVSIL_NORMAL;
    result = IntegerToken(static_cast<int64_t>(SendMessageA(control, TVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(list))));
}
