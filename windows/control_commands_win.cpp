// ControlClick, ControlSend, ControlSendRaw, ControlMove, ControlGetPos, ControlFocus, ControlGetFocus, ControlSetText and
// ControlGetText. Every message to the control is posted or sent with a time-out, so a hung
// target cannot stop the script.
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "exec/error_reporting.h"
#include "exec/messages.h"
#include "input/key_sender.h"
#include "loader/command_table.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"
#include "windows/control_lookup_win.h"
#include "windows/control_support_win.h"
#include "windows/window_commands_win.h"

namespace {

// Shared by ControlSetText and ControlGetText, whose text may be long.
constexpr UINT TextTimeout = 5000;
// One notch of the wheel, in the units that the wheel messages carry.
constexpr int WheelStep = 120;

// The order matters: RunControlClick recognises a wheel action by the range WheelUp to WheelRight,
// so the four wheel values must stay together and the others outside them.
enum class ClickButton { Left, Right, Middle, X1, X2, WheelUp, WheelDown, WheelLeft, WheelRight, Invalid };

// Looks the whole word up, ignoring case. An empty word means the left button; a word not in the
// table gives Invalid, which the caller turns into a script error.
ClickButton ButtonOf(const char* word) {
    static const struct {
        const char* word;
        ClickButton button;
    } Words[] = {
        {"", ClickButton::Left},           {"Left", ClickButton::Left},         {"L", ClickButton::Left},
        {"Right", ClickButton::Right},     {"R", ClickButton::Right},           {"Middle", ClickButton::Middle},
        {"M", ClickButton::Middle},        {"X1", ClickButton::X1},             {"X2", ClickButton::X2},
        {"WheelUp", ClickButton::WheelUp}, {"WU", ClickButton::WheelUp},        {"WheelDown", ClickButton::WheelDown},
        {"WD", ClickButton::WheelDown},    {"WheelLeft", ClickButton::WheelLeft}, {"WL", ClickButton::WheelLeft},
        {"WheelRight", ClickButton::WheelRight}, {"WR", ClickButton::WheelRight},
    };
    for (const auto& row : Words)
        if (AsciiEqualIgnoringCase(word, row.word))
            return row.button;
    return ClickButton::Invalid;
}

// The two has_ flags tell a given coordinate of 0 from one left out, which RunControlClick fills
// in by itself.
struct ClickOptions {
    bool press_only = false;
    bool release_only = false;
    bool no_activate = false;
    bool position = false;
    bool has_x = false, has_y = false;
    int x = 0, y = 0;
};

// Reads the options from left to right without needing separators: "NA x10 y20" sets no_activate,
// x to 10 and y to 20. Blanks and unknown characters are stepped over one at a time.
ClickOptions ParseClickOptions(const char* text) {
    ClickOptions options;
    for (const char* at = text; *at;) {
        // The longer words are tried before single letters, so that their characters are not taken
        // one by one.
        if (StartsWithIgnoringCase(at, "NA")) {
            options.no_activate = true;
            at += 2;
        } else if (StartsWithIgnoringCase(at, "Pos")) {
            options.position = true;
            at += 3;
        } else {
            char letter = AsciiUpper(*at++);
            if (letter == 'D')
                options.press_only = true;
            else if (letter == 'U')
                options.release_only = true;
            else if (letter == 'X' || letter == 'Y') {
                char* end;
                // strtol skips blanks and accepts a sign. Without digits it yields 0 and leaves
                // the end where it began; the loop still moves on because the letter itself has
                // already been passed.
                long value = strtol(at, &end, 10);
                (letter == 'X' ? options.has_x : options.has_y) = true;
                (letter == 'X' ? options.x : options.y) = static_cast<int>(value);
                at = end;
            }
        }
    }
    return options;
}

// "X<n> Y<n>" (case-insensitive, blanks between): a point relative to the window.
bool ParsePointParameter(const char* text, POINT* point) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (AsciiUpper(*text) != 'X')
        return false;
    char* end;
    point->x = strtol(text + 1, &end, 10);
    // An end that has not moved past the letter means that no number followed, so text such as
    // "Xylophone" is refused as a point. The caller must not use the point after a false return,
    // as x may already be written.
    if (end == text + 1)
        return false;
    text = end;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (AsciiUpper(*text) != 'Y')
        return false;
    point->y = strtol(text + 1, &end, 10);
    // Text after the second number is ignored: "X10 Y20" and "X10 Y20 abc" both give 10,20.
    return end != text + 1;
}

