// The mouse commands: MouseMove, MouseClick, MouseClickDrag, Click (and the {Click} item of
// Send) and MouseGetPos. Moves and clicks honour the thread's send mode, mouse delay, default
// speed and coordinate mode, and share the key sender's batch.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "loader/command_table.h"
#include "exec/eval_value.h"
#include "host/message_pump.h"
#include "exec/thread_settings.h"
#include "input/block_input.h"
#include "input/event_markers.h"
#include "input/mouse_options.h"
#include "input/send_registration.h"
#include "input/windows_send_system_win.h"
#include "loader/ascii_text.h"
#include "vars/variable.h"
#include "windows/active_window_origin_win.h"

namespace {

using namespace input_flags;

// Coordinates come in pairs: clicks and drags refuse a half-given pair, and MoveMouse does nothing
// unless both are present.
bool Unspecified(int32_t coordinate) { return coordinate == CoordinateUnspecified; }

// Called after each event. Play records the delay in its batch, because the events run later than
// this code; other batches get no delay, and unbatched events wait here in real time.
void WaitMouseDelay(KeySender& sender) {
    EventBatch* batch = sender.batch();
    if (sender.method() == SendMethod::Play) {
        if (batch)
            batch->PutDelay(g_thread->mouse_delay_play);
        return;
    }
    if (batch)
        return;  // SendInput has no delays
    int delay = g_thread->mouse_delay;
    // A negative delay skips the wait altogether, while 0 still calls Sleep(0) and gives up the
    // rest of the time slice.
    if (delay < 0)
        return;
    // Short delays by Sleep: the message loop's timer cannot wait less than 10 ms.
    if (delay <= 10)
        Sleep(static_cast<DWORD>(delay));
    else
        PumpMessages(delay, PumpMode::ReturnAfterMessages);
}

// Every move, press, release and wheel turn goes through here: queued when the sender has a batch,
// injected at once otherwise. Only a batch receives `relative`; MoveMouse sets it for Play alone
// and resolves relative moves itself in the other modes.
void MouseEvent(KeySender& sender, uint32_t flags, int32_t x, int32_t y, uint32_t data, bool has_position,
                bool relative = false) {
    if (EventBatch* batch = sender.batch())
        batch->PutMouse(flags, has_position, x, y, data, relative);
    else
        mouse_event(flags, has_position ? x : 0, has_position ? y : 0, data, MarkerIgnore);
}

// A screen coordinate in the 0-65535 range of absolute moves.
int32_t Normalise(int32_t position, int screen_size) {
    // Widened to 64 bits because position * 65536 overflows 32 bits from 32768 on. The extra unit
    // away from zero offsets the truncation: pixel 100 of 1920 gives 3413, which scales back to
    // 99.99, whereas 3414 scales back to 100.02.
    int64_t normal = static_cast<int64_t>(position) * 65536 / (screen_size > 0 ? screen_size : 1);
    return static_cast<int32_t>(position >= 0 ? normal + 1 : normal - 1);
}

// `moved` stays false when a coordinate is missing and in Play mode, so x and y may be used only
// after testing it.
struct MovedTo {
    bool moved = false;
    int32_t x = 0, y = 0;  // normalised
};

// Moves the pointer; returns where (normalised) so that a click can carry the same position.
MovedTo MoveMouse(KeySender& sender, int32_t x, int32_t y, int speed, bool relative) {
    MovedTo moved;
    if (Unspecified(x) || Unspecified(y))
        return moved;
    EventBatch* batch = sender.batch();
    if (sender.method() == SendMethod::Play) {
        // Play gets the coordinates as given, without adding the window origin or normalising.
        // Returning with `moved` false also keeps a following click from carrying a position.
        MouseEvent(sender, MouseMove, x, y, 0, true, relative);
        WaitMouseDelay(sender);
        return moved;
    }
    if (relative) {
        POINT cursor;
        // Queued moves have not happened yet, so GetCursorPos would give the place before the
        // batch. A second relative move must build on the position the first one left in the
        // batch.
        if (batch && batch->position_known) {
            cursor.x = batch->mouse_x;
            cursor.y = batch->mouse_y;
        } else {
            GetCursorPos(&cursor);
        }
        x += cursor.x;
        y += cursor.y;
    } else if (!(g_thread->coord_mode & CoordMouse)) {
        POINT origin = ActiveWindowOrigin();
        x += origin.x;
        y += origin.y;
    }
    // Stored in screen pixels before normalising, because the next relative move adds its pixel
    // offset to these values.
    if (batch) {
        batch->position_known = true;
        batch->mouse_x = x;
        batch->mouse_y = y;
    }
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    int32_t target_x = Normalise(x, width), target_y = Normalise(y, height);

    if (speed > 100)
        speed = 100;
    // Only unbatched moves glide; a batch, or a speed of 0 or less, jumps straight to the target.
    // The test also keeps the division by `speed` in the step from dividing by zero.
    if (speed > 0 && !batch) {
        POINT cursor;
        GetCursorPos(&cursor);
        int32_t current_x = Normalise(cursor.x, width), current_y = Normalise(cursor.y, height);
        // Each step covers a share of what remains, at least 32 units, never past the target.
        auto step = [speed](int32_t current, int32_t target) {
            // At speed 10 with 1000 units left the step is 100; with 100 left, 10 is raised to 32;
            // with 20 left, 32 is cut to 20. With 0 left the amount is cut to 0, so an axis that
            // has arrived stays put while the other catches up.
            int32_t remaining = target - current;
            int32_t amount = remaining / speed;
            if (std::abs(amount) < 32)
                amount = remaining > 0 ? 32 : -32;
            if (std::abs(amount) > std::abs(remaining))
                amount = remaining;
            return current + amount;
        };
        // Ends because each step shortens every unfinished axis by at least 32 units or by all
        // that remains. The delay follows each step, so the mouse delay also sets the pace of the
        // glide.
        while (current_x != target_x || current_y != target_y) {
            current_x = step(current_x, target_x);
            current_y = step(current_y, target_y);
            MouseEvent(sender, MouseMove | MouseAbsolute, current_x, current_y, 0, true);
            WaitMouseDelay(sender);
        }
    }
    // Sent even after a glide that has already reached the target; for jumps and batches it is the
    // only move.
    MouseEvent(sender, MouseMove | MouseAbsolute, target_x, target_y, 0, true);
    WaitMouseDelay(sender);
    moved.moved = true;
    moved.x = target_x;
    moved.y = target_y;
    return moved;
}

MouseButton PhysicalButton(MouseButton button, KeySender& sender) {
    // With the buttons swapped in the system settings, an injected right button acts as the
    // primary one, so the logical buttons are exchanged here. Plain Left and Right pass through
    // unchanged, as do all buttons in Play mode.
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) && sender.method() != SendMethod::Play;
    if (button == MouseButton::LogicalLeft)
        return swapped ? MouseButton::Right : MouseButton::Left;
    if (button == MouseButton::LogicalRight)
        return swapped ? MouseButton::Left : MouseButton::Right;
    return button;
}

