// Control targets, input attachment and the control under a point.
#include "windows/control_support_win.h"

#include <cstdint>

#include "exec/argument_expansion.h"
#include "windows/control_lookup_win.h"
#include "windows/window_commands_win.h"

HWND TargetControl(int control_index, int criteria_index, HWND* window_out) {
    HWND window = WinExist(CriteriaAt(criteria_index));
    if (window_out)
        *window_out = window;
    return window ? FindControl(window, g_arg_text[control_index]) : nullptr;
}

InputAttachment::InputAttachment(HWND window) {
    own_thread_ = GetCurrentThreadId();
    target_thread_ = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    if (target_thread_ && target_thread_ != own_thread_ && !WindowIsHung(window))
        attached_ = AttachThreadInput(own_thread_, target_thread_, TRUE) != FALSE;
}

InputAttachment::~InputAttachment() {
    if (attached_)
        AttachThreadInput(own_thread_, target_thread_, FALSE);
}

namespace {

struct PointSearch {
    POINT point;
    HWND best = nullptr;
    RECT best_rect{};
};

bool Within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

double CentreDistance(const RECT& rect, POINT point) {
    double dx = (rect.left + rect.right) / 2.0 - point.x, dy = (rect.top + rect.bottom) / 2.0 - point.y;
    return dx * dx + dy * dy;
}

BOOL CALLBACK ConsiderChild(HWND child, LPARAM context) {
    auto* search = reinterpret_cast<PointSearch*>(context);
    if (!IsWindowVisible(child))
        return TRUE;
    RECT rect;
    if (!GetWindowRect(child, &rect) || !PtInRect(&rect, search->point))
        return TRUE;
    if (!search->best || Within(rect, search->best_rect) ||
        (CentreDistance(rect, search->point) < CentreDistance(search->best_rect, search->point) &&
         !Within(search->best_rect, rect))) {
        search->best = child;
        search->best_rect = rect;
    }
    return TRUE;
}

}  // namespace

HWND ChildAtPoint(HWND top, POINT screen_point) {
    PointSearch search;
    search.point = screen_point;
    EnumChildWindows(top, ConsiderChild, reinterpret_cast<LPARAM>(&search));
    return search.best;
}

bool SendWithTimeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* answer,
                     UINT milliseconds) {
    DWORD_PTR ignored;
    return SendMessageTimeoutA(window, message, wparam, lparam, SMTO_ABORTIFHUNG, milliseconds,
                               answer ? answer : &ignored) != 0;
}
