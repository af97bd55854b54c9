// The clipboard's place in the rest of the program: the routines behind the Clipboard and
// ClipboardAll variables, ClipWait, and the OnClipboardChange event from the system's change
// notification to the label's thread.
#include <windows.h>

#include <string>

#include "exec/argument_expansion.h"
#include "exec/command_dispatch.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "host/main_window_win.h"
#include "host/message_pump.h"
#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "lib/clipboard.h"
#include "lib/clipboard_win.h"
#include "lib/file_commands.h"
#include "loader/command_table.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace {

// --- The variables ---

// ClipboardAll is read in the measure-then-copy protocol of variables: the measuring call
// saves the clipboard once and the copy hands over exactly what was measured.
std::string g_saved_for_copy;

size_t GetClipboardValue(char* buffer, VariableKind kind) {
    if (kind == KindClipboardAll) {
        if (!buffer) {
            if (!SaveClipboardAll(&g_saved_for_copy))
                g_saved_for_copy.clear();
            return g_saved_for_copy.size();
        }
        size_t length = g_saved_for_copy.size();
        memcpy(buffer, g_saved_for_copy.data(), length);
        buffer[length] = '\0';
        g_saved_for_copy.clear();
        return length;
    }
    long long length = ReadClipboardText(buffer);
    return length < 0 ? 0 : static_cast<size_t>(length);
}

ResultCode AssignClipboardText(const char* text, size_t length) {
    return SetClipboardText(text, length) ? Ok : Fail;
}

ResultCode AssignSavedClipboard(const char* data, size_t length) { return RestoreClipboardAll(data, length) ? Ok : Fail; }

char* ReserveClipboardWrite(size_t size) { return PrepareClipboardWrite(size); }

ResultCode CommitClipboardText() { return CommitClipboardWrite(CF_TEXT) ? Ok : Fail; }

// --- The change notification ---

using ListenerFunction = BOOL(WINAPI*)(HWND);

// The listener functions exist only from Windows Vista on, so they are looked up by name.
ListenerFunction FindListenerFunction(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32");
    FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
    return found ? reinterpret_cast<ListenerFunction>(reinterpret_cast<void*>(found)) : nullptr;
}

// How this program learns of clipboard changes, undone at exit: the format listener where the
// system has one, else a place in the clipboard-viewer chain.
class ClipboardRegistration {
public:
    ClipboardRegistration() = default;
    ClipboardRegistration(const ClipboardRegistration&) = delete;
    ClipboardRegistration& operator=(const ClipboardRegistration&) = delete;
    ~ClipboardRegistration() { Leave(); }

    void Join(HWND window) {
        ListenerFunction add = FindListenerFunction("AddClipboardFormatListener");
        window_ = window;
        if (add && add(window)) {
            listener_ = true;
            // The listener reports only later changes; the script hears of the present state now.
            PostMessageA(window, ClipboardChangeMessage, 0, 0);
            return;
        }
        in_chain_ = true;
        next_viewer = SetClipboardViewer(window);
    }

    void Leave() {
        if (listener_) {
            if (ListenerFunction remove = FindListenerFunction("RemoveClipboardFormatListener"))
                remove(window_);
        } else if (in_chain_) {
            ChangeClipboardChain(window_, next_viewer);
        }
        listener_ = in_chain_ = false;
    }

    HWND next_viewer = nullptr;

private:
    HWND window_ = nullptr;
    bool listener_ = false;
    bool in_chain_ = false;
};
ClipboardRegistration g_registration;

bool g_change_label_running = false;

void OnMainWindowCreated() {
    if (g_script.on_clipboard_change_label && g_main_window)
        g_registration.Join(g_main_window);
}

void PassOnToNextViewer(UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR ignored;
    if (g_registration.next_viewer)
        SendMessageTimeoutA(g_registration.next_viewer, message, wparam, lparam, SMTO_ABORTIFHUNG, 2000, &ignored);
}

bool HandleClipboardMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer) {
    *answer = 0;
    if (message == WM_CHANGECBCHAIN) {
        if (reinterpret_cast<HWND>(wparam) == g_registration.next_viewer)
            g_registration.next_viewer = reinterpret_cast<HWND>(lparam);
        else
            PassOnToNextViewer(message, wparam, lparam);
        return true;
    }
    if (g_script.on_clipboard_change_label)
        PostMessageA(window, ClipboardChangeMessage, 0, 0);
    if (message == WM_DRAWCLIPBOARD)
        PassOnToNextViewer(message, wparam, lparam);
    return true;
}

// A_EventInfo of the event: 0 for an empty clipboard, 1 for text or files, 2 for other data.
uint32_t ClipboardStateInfo() {
    if (CountClipboardFormats() == 0)
        return 0;
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_HDROP) ? 1 : 2;
}

void ApplyClipboardEvent(ThreadSettings& thread, const void* event) {
    thread.expression.event_info = *static_cast<const uint32_t*>(event);
}

bool LaunchClipboardChange(uint32_t, uintptr_t, intptr_t, void*) {
    Label* label = g_script.on_clipboard_change_label;
    if (!label)
        return false;
    LaunchRequest request;
    request.first_line = label->target_line;
    request.label_already_running = g_change_label_running;
    uint32_t info = ClipboardStateInfo();
    g_change_label_running = true;
    LaunchVerdict verdict = LaunchEventThread(*label, request, ApplyClipboardEvent, &info);
    g_change_label_running = false;
    return verdict == LaunchVerdict::Launch;
}

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_HDROP); }

}  // namespace

// ClipWait [, SecondsToWait, AnyData]
ResultCode RunClipWait(Line&) {
    bool limited = *g_arg_text[0] != '\0';
    double seconds = limited ? TextToFloat(g_arg_text[0]) : 0;
    DWORD timeout = 0;
    if (limited) {
        double milliseconds = seconds * 1000;
        timeout = milliseconds < 1 ? 500 : static_cast<DWORD>(milliseconds);
    }
    bool any_data = *g_arg_text[1] && TextToInteger(g_arg_text[1]) == 1;
    DWORD start = GetTickCount();
    for (;;) {
        if (any_data ? CountClipboardFormats() > 0 : ClipboardHasText())
            return SetErrorLevel(Outcome::Success);
        if (limited && GetTickCount() - start >= timeout)
            return SetErrorLevel(Outcome::Failure);
        PumpMessages(SleepUnspecified, PumpMode::ReturnAfterMessages);
    }
}

const ClipboardRoutines& ClipboardRoutinesOfHost() {
    static const ClipboardRoutines routines = [] {
        ClipboardRoutines filled;
        filled.assign_text = AssignClipboardText;
        filled.assign_binary = AssignSavedClipboard;
        filled.get = GetClipboardValue;
        filled.reserve = ReserveClipboardWrite;
        filled.commit = CommitClipboardText;
        filled.take_read_failure = TakeReadFailure;
        return filled;
    }();
    return routines;
}

void RegisterClipboardRoutines() {
    g_main_window_hooks.main_window_created = OnMainWindowCreated;
    g_main_window_hooks.clipboard_message = HandleClipboardMessage;
    SetEventMessageHandler(EventMessage::ClipboardChange, LaunchClipboardChange);
    SetCommandRoutine(ActionClipWait, RunClipWait);
}