struct ButtonFlags {
    uint32_t down = 0, up = 0, data = 0;
};

ButtonFlags FlagsOf(MouseButton button) {
    switch (button) {
    case MouseButton::Right: return {MouseRightDown, MouseRightUp, 0};
    case MouseButton::Middle: return {MouseMiddleDown, MouseMiddleUp, 0};
    // Both X buttons share one pair of flags; the data value, 1 or 2, tells them apart.
    case MouseButton::X1: return {MouseXDown, MouseXUp, 1};
    case MouseButton::X2: return {MouseXDown, MouseXUp, 2};
    default: return {MouseLeftDown, MouseLeftUp, 0};
    }
}

// A press on a caption button or the caption of one of the program's own windows would put
// its thread into the system's modal caption loop while that same thread generates the input.
// Such a press is held back and the window activated; the release makes it a whole click.
struct HeldCaptionPress {
    bool pending = false;
    LRESULT area = 0;
    MouseButton button = MouseButton::None;
};
HeldCaptionPress g_held_caption_press;

// Returns the hit-test area when the pointer is over a part of this thread's own window that needs
// the press held back, otherwise 0. It also brings that window to the foreground, so calling it is
// more than a query.
LRESULT OwnCaptionArea(MouseButton button) {
    if (button != MouseButton::Left && button != MouseButton::Right)
        return 0;
    POINT cursor;
    GetCursorPos(&cursor);
    HWND window = WindowFromPoint(cursor);
    if (!window)
        return 0;
    // The pointer may be over a child control, but the caption belongs to the root window.
    window = GetAncestor(window, GA_ROOT);
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return 0;
    LRESULT area = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y));
    // The areas depend on the button: left matters on the minimise, maximise, close and help
    // buttons, right on the caption and the system menu. A left press on the bare caption is not
    // held back.
    bool modal = button == MouseButton::Left
                     ? (area == HTMINBUTTON || area == HTMAXBUTTON || area == HTCLOSE || area == HTHELP)
                     : (area == HTCAPTION || area == HTSYSMENU);
    if (!modal)
        return 0;
    SetForegroundWindow(window);
    return area;
}

