// ControlGet: check and enabled states, tabs, combo and list box items and choices, list-view
// rows read through the target process's memory, edit lines and selections, styles and handles.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "windows/control_kind_win.h"
#include "windows/control_lookup_win.h"
#include "windows/control_support_win.h"
#include "windows/remote_buffer_win.h"
#include "windows/window_commands_win.h"

namespace {

// Longer than the default in Ask, for reading texts and whole lists.
constexpr UINT ListTimeout = 5000;
// Must fit in 16 bits, because EM_GETLINE takes the buffer's size from its first WORD.
constexpr size_t EditLineCapacity = 32767;
// The room for one cell's text, counting the terminating zero, so a longer text is cut to 1023
// characters.
constexpr size_t ListViewTextSize = 1024;

bool Is(const char* word, const char* expected) { return AsciiEqualIgnoringCase(word, expected); }

// Changes letters one for one, so a position found in the folded text is valid in the original
// too; ListViewList relies on this to find the number after "col".
std::string Folded(const char* text) {
    std::string folded;
    for (; *text; ++text)
        folded += AsciiLower(*text);
    return folded;
}

// A failure: the output emptied, ErrorLevel 1.
ResultCode Failed() {
    if (StoreOutput(0, std::string()) != Ok)
        return Fail;
    return SetErrorLevel(Outcome::Failure);
}

// The output is stored before ErrorLevel is set, so if the store fails ErrorLevel keeps its old
// value.
ResultCode Result(const std::string& text) {
    if (StoreOutput(0, text) != Ok)
        return Fail;
    return SetErrorLevel(Outcome::Success);
}

ResultCode Result(int64_t number) {
    if (StoreOutput(0, number) != Ok)
        return Fail;
    return SetErrorLevel(Outcome::Success);
}

// The return value says whether the control replied at all; the reply itself may still be an error
// value, which each caller tests for. The answer is overwritten even when no reply came.
bool Ask(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer, UINT timeout = 2000) {
    DWORD_PTR reply = 0;
    bool answered = SendWithTimeout(control, message, wparam, lparam, &reply, timeout);
    *answer = static_cast<LRESULT>(reply);
    return answered;
}

// One item's text of a combo or list box; false when it cannot be read. The wide messages are
// used because the system carries them across processes exactly, whatever the control's kind.
bool ItemText(HWND control, ListKind kind, LRESULT index, std::string* text, UINT timeout) {
    bool combo = kind == ListKind::Combo;
    DWORD_PTR length = 0;
    // The length comes first, to size the buffer. A negative reply is the control's error value,
    // for instance for an index that no longer exists.
    if (!SendMessageTimeoutW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0,
                             SMTO_ABORTIFHUNG, timeout, &length) ||
        static_cast<LRESULT>(length) < 0)
        return false;
    // The reported length leaves out the terminating zero: a text of 5 characters needs 6.
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR read = 0;
    if (!SendMessageTimeoutW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(wide.data()), SMTO_ABORTIFHUNG, timeout, &read) ||
        static_cast<LRESULT>(read) < 0)
        return false;
    // The count from the second reply is used, as it may be smaller than the length first
    // reported. It is held below the buffer's size so that the conversion stays inside it.
    int wide_length = static_cast<int>(static_cast<size_t>(read) < wide.size() ? read : wide.size() - 1);
    // The first call only measures, since one wide character may need more than one byte; the
    // second fills the string. An empty item measures 0 and is still a success.
    int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    text->assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, text->data(), size, nullptr, nullptr);
    return true;
}

// The column texts of a list-view item, read into a buffer inside the control's process.
bool ListViewText(HWND list_view, RemoteBuffer& buffer, int row, int column, std::string* text) {
    // The buffer holds the item structure first and the text right behind it. The structure is
    // written across, the control fills in the text, and only the text is read back.
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    // This has to be an address in the control's process. The system does not translate pointers
    // for list-view messages, so one into this process would mean nothing there.
    item.pszText = static_cast<char*>(buffer.Address()) + sizeof item;
    item.cchTextMax = static_cast<int>(ListViewTextSize);
    if (!buffer.Write(0, &item, sizeof item))
        return false;
    LRESULT length;
    if (!Ask(list_view, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.Address()), &length,
             ListTimeout))
        return false;
    char contents[ListViewTextSize];
    if (!buffer.Read(sizeof item, contents, sizeof contents))
        return false;
    // Ends the string even if the control filled the whole space without a terminating zero.
    contents[sizeof contents - 1] = '\0';
    *text = contents;
    return true;
}

