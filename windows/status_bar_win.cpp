// StatusBarGetText and StatusBarWait: reading a status bar's part through a buffer inside the
// status bar's process.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "host/message_pump.h"
#include "exec/thread_settings.h"
#include "windows/control_lookup_win.h"
#include "windows/control_support_win.h"
#include "windows/remote_buffer_win.h"
#include "windows/window_commands_win.h"

namespace {

constexpr size_t RemoteTextSize = 32768;
constexpr size_t MaxBarText = 4095;
constexpr UINT ReadTimeout = 2000;
constexpr int64_t WaitSlackMilliseconds = 6;
constexpr int DefaultInterval = 50;

// The status bar of a window and one of its parts, with the buffer to read it through.
class StatusBarReader {
public:
    StatusBarReader(HWND window, int part)
        : bar_(window ? FindControl(window, "msctls_statusbar321") : nullptr),
          part_(part < 1 ? 0 : part - 1),
          buffer_(bar_, RemoteTextSize) {
        DWORD_PTR parts = 0;
        usable_ = bar_ && SendWithTimeout(bar_, SB_GETPARTS, 0, 0, &parts, ReadTimeout) &&
                  static_cast<int>(parts) > part_ && buffer_.Valid();
    }

    bool Usable() const { return usable_; }
    bool BarExists() const { return IsWindow(bar_) != FALSE; }

    // One pass: the part's text, or empty when it cannot be read.
    std::string Read() {
        DWORD_PTR length = 0;
        if (!SendWithTimeout(bar_, SB_GETTEXTLENGTHA, static_cast<WPARAM>(part_), 0, &length, ReadTimeout) ||
            static_cast<short>(LOWORD(length)) < 0)
            return {};
        size_t text_length = LOWORD(length);
        if (text_length + 1 > RemoteTextSize)
            text_length = RemoteTextSize - 1;
        if (!SendWithTimeout(bar_, SB_GETTEXTA, static_cast<WPARAM>(part_),
                             reinterpret_cast<LPARAM>(buffer_.Address()), nullptr, ReadTimeout))
            return {};
        std::string text(text_length + 1, '\0');
        if (!buffer_.Read(0, text.data(), text_length + 1))
            return {};
        text.resize(text_length);
        return text;
    }

private:
    HWND bar_;
    int part_;
    RemoteBuffer buffer_;
    bool usable_ = false;
};

int PartOf(const char* text) { return *text ? static_cast<int>(TextToInteger(text)) : 1; }

}  // namespace

// StatusBarGetText, OutputVar, Part, criteria
ResultCode RunStatusBarGetText(Line&) {
    StatusBarReader reader(WinExist(CriteriaAt(2)), PartOf(g_arg_text[1]));
    if (!reader.Usable()) {
        if (StoreOutput(0, std::string()) != Ok)
            return Fail;
        return SetErrorLevel(Outcome::Failure);
    }
    if (StoreOutput(0, reader.Read()) != Ok)
        return Fail;
    return SetErrorLevel(Outcome::Success);
}

// StatusBarWait, BarText, Seconds, Part, WinTitle, WinText, Interval, ExcludeTitle, ExcludeText
ResultCode RunStatusBarWait(Line&) {
    std::string wanted(g_arg_text[0], strnlen(g_arg_text[0], MaxBarText));
    int64_t timeout = -1;
    if (*g_arg_text[1]) {
        double milliseconds = TextToFloat(g_arg_text[1]) * 1000.0;
        timeout = milliseconds >= 1.0 ? static_cast<int64_t>(milliseconds) : 500;
    }
    int interval = *g_arg_text[5] ? static_cast<int>(TextToInteger(g_arg_text[5])) : DefaultInterval;
    if (interval < 1)
        interval = DefaultInterval;
    StatusBarReader reader(WinExist({g_arg_text[3], g_arg_text[4], g_arg_text[6], g_arg_text[7]}),
                           PartOf(g_arg_text[2]));
    if (!reader.Usable())
        return SetErrorLevelInteger(2);
    uint64_t start = GetTickCount64();
    int match_mode = g_thread->title_match_mode;
    for (;;) {
        if (!reader.BarExists())
            return Ok;
        std::string text = reader.Read();
        if (wanted.empty() || TitleMatches(text.c_str(), wanted, match_mode))
            return SetErrorLevel(Outcome::Success);
        if (timeout >= 0 && timeout - static_cast<int64_t>(GetTickCount64() - start) < WaitSlackMilliseconds)
            return SetErrorLevel(Outcome::Failure);
        PumpMessages(interval, PumpMode::ReturnAfterMessages);
    }
}