void ClickMouse(KeySender& sender, MouseButton button, int32_t x, int32_t y, int64_t count, int speed,
                KeyEventType event, bool relative) {
    // A count below 1 returns before the move, so the pointer stays where it is; PerformClick
    // therefore handles a count of 0 itself.
    if (Unspecified(x) != Unspecified(y) || count < 1)
        return;
    button = PhysicalButton(button, sender);
    uint32_t move_flags = 0;
    int32_t at_x = 0, at_y = 0;
    if (!Unspecified(x)) {
        MovedTo moved = MoveMouse(sender, x, y, speed, relative);
        // The click carries the position itself: a separate move can be undone by the time
        // the button goes down.
        if (moved.moved) {
            move_flags = MouseMove | MouseAbsolute;
            at_x = moved.x;
            at_y = moved.y;
        }
    }
    bool has_position = move_flags != 0;
    if (button >= MouseButton::WheelUp && button <= MouseButton::WheelRight) {
        bool vertical = button == MouseButton::WheelUp || button == MouseButton::WheelDown;
        // One notch is 120 units, positive for up and right: three notches down give -360. The
        // whole count goes out as a single event, and the key event type plays no part for the
        // wheel.
        int64_t amount = 120 * count * (button == MouseButton::WheelUp || button == MouseButton::WheelRight ? 1 : -1);
        MouseEvent(sender, move_flags | (vertical ? MouseWheel : MouseHorizontalWheel), at_x, at_y,
                   static_cast<uint32_t>(static_cast<int32_t>(amount)), has_position);
        WaitMouseDelay(sender);
        return;
    }
    ButtonFlags flags = FlagsOf(button);
    // Taken after the move above, so a queued move counts. With events still waiting in the batch,
    // the pointer's present place says nothing about where the press will land.
    bool batch_empty = !sender.batch() || sender.batch()->empty();
    for (int64_t i = 0; i < count; ++i) {
        if (event != KeyEventType::Up) {
            // Only a lone press is examined. A DownAndUp sends its release straight after the
            // press and needs no holding back.
            LRESULT area = event == KeyEventType::Down && batch_empty ? OwnCaptionArea(button) : 0;
            if (area) {
                g_held_caption_press = {true, area, button};
            } else {
                MouseEvent(sender, move_flags | flags.down, at_x, at_y, flags.data, has_position);
                WaitMouseDelay(sender);
            }
        }
        if (event != KeyEventType::Down) {
            // The held press outlives the command that made it and is settled by the next lone
            // release. If button and area still match, the press goes out just before the release;
            // if not, it is dropped and the release goes out alone.
            if (g_held_caption_press.pending && event == KeyEventType::Up) {
                bool same = g_held_caption_press.button == button && OwnCaptionArea(button) == g_held_caption_press.area;
                g_held_caption_press.pending = false;
                if (same) {
                    MouseEvent(sender, move_flags | flags.down, at_x, at_y, flags.data, has_position);
                    WaitMouseDelay(sender);
                }
            }
            MouseEvent(sender, move_flags | flags.up, at_x, at_y, flags.data, has_position);
            WaitMouseDelay(sender);
        }
    }
}