// What a click posts: the messages for press and release, and the flag that marks the button as
// held during the press.
struct ButtonMessages {
    UINT down, up;
    WPARAM down_wparam;
};

ButtonMessages MessagesOf(ClickButton button) {
    switch (button) {
    case ClickButton::Right: return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON};
    case ClickButton::Middle: return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON};
    case ClickButton::X1: return {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1};
    case ClickButton::X2: return {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON2};
    // This covers the left button. Wheel values would land here too, but RunControlClick handles
    // them before it asks.
    default: return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
    }
}

// The control's rectangle relative to the top-level window's top-left corner.
RECT RectInTopLevel(HWND control) {
    // Both rectangles are in screen coordinates, so subtracting the top-level corner leaves the
    // offset: a control at 310 in a window at 300 gives 10. ControlGetPos reports these numbers
    // and ControlMove accepts them, so a position read can be used to move.
    RECT rect{}, top_rect{};
    GetWindowRect(control, &rect);
    GetWindowRect(TopLevelOf(control), &top_rect);
    OffsetRect(&rect, -top_rect.left, -top_rect.top);
    return rect;
}

}  // namespace

// ControlClick, Control-or-Pos, WinTitle, WinText, WhichButton, ClickCount, Options,
// ExcludeTitle, ExcludeText
ResultCode RunControlClick(Line& line) {
    ClickButton button = ButtonOf(g_arg_text[3]);
    if (button == ClickButton::Invalid)
        return ReportError(&line, Message::Parameter4Invalid, Severity::RunTimeError);
    // A missing count means one click; for a button, 0 posts nothing and still succeeds.
    int64_t count = *g_arg_text[4] ? TextToInteger(g_arg_text[4]) : 1;
    ClickOptions options = ParseClickOptions(g_arg_text[5]);
    HWND window = WinExist({g_arg_text[1], g_arg_text[2], g_arg_text[6], g_arg_text[7]});
    if (!window)
        return SetErrorLevel(Outcome::Failure);
    // A control name is tried first and the text is read as a point only if no control matches.
    // With Pos the name search is skipped, so a control whose name looks like a point cannot get
    // in the way.
    HWND control = options.position ? nullptr : FindControl(window, g_arg_text[0]);
    POINT click{};
    bool at_point = false;
    if (!control) {
        POINT point;
        if (!ParsePointParameter(g_arg_text[0], &point))
            return SetErrorLevel(Outcome::Failure);
        RECT window_rect;
        GetWindowRect(window, &window_rect);
        // The point goes from window to screen to client coordinates: with the window at 300,200,
        // "X10 Y40" becomes 310,240 on the screen, and is then made relative to the control found
        // there.
        POINT screen{window_rect.left + point.x, window_rect.top + point.y};
        control = ChildAtPoint(window, screen);
        // Where no child lies under the point, the window itself takes the click.
        if (!control)
            control = window;
        click = screen;
        ScreenToClient(control, &click);
        at_point = true;
    }
    RECT rect;
    GetWindowRect(control, &rect);
    // Each axis is settled separately: an X or Y option wins, then the point already computed,
    // then the middle. "X5" alone on a named control clicks at 5 across and halfway down.
    if (options.has_x)
        click.x = options.x;
    else if (!at_point)
        click.x = (rect.right - rect.left) / 2;
    if (options.has_y)
        click.y = options.y;
    else if (!at_point)
        click.y = (rect.bottom - rect.top) / 2;
    LPARAM position = MAKELPARAM(click.x, click.y);

    // This must come before SetActiveWindow, which cannot reach another thread's window without
    // it, and it stays in place until the function returns. With NA the window is neither attached
    // nor activated.
    InputAttachment attachment(options.no_activate ? nullptr : window);
    if (!options.no_activate)
        SetActiveWindow(window);
    bool wheel = button >= ClickButton::WheelUp && button <= ClickButton::WheelRight;
    if (wheel) {
        // Up and right are the positive directions of the two wheel messages.
        int delta = (button == ClickButton::WheelUp || button == ClickButton::WheelRight) ? WheelStep : -WheelStep;
        UINT message = (button == ClickButton::WheelUp || button == ClickButton::WheelDown) ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        // All notches travel in one message, with the signed distance in the high word: three up
        // is 360, giving 0x01680000, and one down is -120, giving 0xFF880000.
        PostMessageA(control, message, static_cast<WPARAM>(static_cast<uint32_t>(delta * count) << 16), position);
        WaitControlDelay();
    } else {
        ButtonMessages messages = MessagesOf(button);
        WPARAM down_wparam = messages.down_wparam;
        // The X buttons name themselves in the high word as well.
        if (button == ClickButton::X1 || button == ClickButton::X2)
            down_wparam |= static_cast<WPARAM>(button == ClickButton::X1 ? XBUTTON1 : XBUTTON2) << 16;
        // On release the button is no longer held, so its flag is dropped, but an X button must
        // still be named in the high word. For X1 the press carries 0x00010020 and the release
        // 0x00010000.
        WPARAM up_wparam = (button == ClickButton::X1 || button == ClickButton::X2) ? (down_wparam & 0xFFFF0000) : 0;
        // The D option leaves out the release and U the press. The delay is waited out after each
        // posted message, so a full click waits twice.
        for (int64_t index = 0; index < count; ++index) {
            if (!options.release_only) {
                PostMessageA(control, messages.down, down_wparam, position);
                WaitControlDelay();
            }
            if (!options.press_only) {
                PostMessageA(control, messages.up, up_wparam, position);
                WaitControlDelay();
            }
        }
    }
    return SetErrorLevel(Outcome::Success);
}

