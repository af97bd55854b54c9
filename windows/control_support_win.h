// What the control commands share: finding the window and control of a command's parameters,
// attaching to the target window's input queue, and the control at a point of a window.
#pragma once

#include <windows.h>

// The window the criteria from argument `criteria_index` name and its control from argument
// `control_index`; null when either is missing.
HWND TargetControl(int control_index, int criteria_index, HWND* window = nullptr);

// Attaches the script's thread to the window's thread for the scope (when they differ and the
// window is not hung), so focus and activation calls reach that thread's state.
class InputAttachment {
public:
    explicit InputAttachment(HWND window);
    ~InputAttachment();
    InputAttachment(const InputAttachment&) = delete;
    InputAttachment& operator=(const InputAttachment&) = delete;

private:
    DWORD own_thread_ = 0;
    DWORD target_thread_ = 0;
    bool attached_ = false;
};

// The visible descendant of `top` that best contains the screen point: a candidate replaces the
// current choice when it lies entirely within it, or when its centre is nearer to the point and
// the current choice does not lie entirely within the candidate. Null when none contains it.
HWND ChildAtPoint(HWND top, POINT screen_point);

// A message sent with SMTO_ABORTIFHUNG and a time-out; false when it failed or timed out.
bool SendWithTimeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* answer,
                     UINT milliseconds = 2000);