void DragMouse(KeySender& sender, MouseButton button, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int speed,
               bool relative) {
    // Either pair may be missing as a whole: without the first the drag starts at the present
    // position, and without the second the button is released where it was pressed.
    if (Unspecified(x1) != Unspecified(y1) || Unspecified(x2) != Unspecified(y2))
        return;
    ButtonFlags flags = FlagsOf(PhysicalButton(button, sender));
    if (!Unspecified(x1))
        MoveMouse(sender, x1, y1, speed, relative);
    // The press carries no position and relies on the move before it, unlike the release, which
    // repeats the normalised target whenever MoveMouse returned one.
    MouseEvent(sender, flags.down, 0, 0, flags.data, false);
    WaitMouseDelay(sender);
    // A relative end point counts from where the first move left the pointer, not from where the
    // drag command found it.
    MovedTo moved = MoveMouse(sender, x2, y2, speed, relative);
    WaitMouseDelay(sender);
    MouseEvent(sender, (moved.moved ? MouseMove | MouseAbsolute : 0) | flags.up, moved.x, moved.y, flags.data,
               moved.moved);
    WaitMouseDelay(sender);
}

// The frame every mouse command runs in: the send mode with its fallbacks, and the batch.
template <typename Action> void PerformMouseCommand(Action action) {
    SendSettings settings;
    switch (g_thread->send_mode) {
    case SendMode::Event: settings.method = SendMethod::Event; break;
    case SendMode::Play: settings.method = SendMethod::Play; break;
    // When another instance holds the mouse hook, Input is not used: plain Input falls back to
    // Event, InputThenPlay to Play.
    case SendMode::Input: settings.method = OtherInstanceHoldsMouseHook() ? SendMethod::Event : SendMethod::Input; break;
    case SendMode::InputThenPlay:
        settings.method = OtherInstanceHoldsMouseHook() ? SendMethod::Play : SendMethod::Input;
        break;
    }
    LayoutKeyNames names(nullptr);
    WindowsSendSystem system;
    KeySender sender(system, names, settings);
    if (settings.method != SendMethod::Event)
        sender.StartBatch(10);
    // Input is blocked only for Event, whose events are injected one by one while the action runs.
    // The block is lifted after the flush, and only if it was begun here.
    bool blocked_input = settings.method == SendMethod::Event && BlockInputFor(BlockingCommand::Mouse);
    action(sender);
    sender.FlushBatch();
    if (blocked_input)
        EndInputBlock();
}

int SpeedFromText(const char* text) {
    // Empty text selects the thread's default speed; an explicit 0 is kept and means an immediate
    // jump.
    int32_t speed = CoordinateFromText(text);
    return Unspecified(speed) ? g_thread->default_mouse_speed : speed;
}

bool IsRelativeWord(const char* text) { return AsciiLower(*text) == 'r'; }

ResultCode RunMouseMove(Line&) {
    int32_t x = CoordinateFromText(g_arg_text[0]), y = CoordinateFromText(g_arg_text[1]);
    int speed = SpeedFromText(g_arg_text[2]);
    bool relative = IsRelativeWord(g_arg_text[3]);
    PerformMouseCommand([&](KeySender& sender) { MoveMouse(sender, x, y, speed, relative); });
    return Ok;
}

MouseButton CommandButton(const char* word, WheelWords wheel) {
    MouseButton button = MouseButtonFromWord(word, wheel);
    // An unknown word falls back to the left button, as does a wheel word given to MouseClickDrag.
    return button == MouseButton::None ? MouseButton::Left : button;
}