// ControlMove, Control, X, Y, Width, Height, criteria
ResultCode RunControlMove(Line&) {
    HWND control = TargetControl(0, 5);
    if (!control)
        return SetErrorLevel(Outcome::Failure);
    RECT rect = RectInTopLevel(control);
    // An empty parameter keeps the present value, so a control can be moved without resizing it,
    // or resized without moving it.
    auto value_or = [](const char* text, LONG current) {
        return *text ? static_cast<LONG>(TextToInteger(text)) : current;
    };
    POINT position{value_or(g_arg_text[1], rect.left), value_or(g_arg_text[2], rect.top)};
    LONG width = value_or(g_arg_text[3], rect.right - rect.left), height = value_or(g_arg_text[4], rect.bottom - rect.top);
    HWND top = TopLevelOf(control);
    RECT top_rect;
    GetWindowRect(top, &top_rect);
    // From here on the position is in screen coordinates, the common ground between the top-level
    // window and the control's parent.
    position.x += top_rect.left;
    position.y += top_rect.top;
    // MoveWindow places a child relative to its parent's client area, and that parent may itself
    // be nested. With screen x 310 and the parent's client area starting at 305, x becomes 5. A
    // top-level window keeps screen coordinates.
    if (HWND parent = GetParent(control); parent && control != top)
        ScreenToClient(parent, &position);
    MoveWindow(control, position.x, position.y, width, height, TRUE);
    WaitControlDelay();
    return SetErrorLevel(Outcome::Success);
}

