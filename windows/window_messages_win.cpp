// Talking to windows directly: WinMenuSelectItem, PostMessage and SendMessage.
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "vars/variable.h"
#include "windows/control_lookup_win.h"
#include "windows/window_commands_win.h"

namespace {

constexpr int MaxMenuLevels = 7;
constexpr UINT DefaultSendTimeout = 5000;

// A menu item's text, with or without its "&" markers.
std::string MenuItemText(HMENU menu, int position, bool without_ampersands) {
    char text[1024];
    int length = GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    std::string item(text, length > 0 ? static_cast<size_t>(length) : 0);
    if (without_ampersands) {
        std::string stripped;
        for (char c : item)
            if (c != '&')
                stripped += c;
        item = stripped;
    }
    return item;
}

bool StartsWithIgnoringCase(const std::string& item, const char* wanted) {
    int length = static_cast<int>(strlen(wanted));
    if (static_cast<int>(item.size()) < length)
        return false;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, item.c_str(), length, wanted, length) == CSTR_EQUAL;
}

// The item of `menu` that `wanted` names: "N&" by position, else the first item whose text
// starts with it, as shown and then without its "&" markers. -1 when none.
int FindMenuItem(HMENU menu, const char* wanted) {
    int count = GetMenuItemCount(menu);
    size_t length = strlen(wanted);
    if (length > 1 && wanted[length - 1] == '&') {
        std::string number(wanted, length - 1);
        if (IsNumber(number.c_str(), NumberStrict) == IntegerNumber) {
            int64_t position = TextToInteger(number.c_str());
            if (position >= 1)
                return position <= count ? static_cast<int>(position - 1) : -1;
        }
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int position = 0; position < count; ++position)
            if (StartsWithIgnoringCase(MenuItemText(menu, position, pass == 1), wanted))
                return position;
    return -1;
}

// The window a message command talks to: the target, or its control when one is named.
HWND MessageTarget(int control_index, int criteria_index) {
    HWND window = WinExist(CriteriaAt(criteria_index));
    if (!window || !*g_arg_text[control_index])
        return window;
    return FindControl(window, g_arg_text[control_index]);
}

// wParam or lParam: a quoted literal string passes the address of its text; otherwise a number.
uintptr_t MessageParameter(Line& line, int index) {
    if (index < line.arg_count) {
        const LineArg& argument = line.args[index];
        size_t length = argument.length;
        if (argument.is_expression && length >= 2 && argument.text[0] == '"' && argument.text[length - 1] == '"')
            return reinterpret_cast<uintptr_t>(g_arg_text[index]);
    }
    return static_cast<uintptr_t>(TextToInteger(g_arg_text[index]));
}

// After the call: a parameter written "&variable" may have had text written into its buffer.
void RecomputeAddressedLength(Line& line, int index) {
    if (index >= line.arg_count)
        return;
    const LineArg& argument = line.args[index];
    if (!argument.is_expression || argument.length < 2 || argument.text[0] != '&')
        return;
    std::string name(argument.text + 1, argument.length - 1);
    int insert_position;
    Variable* variable = LookupVariable(name.c_str(), name.size(), &insert_position, ScopeMode::Dynamic);
    if (!variable)
        return;
    variable = variable->Target();
    if (variable->kind != KindOrdinary || variable->capacity == 0)
        return;
    variable->contents[variable->capacity - 1] = '\0';
    variable->length = static_cast<uint32_t>(strlen(variable->contents));
    (void)variable->Close();
}

}  // namespace

// WinMenuSelectItem, WinTitle, WinText, Menu, SubMenu1 ... SubMenu6, ExcludeTitle, ExcludeText
ResultCode RunWinMenuSelectItem(Line&) {
    HWND window = WinExist({g_arg_text[0], g_arg_text[1], g_arg_text[9], g_arg_text[10]});
    HMENU menu = window ? GetMenu(window) : nullptr;
    UINT command = 0;
    bool reached = false;
    for (int level = 0; menu && level < MaxMenuLevels && *g_arg_text[2 + level]; ++level) {
        int position = FindMenuItem(menu, g_arg_text[2 + level]);
        if (position < 0)
            break;
        if (HMENU submenu = GetSubMenu(menu, position)) {
            menu = submenu;
            continue;
        }
        command = GetMenuItemID(menu, position);
        reached = command != static_cast<UINT>(-1);
        break;
    }
    if (!reached || !PostMessageA(window, WM_COMMAND, command, 0))
        return SetErrorLevel(Outcome::Failure);
    return SetErrorLevel(Outcome::Success);
}

// PostMessage, Msg, wParam, lParam, Control, criteria
ResultCode RunPostMessage(Line& line) {
    HWND target = MessageTarget(3, 4);
    if (!target)
        return SetErrorLevel(Outcome::Failure);
    bool posted = PostMessageA(target, static_cast<UINT>(TextToInteger(g_arg_text[0])), MessageParameter(line, 1),
                               static_cast<LPARAM>(MessageParameter(line, 2))) != FALSE;
    RecomputeAddressedLength(line, 1);
    RecomputeAddressedLength(line, 2);
    return SetErrorLevel(posted ? Outcome::Success : Outcome::Failure);
}

// SendMessage, Msg, wParam, lParam, Control, criteria, Timeout
ResultCode RunSendMessage(Line& line) {
    HWND target = MessageTarget(3, 4);
    if (!target)
        return SetErrorLevelText("FAIL");
    UINT timeout = *g_arg_text[8] ? static_cast<UINT>(TextToInteger(g_arg_text[8])) : DefaultSendTimeout;
    DWORD_PTR answer = 0;
    bool sent = SendMessageTimeoutA(target, static_cast<UINT>(TextToInteger(g_arg_text[0])), MessageParameter(line, 1),
                                    static_cast<LPARAM>(MessageParameter(line, 2)), SMTO_ABORTIFHUNG, timeout,
                                    &answer) != 0;
    RecomputeAddressedLength(line, 1);
    RecomputeAddressedLength(line, 2);
    if (!sent)
        return SetErrorLevelText("FAIL");
    // The reply is a value, not a failure, whatever it is.
    return g_error_level->Assign(static_cast<int64_t>(answer));
}