ResultCode RunMouseClick(Line&) {
    MouseButton button = CommandButton(g_arg_text[0], WheelWords::Allowed);
    int32_t x = CoordinateFromText(g_arg_text[1]), y = CoordinateFromText(g_arg_text[2]);
    // An omitted count means one click, whereas a written 0 reaches ClickMouse and does nothing.
    int64_t count = *g_arg_text[3] ? TextToInteger(g_arg_text[3]) : 1;
    int speed = SpeedFromText(g_arg_text[4]);
    char direction = AsciiLower(*g_arg_text[5]);
    KeyEventType event = direction == 'd' ? KeyEventType::Down : direction == 'u' ? KeyEventType::Up : KeyEventType::DownAndUp;
    bool relative = IsRelativeWord(g_arg_text[6]);
    PerformMouseCommand([&](KeySender& sender) { ClickMouse(sender, button, x, y, count, speed, event, relative); });
    return Ok;
}

ResultCode RunMouseClickDrag(Line&) {
    MouseButton button = CommandButton(g_arg_text[0], WheelWords::NotAllowed);
    int32_t x1 = CoordinateFromText(g_arg_text[1]), y1 = CoordinateFromText(g_arg_text[2]);
    int32_t x2 = CoordinateFromText(g_arg_text[3]), y2 = CoordinateFromText(g_arg_text[4]);
    int speed = SpeedFromText(g_arg_text[5]);
    bool relative = IsRelativeWord(g_arg_text[6]);
    PerformMouseCommand([&](KeySender& sender) { DragMouse(sender, button, x1, y1, x2, y2, speed, relative); });
    return Ok;
}

void PerformClick(KeySender& sender, const ClickOptions& options) {
    int speed = g_thread->default_mouse_speed;
    // A count of 0 turns the click into a bare move, as in "100 200 0".
    if (options.count == 0)
        MoveMouse(sender, options.x, options.y, speed, options.relative);
    else
        ClickMouse(sender, options.button, options.x, options.y, options.count, speed, options.event, options.relative);
}

ResultCode RunClick(Line&) {
    ClickOptions options = ParseClickOptions(g_arg_text[0]);
    PerformMouseCommand([&](KeySender& sender) { PerformClick(sender, options); });
    return Ok;
}

// --- MouseGetPos ---

std::string HandleText(HWND window) {
    char text[32];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    return text;
}

// `best_rect` and `best_distance` mean something only once `best` is set.
struct ControlSearch {
    POINT point;
    HWND best = nullptr;
    RECT best_rect{};
    double best_distance = 0;
};

// Edges may coincide, so equal rectangles contain each other; of two controls with the same
// rectangle the later one enumerated wins.
bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

BOOL CALLBACK ConsiderControl(HWND control, LPARAM parameter) {
    auto& search = *reinterpret_cast<ControlSearch*>(parameter);
    // Returning TRUE merely passes over this control; the search needs to see every child before
    // the choice is final.
    if (!IsWindowVisible(control))
        return TRUE;
    RECT rect;
    GetWindowRect(control, &rect);
    if (!PtInRect(&rect, search.point))
        return TRUE;
    double centre_x = (rect.left + rect.right) / 2.0, centre_y = (rect.top + rect.bottom) / 2.0;
    double distance = std::hypot(search.point.x - centre_x, search.point.y - centre_y);
    // A control inside the one chosen so far wins (a control on a group box); otherwise the
    // nearer centre, unless the choice lies inside the candidate.
    if (!search.best || Contains(search.best_rect, rect) ||
        (distance < search.best_distance && !Contains(rect, search.best_rect))) {
        search.best = control;
        search.best_rect = rect;
        search.best_distance = distance;
    }
    return TRUE;
}

struct ClassCount {
    HWND target;
    char class_name[256];
    int index = 0;
    bool found = false;
};

