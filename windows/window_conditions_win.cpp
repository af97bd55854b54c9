// The functions WinExist and WinActive and the commands IfWinExist, IfWinNotExist,
// IfWinActive and IfWinNotActive: each finds its window the same way and remembers it as the
// last found window.
#include "windows/window_commands_win.h"

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "windows/window_search_win.h"

namespace {

// Each parameter of the functions counts up to this many characters.
constexpr size_t MaxFunctionParameterLength = 255;

std::string FunctionParameter(EvalToken* parameters[], int count, int index) {
    if (index >= count)
        return {};
    char number_buffer[NumberBufferSize];
    const char* text = TokenToText(*parameters[index], number_buffer);
    return std::string(text, strnlen(text, MaxFunctionParameterLength));
}

void ReturnHandle(EvalToken& result, HWND window) {
    std::string text = HandleText(window);
    memcpy(result.scratch_buffer, text.c_str(), text.size() + 1);
    result.kind = TkString;
    result.text = result.scratch_buffer;
}

enum class WhichTest { Exists, Active };

void WindowFunction(EvalToken& result, EvalToken* parameters[], int count, WhichTest test) {
    std::string title = FunctionParameter(parameters, count, 0), text = FunctionParameter(parameters, count, 1),
                exclude_title = FunctionParameter(parameters, count, 2),
                exclude_text = FunctionParameter(parameters, count, 3);
    WindowCriteria criteria{title.c_str(), text.c_str(), exclude_title.c_str(), exclude_text.c_str()};
    HWND window = test == WhichTest::Exists ? WinExist(criteria, FindWhich::First, LastFoundUpdate::Yes)
                                            : WinActive(criteria, LastFoundUpdate::Yes);
    ReturnHandle(result, window);
}

}  // namespace

WindowCriteria CriteriaAt(int first) {
    return {g_arg_text[first], g_arg_text[first + 1], g_arg_text[first + 2], g_arg_text[first + 3]};
}

void WinExistFunction(EvalToken& result, EvalToken* parameters[], int count) {
    WindowFunction(result, parameters, count, WhichTest::Exists);
}

void WinActiveFunction(EvalToken& result, EvalToken* parameters[], int count) {
    WindowFunction(result, parameters, count, WhichTest::Active);
}

// IfWinExist and the others: WinTitle, WinText, ExcludeTitle, ExcludeText.
ResultCode RunIfWindow(Line& line) {
    WindowCriteria criteria = CriteriaAt(0);
    bool found;
    switch (line.action_type) {
    case ActionIfWinExist:
    case ActionIfWinNotExist: found = WinExist(criteria, FindWhich::First, LastFoundUpdate::Yes) != nullptr; break;
    default: found = WinActive(criteria, LastFoundUpdate::Yes) != nullptr; break;
    }
    bool wanted = line.action_type == ActionIfWinExist || line.action_type == ActionIfWinActive;
    return found == wanted ? CondTrue : CondFalse;
}
