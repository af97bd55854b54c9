// Finding windows: the four criteria every window command takes (WinTitle with its qls_ words,
// WinText, ExcludeTitle, ExcludeText), matching them under the thread's title-match and
// hidden-window settings, the last found window, and the small helpers other commands share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ThreadSettings;
struct WindowGroup;

// The four parameters that name a window, as the script gave them.
struct WindowCriteria {
    const char* title = "";
    const char* text = "";
    const char* exclude_title = "";
    const char* exclude_text = "";

    bool AllEmpty() const { return !*title && !*text && !*exclude_title && !*exclude_text; }
    // "A" alone: the active window.
    bool IsActiveWindowWord() const;
};

// An owning copy of the criteria, for waits that must not see variables change meanwhile and
// for the entries of window groups.
struct WindowSpec {
    std::string title, text, exclude_title, exclude_text;

    WindowCriteria View() const { return {title.c_str(), text.c_str(), exclude_title.c_str(), exclude_text.c_str()}; }
    static WindowSpec From(const WindowCriteria& criteria) {
        return {criteria.title, criteria.text, criteria.exclude_title, criteria.exclude_text};
    }
    bool operator==(const WindowSpec&) const = default;
};

enum CriterionBit : unsigned {
    CriterionTitle = 0x01,
    CriterionId = 0x02,
    CriterionPid = 0x04,
    CriterionClass = 0x08,
    CriterionGroup = 0x10,
    CriterionExe = 0x20,
};

// The working record of one search.
struct WindowQuery {
    unsigned criteria = 0;
    int match_mode = 1;  // 1 starts with, 2 contains, 3 equals, 4 regular expression
    bool fast_text = true;
    bool detect_hidden_windows = false;
    bool detect_hidden_text = true;
    std::string title;
    std::string class_name;
    std::string exe;
    bool exe_name_only = true;  // compare the process's file name rather than its path
    DWORD pid = 0;
    HWND id = nullptr;
    WindowGroup* group = nullptr;
    std::string text, exclude_title, exclude_text;

    // Continue past the first match and report the last one.
    bool find_last = false;
    // Windows to pass over (group activation, WinActivateBottom).
    const std::vector<HWND>* already_visited = nullptr;
    // WinGet List: every match, in Z-order.
    std::vector<HWND>* matches = nullptr;

    int found_count = 0;
    HWND last_match = nullptr;
    // Where the candidates' titles are read.
    std::vector<char> title_buffer;
};

// Reads the criteria under `settings` into `query`. False when no window can match: qls_id names
// something that is not a window, or qls_group names no group.
bool ParseCriteria(WindowQuery& query, const ThreadSettings& settings, const WindowCriteria& criteria);

enum class RecordMatch { No, Yes };
// Whether `candidate` passes every test of the query; with RecordMatch::Yes a pass is counted
// and remembered as the last match.
bool TestWindow(WindowQuery& query, HWND candidate, RecordMatch record);

enum class FindWhich { First, Last };
enum class LastFoundUpdate { No, Yes };

// The first (or last) top-level window that matches, the special forms included: "A" alone is
// the active window, all four empty the last found window. Null when none.
HWND WinExist(const WindowCriteria& criteria, FindWhich which = FindWhich::First,
              LastFoundUpdate update = LastFoundUpdate::No, const std::vector<HWND>* already_visited = nullptr);
// The active window when it matches (all four empty: when it is the last found window).
HWND WinActive(const WindowCriteria& criteria, LastFoundUpdate update = LastFoundUpdate::No);
// The number of matching windows; with `matches`, each of them in Z-order.
int CountMatchingWindows(const WindowCriteria& criteria, std::vector<HWND>* matches);

// The thread's last found window while it still counts as findable: it exists and it is
// visible, a child window, one of the script's own windows, or hidden windows are detected.
HWND LastFoundWindow();
void SetLastFoundWindow(HWND window);

// Whether the window's thread has stopped answering messages.
bool WindowIsHung(HWND window);
// The window's text through WM_GETTEXT with a time-out, so a hung window cannot stop the
// script; false (and an empty text) when the window did not answer.
bool ReadTextWithTimeout(HWND window, std::string* text, UINT milliseconds = 5000);
// The same into a buffer: the length read (clipped to size - 1), 0 when the window did not
// answer.
size_t ReadWindowTextWithTimeout(HWND window, char* buffer, size_t size);
// WM_SETTEXT with a time-out; false when the window did not answer.
bool SetTextWithTimeout(HWND window, const char* text, UINT milliseconds = 5000);
// The window's title as GetWindowText reads it, whole.
std::string WindowTitle(HWND window);
// The top-level window a control belongs to.
HWND TopLevelOf(HWND window);

// The handle as scripts see it: "0x" and lowercase hex digits.
std::string HandleText(HWND window);
// A number as window and control parameters give it: hexadecimal after "0x" (after an
// optional sign), else decimal; leading blanks skipped.
int64_t ParseWindowNumber(const char* text);

// Whether `text` matches `pattern` under the title-match mode (case-sensitive; mode 4 is a
// regular expression found anywhere).
bool TitleMatches(const char* text, const std::string& pattern, int match_mode);