// Answers either a count or the rows as text. The option words are looked for anywhere in the
// text, in any order and ignoring case.
ResultCode ListViewList(HWND list_view, const char* options) {
    std::string folded = Folded(options);
    bool count = folded.find("count") != std::string::npos;
    bool selected = folded.find("selected") != std::string::npos;
    bool focused = folded.find("focused") != std::string::npos;
    size_t col_at = folded.find("col");
    int only_column = -1;
    // "Col4" selects column index 3, and "Col0" fails. Together with "count" the word asks for the
    // number of columns, so no number is read.
    if (col_at != std::string::npos && !count) {
        only_column = static_cast<int>(TextToInteger(options + col_at + 3)) - 1;
        if (only_column < 0)
            return Failed();
    }
    LRESULT answer;
    if (count) {
        // Of several words given with "count", selected comes before focused and focused before
        // col; with none of them the total number of rows is returned.
        if (selected) {
            if (!Ask(list_view, LVM_GETSELECTEDCOUNT, 0, 0, &answer))
                return Failed();
            return Result(static_cast<int64_t>(answer));
        }
        if (focused) {
            // Starting from -1 searches from the first row. With no focused row the reply is -1,
            // so the result is 0.
            if (!Ask(list_view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED, &answer))
                return Failed();
            return Result(static_cast<int64_t>(answer + 1));
        }
        if (col_at != std::string::npos) {
            LRESULT header;
            // The columns are counted by the header control, so a list view without a header
            // cannot answer this.
            if (!Ask(list_view, LVM_GETHEADER, 0, 0, &header) || !header ||
                !Ask(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, &answer) || answer < 0)
                return Failed();
            return Result(static_cast<int64_t>(answer));
        }
        if (!Ask(list_view, LVM_GETITEMCOUNT, 0, 0, &answer))
            return Failed();
        return Result(static_cast<int64_t>(answer));
    }
    // One column is the starting value because a list view that has no header still has its item
    // texts.
    LRESULT rows, header, columns = 1;
    if (!Ask(list_view, LVM_GETITEMCOUNT, 0, 0, &rows))
        return Failed();
    if (Ask(list_view, LVM_GETHEADER, 0, 0, &header) && header &&
        Ask(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, &columns) && columns < 1)
        columns = 1;
    std::vector<int> wanted;
    if (selected || focused) {
        LRESULT next = -1;
        // Each row found is where the next search begins, and that search leaves out the row
        // itself. It starts at -1 and ends when the reply is negative.
        while (Ask(list_view, LVM_GETNEXTITEM, static_cast<WPARAM>(next), selected ? LVNI_SELECTED : LVNI_FOCUSED, &next) &&
               next >= 0) {
            wanted.push_back(static_cast<int>(next));
            // At most one row has the focus, so there is nothing more to look for.
            if (focused)
                break;
        }
    } else {
        for (LRESULT row = 0; row < rows; ++row)
            wanted.push_back(static_cast<int>(row));
    }
    // One buffer in the control's process is reused for each cell. Its size must match the layout
    // that ListViewText writes: the structure and then the text.
    RemoteBuffer buffer(list_view, sizeof(LVITEMA) + ListViewTextSize);
    if (!buffer.Valid())
        return Failed();
    std::string list;
    for (size_t index = 0; index < wanted.size(); ++index) {
        if (index > 0)
            list += '\n';
        for (int column = 0; column < columns; ++column) {
            if (only_column >= 0 && column != only_column)
                continue;
            // Rows are parted by line feeds and columns by tabs; a single chosen column gets no
            // tabs.
            if (column > 0 && only_column < 0)
                list += '\t';
            std::string text;
            // One unreadable cell fails the whole command, so the script never receives part of a
            // list.
            if (!ListViewText(list_view, buffer, wanted[index], column, &text))
                return Failed();
            list += text;
        }
    }
    return Result(list);
}

// The text of an edit control, whole.
bool EditText(HWND edit, std::string* text) { return ReadTextWithTimeout(edit, text, ListTimeout); }

// Serves both Selected and CurrentCol, since both begin with the position where the selection
// starts.
ResultCode EditSelection(HWND edit, const char* command) {
    DWORD start = 0, end = 0;
    LRESULT answer;
    if (!Ask(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end), &answer))
        return Failed();
    // The system carries the two positions back across processes; the reply holds them too,
    // cut to 16 bits, for a control that leaves them unset.
    if (start == 0 && end == 0) {
        start = LOWORD(answer);
        end = HIWORD(answer);
    }
    if (Is(command, "Selected")) {
        // Equal positions mean a bare caret: an empty result, but a success.
        if (start == end)
            return Result(std::string());
        std::string text;
        // The text is fetched after the positions and may have changed in between, so the end is
        // checked before the text is cut. Positions 3 and 7 give the four characters from index 3.
        if (!EditText(edit, &text) || end > text.size())
            return Failed();
        return Result(text.substr(start, end - start));
    }
    LRESULT line;
    if (!Ask(edit, EM_LINEFROMCHAR, start, 0, &line))
        return Failed();
    // The first line starts at character 0, so the column follows directly without asking for the
    // line's start.
    if (line == 0)
        return Result(static_cast<int64_t>(start) + 1);
    LRESULT line_start;
    if (!Ask(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0, &line_start) || line_start < 0)
        return Failed();
    // Columns count from 1: a caret at 25 in a line starting at 20 is in column 6.
    return Result(static_cast<int64_t>(start) - line_start + 1);
}

}  // namespace