BOOL CALLBACK CountClass(HWND control, LPARAM parameter) {
    auto& count = *reinterpret_cast<ClassCount*>(parameter);
    char name[256];
    if (GetClassNameA(control, name, sizeof name) && strcmp(name, count.class_name) == 0) {
        // Counts controls of the same class up to and including the target, so the number starts
        // at 1: the third "Button" enumerated becomes "Button3". FALSE then ends the enumeration,
        // as later controls cannot change the number.
        ++count.index;
        if (control == count.target) {
            count.found = true;
            return FALSE;
        }
    }
    return TRUE;
}

std::string ClassNN(HWND top, HWND control) {
    ClassCount count;
    count.target = control;
    if (!GetClassNameA(control, count.class_name, sizeof count.class_name))
        return {};
    EnumChildWindows(top, CountClass, reinterpret_cast<LPARAM>(&count));
    // EnumChildWindows visits descendants only, so a control outside `top` is never found and
    // yields an empty name.
    if (!count.found)
        return {};
    return std::string(count.class_name) + std::to_string(count.index);
}

ResultCode RunMouseGetPos(Line&) {
    POINT cursor;
    GetCursorPos(&cursor);
    RECT origin{};
    // Without the screen mode bit, positions are relative to the active window's corner. With no
    // active window the origin stays 0, 0 and screen coordinates result.
    if (!(g_thread->coord_mode & CoordMouse)) {
        HWND active = GetForegroundWindow();
        if (active)
            GetWindowRect(active, &origin);
    }
    ResultCode result = Ok;
    // Skips an omitted output variable, and stores nothing more once an assignment has failed, so
    // the first error is the one returned.
    auto store = [&](int index, const std::string& text) {
        if (Variable* variable = g_arg_variable[index]; variable && result == Ok)
            result = variable->Assign(text.c_str(), text.size());
    };
    if (Variable* x = g_arg_variable[0])
        result = x->Assign(static_cast<int64_t>(cursor.x - origin.left));
    if (Variable* y = g_arg_variable[1]; y && result == Ok)
        result = y->Assign(static_cast<int64_t>(cursor.y - origin.top));

    HWND under = WindowFromPoint(cursor);
    HWND top = under;
    // Climbs while the window has the child style, so `top` ends as the first non-child window, or
    // null if the chain runs out.
    while (top && (GetWindowLongPtrA(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    store(2, top ? HandleText(top) : std::string());
    if (!g_arg_variable[3])
        return result;
    if (!top) {
        store(3, {});
        return result;
    }
    int flag = static_cast<int>(TextToInteger(g_arg_text[4]));
    HWND control = under;
    // Bit 1 of the flag keeps the window WindowFromPoint found; otherwise all descendants are
    // searched for a better match. Bit 2 independently selects a handle instead of class and
    // number.
    if (!(flag & 1)) {
        ControlSearch search;
        search.point = cursor;
        EnumChildWindows(top, ConsiderControl, reinterpret_cast<LPARAM>(&search));
        if (search.best)
            control = search.best;
    }
    // The top window itself does not count as a control, so pointing at its bare area empties the
    // variable.
    if (!control || control == top)
        store(3, {});
    else if (flag & 2)
        store(3, HandleText(control));
    else
        store(3, ClassNN(top, control));
    return result;
}

}  // namespace

// Uses the sender already at work on the Send command rather than PerformMouseCommand, so the
// click joins that sender's batch and keeps its order among the keys.
void ClickFromSendItem(KeySender& sender, std::string_view options) { PerformClick(sender, ParseClickOptions(options)); }

void RegisterMouseRoutines() {
    SetCommandRoutine(ActionMouseMove, RunMouseMove);
    SetCommandRoutine(ActionMouseClick, RunMouseClick);
    SetCommandRoutine(ActionMouseClickDrag, RunMouseClickDrag);
    SetCommandRoutine(ActionClick, RunClick);
    SetCommandRoutine(ActionMouseGetPos, RunMouseGetPos);
}