// ControlGetPos, OutX, OutY, OutWidth, OutHeight, Control, criteria
ResultCode RunControlGetPos(Line&) {
    HWND control = TargetControl(4, 5);
    if (!control) {
        // With no control found, the four outputs are emptied so that no old position survives.
        // ErrorLevel is left alone on this path and on the successful one.
        for (int index = 0; index < 4; ++index)
            if (StoreOutput(index, std::string()) != Ok)
                return Fail;
        return Ok;
    }
    RECT rect = RectInTopLevel(control);
    const int64_t values[] = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    for (int index = 0; index < 4; ++index)
        if (StoreOutput(index, values[index]) != Ok)
            return Fail;
    return Ok;
}

// ControlFocus, Control, criteria
ResultCode RunControlFocus(Line&) {
    HWND window;
    HWND control = TargetControl(0, 1, &window);
    if (!control)
        return SetErrorLevel(Outcome::Failure);
    bool focused;
    {
        // SetFocus and GetFocus work on the calling thread's input queue, so the target's queue
        // has to be joined. The block ends the attachment before the control delay is waited out.
        InputAttachment attachment(window);
        // SetFocus returns null on failure, but also when no window had the focus before, so
        // GetFocus decides that case.
        focused = SetFocus(control) != nullptr || GetFocus() == control;
    }
    if (!focused)
        return SetErrorLevel(Outcome::Failure);
    if (SetErrorLevel(Outcome::Success) != Ok)
        return Fail;
    WaitControlDelay();
    return Ok;
}

// ControlGetFocus, OutputVar, criteria
ResultCode RunControlGetFocus(Line&) {
    // Emptied first, so that each failure below leaves the output blank without further care.
    if (StoreOutput(0, std::string()) != Ok)
        return Fail;
    HWND window = WinExist(CriteriaAt(1));
    if (!window)
        return SetErrorLevel(Outcome::Failure);
    HWND focus;
    {
        InputAttachment attachment(window);
        focus = GetFocus();
    }
    // The focus may be on the window itself, which is not one of its controls, so only a
    // descendant counts.
    if (!focus || !IsChild(window, focus))
        return SetErrorLevel(Outcome::Failure);
    std::string name = ClassNNOf(window, focus);
    if (name.empty())
        return SetErrorLevel(Outcome::Failure);
    if (StoreOutput(0, name) != Ok)
        return Fail;
    return SetErrorLevel(Outcome::Success);
}

// ControlSetText, Control, NewText, criteria
ResultCode RunControlSetText(Line&) {
    HWND control = TargetControl(0, 2);
    if (!control)
        return SetErrorLevel(Outcome::Failure);
    if (!SetTextWithTimeout(control, g_arg_text[1], TextTimeout))
        return SetErrorLevel(Outcome::Failure);
    WaitControlDelay();
    return SetErrorLevel(Outcome::Success);
}

// ControlGetText, OutputVar, Control, criteria
ResultCode RunControlGetText(Line&) {
    HWND control = TargetControl(1, 2);
    std::string text;
    // Without a control the read is skipped and the text stays empty. The output is stored either
    // way, and ErrorLevel alone tells an empty control from a failed read.
    bool answered = control && ReadTextWithTimeout(control, &text, TextTimeout);
    if (StoreOutput(0, text) != Ok)
        return Fail;
    return SetErrorLevel(answered ? Outcome::Success : Outcome::Failure);
}

// ControlSend and ControlSendRaw: Control, Keys, criteria
ResultCode RunControlSend(Line& line) {
    HWND window = WinExist(CriteriaAt(2));
    HWND control = nullptr;
    // The word qls_parent addresses the window itself in place of one of its controls. If no
    // window was found, control stays null and the command fails below.
    if (window)
        control = AsciiEqualIgnoringCase(g_arg_text[0], "qls_parent") ? window : FindControl(window, g_arg_text[0]);
    if (!control)
        return SetErrorLevel(Outcome::Failure);
    // One function serves both commands; the line's action type alone decides whether the keys are
    // sent raw.
    SendKeySequence(g_arg_text[1], line.action_type == ActionControlSendRaw ? RawKeys::Yes : RawKeys::No,
                    SendMode::Event, control);
    return SetErrorLevel(Outcome::Success);
}