// ControlGet, OutputVar, Cmd, Value, Control, criteria
ResultCode RunControlGet(Line& line) {
    const char* command = g_arg_text[1];
    const char* value = g_arg_text[2];
    static const char* const Commands[] = {"Checked",     "Enabled",   "Visible", "Tab",      "FindString",
                                           "Choice",      "List",      "LineCount", "CurrentLine", "CurrentCol",
                                           "Line",        "Selected",  "Style",   "ExStyle",  "Hwnd"};
    // An unknown word is a script error, raised before the control is looked up and without
    // touching the output. A control that is missing or does not answer only sets ErrorLevel.
    bool known = false;
    for (const char* word : Commands)
        known = known || Is(command, word);
    if (!known)
        return ReportError(&line, Message::Parameter2Invalid, Severity::RunTimeError);
    HWND control = TargetControl(3, 4);
    if (!control)
        return Failed();
    LRESULT answer;
    if (Is(command, "Checked")) {
        if (!Ask(control, BM_GETCHECK, 0, 0, &answer))
            return Failed();
        // An indeterminate box is reported as 0.
        return Result(std::string(answer == BST_CHECKED ? "1" : "0"));
    }
    if (Is(command, "Enabled"))
        return Result(std::string(IsWindowEnabled(control) ? "1" : "0"));
    // The system answers this without a message to the control. A control inside a hidden parent
    // counts as not visible, whatever its own style says.
    if (Is(command, "Visible"))
        return Result(std::string(IsWindowVisible(control) ? "1" : "0"));
    if (Is(command, "Tab")) {
        // A reply of -1 means that no tab is selected, which is a failure; otherwise tab index 0
        // is reported as 1.
        if (!Ask(control, TCM_GETCURSEL, 0, 0, &answer) || answer == -1)
            return Failed();
        return Result(static_cast<int64_t>(answer + 1));
    }
    if (Is(command, "Style") || Is(command, "ExStyle")) {
        char text[16];
        // Eight hexadecimal digits for the 32 style bits; with "0x" and the terminating zero that
        // takes 11 of the 16 bytes.
        snprintf(text, sizeof text, "0x%08X",
                 static_cast<unsigned>(GetWindowLongPtrA(control, Is(command, "Style") ? GWL_STYLE : GWL_EXSTYLE)));
        return Result(std::string(text));
    }
    if (Is(command, "Hwnd"))
        return Result(HandleText(control));
    if (Is(command, "LineCount")) {
        if (!Ask(control, EM_GETLINECOUNT, 0, 0, &answer))
            return Failed();
        return Result(static_cast<int64_t>(answer));
    }
    if (Is(command, "CurrentLine")) {
        // -1 asks for the line that holds the caret or, if there is a selection, the line where it
        // starts.
        if (!Ask(control, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0, &answer))
            return Failed();
        return Result(static_cast<int64_t>(answer + 1));
    }
    if (Is(command, "CurrentCol") || Is(command, "Selected"))
        return EditSelection(control, command);
    if (Is(command, "Line")) {
        int64_t number = TextToInteger(value);
        if (number < 1)
            return Failed();
        std::vector<char> buffer(EditLineCapacity + 1, '\0');
        *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(EditLineCapacity);
        if (!Ask(control, EM_GETLINE, static_cast<WPARAM>(number - 1), reinterpret_cast<LPARAM>(buffer.data()), &answer) ||
            answer <= 0)
            return Failed();
        // EM_GETLINE does not write a terminating zero, so the string is built from the count in
        // the reply.
        return Result(std::string(buffer.data(), static_cast<size_t>(answer)));
    }
    // A list view has its own messages, so it is picked out before the combo and list box code.
    // The class name only has to contain the text, which admits controls whose class is named
    // after it.
    if (Is(command, "List") && Folded(ClassNameOf(control).c_str()).find("syslistview32") != std::string::npos)
        return ListViewList(control, value);
    ListKind kind = ListKindOf(g_arg_text[3], control);
    if (kind == ListKind::Neither)
        return Failed();
    bool combo = kind == ListKind::Combo;
    if (Is(command, "FindString")) {
        if (!Ask(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, 1, reinterpret_cast<LPARAM>(value), &answer) ||
            answer == CB_ERR)
            return Failed();
        return Result(static_cast<int64_t>(answer + 1));
    }
    if (Is(command, "Choice")) {
        std::string text;
        // With nothing selected the reply is -1, and the test stops there before ItemText is asked
        // for an item that does not exist.
        if (!Ask(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0, &answer) || answer == CB_ERR ||
            !ItemText(control, kind, answer, &text, 2000))
            return Failed();
        return Result(text);
    }
    // List of a combo or list box.
    if (!Ask(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0, &answer, ListTimeout) || answer < 0)
        return Failed();
    std::string list;
    for (LRESULT index = 0; index < answer; ++index) {
        std::string text;
        // As with a list view, one item that cannot be read fails the whole list. An empty box
        // gives an empty string and succeeds.
        if (!ItemText(control, kind, index, &text, ListTimeout))
            return Failed();
        if (index > 0)
            list += '\n';
        list += text;
    }
    return Result(list);
}
