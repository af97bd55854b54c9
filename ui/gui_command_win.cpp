// The Gui command: naming the window, making its record and window on demand, and the
// sub-commands that act on a whole window.
#include <windows.h>

#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "exec/eval_value.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "ui/gui_internal_win.h"
#include "ui/menu_bar_win.h"
#include "vars/variable.h"

void RegisterGuiWindowServices();

namespace {

enum class GuiSubCommand {
    Options, New, Add, Show, Submit, Cancel, Minimize, Maximize, Restore, Destroy, Font, Color, Margin, Menu,
    Tab, ListView, TreeView, Default, Flash, LastFoundExist, Invalid,
};

GuiSubCommand SubCommandOf(const char* word) {
    if (!*word || *word == '+' || *word == '-')
        return AsciiEqualIgnoringCase(word, "+LastFoundExist") ? GuiSubCommand::LastFoundExist : GuiSubCommand::Options;
    static const struct {
        const char* word;
        GuiSubCommand sub_command;
    } Words[] = {
        {"New", GuiSubCommand::New},           {"Add", GuiSubCommand::Add},
        {"Show", GuiSubCommand::Show},         {"Submit", GuiSubCommand::Submit},
        {"Cancel", GuiSubCommand::Cancel},     {"Hide", GuiSubCommand::Cancel},
        {"Minimize", GuiSubCommand::Minimize}, {"Maximize", GuiSubCommand::Maximize},
        {"Restore", GuiSubCommand::Restore},   {"Destroy", GuiSubCommand::Destroy},
        {"Font", GuiSubCommand::Font},         {"Color", GuiSubCommand::Color},
        {"Margin", GuiSubCommand::Margin},     {"Menu", GuiSubCommand::Menu},
        {"Tab", GuiSubCommand::Tab},           {"ListView", GuiSubCommand::ListView},
        {"TreeView", GuiSubCommand::TreeView}, {"Default", GuiSubCommand::Default},
        {"Flash", GuiSubCommand::Flash},
    };
    for (const auto& row : Words)
        if (AsciiEqualIgnoringCase(word, row.word))
            return row.sub_command;
    return GuiSubCommand::Invalid;
}

void SetBrush(COLORREF color, COLORREF* field, HBRUSH* brush) {
    if (*field == color)
        return;
    if (*brush)
        DeleteObject(*brush);
    *brush = nullptr;
    *field = color;
    if (color != CLR_DEFAULT) {
        *brush = CreateSolidBrush(color);
        if (!*brush)
            *field = CLR_DEFAULT;
    }
}

// Colour words that are neither a name nor hexadecimal fall back to the system's colour.
ResultCode SetColors(GuiWindow& window, const char* window_color, const char* control_color) {
    COLORREF color;
    if (*window_color) {
        if (!TryParseGuiColor(window_color, &color))
            color = CLR_DEFAULT;
        SetBrush(color, &window.background_color, &window.background_brush);
    }
    if (*control_color) {
        if (!TryParseGuiColor(control_color, &color))
            color = CLR_DEFAULT;
        SetBrush(color, &window.control_color, &window.control_brush);
    }
    if (IsWindowVisible(window.hwnd))
        InvalidateRect(window.hwnd, nullptr, TRUE);
    return Ok;
}

void MakeDefaultWindow(GuiWindow* window) {
    if (g_thread->default_gui_window == window)
        return;
    AddGuiReference(window);
    ReleaseGuiReference(g_thread->default_gui_window);
    g_thread->default_gui_window = window;
}

void SetDialogOwner(GuiWindow* window) {
    AddGuiReference(window);
    ReleaseGuiReference(g_thread->dialog_owner);
    g_thread->dialog_owner = window;
}

int MarginValue(const char* text, int current) { return *text ? static_cast<int>(TextToInteger(text)) : current; }

ResultCode RunGui(Line& line) {
    GuiTarget target = ResolveGuiTarget(g_arg_text[0]);
    if (!target.name_acceptable)
        return ReportError(&line, Message::InvalidGuiName, Severity::RunTimeError, g_arg_text[0]);
    const char* param2 = g_arg_text[1];
    const char* param3 = g_arg_text[2];
    const char* param4 = g_arg_text[3];
    GuiSubCommand sub_command = SubCommandOf(target.rest);
    if (sub_command == GuiSubCommand::Invalid)
        return ReportError(&line, Message::Parameter1Invalid, Severity::RunTimeError, target.rest);
    GuiWindow* window = target.window;

    switch (sub_command) {
    case GuiSubCommand::LastFoundExist:
        g_thread->last_found_window = window && window->hwnd ? window->hwnd : nullptr;
        return Ok;
    case GuiSubCommand::Destroy:
        if (window)
            DestroyGuiWindow(*window);
        return Ok;
    case GuiSubCommand::Default:
        if (window) {
            MakeDefaultWindow(window);
        } else {
            auto* placeholder = new GuiWindow;
            placeholder->name = target.name;
            MakeDefaultWindow(placeholder);
            ReleaseGuiReference(placeholder);  // only the thread holds it
        }
        return Ok;
    case GuiSubCommand::New: {
        if (target.named && window)
            DestroyGuiWindow(*window);
        window = AddGuiWindowRecord(target.named ? target.name : std::string());
        break;
    }
    case GuiSubCommand::Submit:
    case GuiSubCommand::Cancel:
    case GuiSubCommand::Minimize:
    case GuiSubCommand::Maximize:
    case GuiSubCommand::Restore:
    case GuiSubCommand::Flash:
        if (!window || !window->hwnd)
            return Ok;
        break;
    default:
        if (!window)
            window = AddGuiWindowRecord(target.name);
        break;
    }

    AddGuiReference(window);  // kept alive through the sub-command, even if it destroys it
    struct Holder {
        GuiWindow* window;
        ~Holder() { ReleaseGuiReference(window); }
    } holder{window};

    WindowOptionResults results;
    if (sub_command == GuiSubCommand::Options || sub_command == GuiSubCommand::New) {
        const char* options = sub_command == GuiSubCommand::New ? param2 : target.rest;
        if (ApplyWindowOptions(*window, options, results, &line) != Ok)
            return Fail;
    }
    if (!window->hwnd && window->in_registry && CreateGuiWindow(*window, &line) != Ok)
        return Fail;
    if (!window->hwnd)
        return Ok;
    if (sub_command == GuiSubCommand::New && !target.named)
        MakeDefaultWindow(window);
    if (!results.hwnd_variable.empty()) {
        Variable* variable = LookupOrCreateVariable(ScopeMode::Default, results.hwnd_variable.c_str());
        if (!variable || variable->Assign(HandleText(window->hwnd).c_str()) != Ok)
            return Fail;
    }
    if (results.set_last_found)
        g_thread->last_found_window = window->hwnd;
    if (results.own_dialogs > 0)
        SetDialogOwner(window);
    else if (results.own_dialogs < 0)
        SetDialogOwner(nullptr);
    if (sub_command == GuiSubCommand::New && *param3)
        SetWindowTextA(window->hwnd, param3);

    switch (sub_command) {
    case GuiSubCommand::Add: return AddGuiControl(*window, param2, param3, param4, &line);
    case GuiSubCommand::Show: return ShowGuiWindow(*window, param2, param3, &line);
    case GuiSubCommand::Submit:
        if (SubmitGuiWindow(*window) != Ok)
            return Fail;
        if (!AsciiEqualIgnoringCase(param2, "NoHide"))
            ShowWindow(window->hwnd, SW_HIDE);
        return Ok;
    case GuiSubCommand::Cancel: ShowWindow(window->hwnd, SW_HIDE); return Ok;
    case GuiSubCommand::Minimize: ShowWindow(window->hwnd, SW_MINIMIZE); return Ok;
    case GuiSubCommand::Maximize: ShowWindow(window->hwnd, SW_SHOWMAXIMIZED); return Ok;
    case GuiSubCommand::Restore: ShowWindow(window->hwnd, SW_RESTORE); return Ok;
    case GuiSubCommand::Flash: FlashWindow(window->hwnd, !AsciiEqualIgnoringCase(param2, "Off")); return Ok;
    case GuiSubCommand::Font: return SetWindowFont(*window, param2, param3, &line);
    case GuiSubCommand::Color: return SetColors(*window, param2, param3);
    case GuiSubCommand::Margin:
        window->margin_x = MarginValue(param2, window->margin_x);
        window->margin_y = MarginValue(param3, window->margin_y);
        return Ok;
    case GuiSubCommand::Menu: return AttachMenuBar(*window, param2, line);
    case GuiSubCommand::Tab: return SetGuiTab(*window, param2, param3, param4, &line);
    case GuiSubCommand::ListView:
    case GuiSubCommand::TreeView: {
        int index = FindGuiControl(window, param2);
        GuiControlType wanted =
            sub_command == GuiSubCommand::ListView ? GuiControlType::ListView : GuiControlType::TreeView;
        if (index >= 0 && window->controls[index].type == wanted)
            (sub_command == GuiSubCommand::ListView ? window->current_list_view : window->current_tree_view) = index;
        return Ok;
    }
    default: return Ok;
    }
}

}  // namespace

void RegisterGuiRoutines() {
    SetCommandRoutine(ActionGui, RunGui);
    RegisterGuiControlCommands();
    RegisterGuiWindowServices();
}
