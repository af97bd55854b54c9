// Matching windows against the criteria: parsing the qls_ words, the tests in their order,
// enumeration in Z-order, the special forms "A" and all-empty, and the last found window.
#include "windows/window_search_win.h"

#include <cstdio>
#include <cstring>

#include "host/main_window_win.h"
#include "exec/thread_settings.h"
#include "lib/regex_match.h"
#include "loader/ascii_text.h"
#include "loader/parser_text.h"
#include "windows/window_groups_win.h"
#include "windows/window_process_win.h"

namespace {

constexpr size_t MaxCriterionLength = 1023;
constexpr size_t MaxGroupNameLength = 253;
constexpr size_t MaxTitleLength = 32767;
constexpr UINT TextTimeoutMilliseconds = 5000;
// A handle that is no window but is passed through unchecked: broadcasts use it.
const HWND BroadcastHandle = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

constexpr char CriteriaPrefix[] = "qls_";
constexpr size_t CriteriaPrefixLength = sizeof CriteriaPrefix - 1;

struct CriteriaWord {
    const char* word;
    CriterionBit bit;
};
// No word begins another, so their order does not matter.
constexpr CriteriaWord Words[] = {
    {"class", CriterionClass}, {"group", CriterionGroup}, {"pid", CriterionPid},
    {"exe", CriterionExe},     {"id", CriterionId},
};

// When a criteria word starts at `at` (which must be the start or follow a blank), its bit and
// where its value starts; else 0.
unsigned WordAt(const char* start, const char* at, const char** value) {
    if (at != start && !IsBlank(at[-1]))
        return 0;
    if (!StartsWithIgnoringCase(at, CriteriaPrefix))
        return 0;
    const char* rest = at + CriteriaPrefixLength;
    for (const auto& row : Words) {
        if (StartsWithIgnoringCase(rest, row.word)) {
            *value = rest + strlen(row.word);
            return row.bit;
        }
    }
    return 0;
}

// The next criteria word at or after `from`; null when none.
const char* NextWord(const char* start, const char* from) {
    const char* value;
    for (const char* at = from; *at; ++at)
        if (WordAt(start, at, &value))
            return at;
    return nullptr;
}

// A value that runs to the blank before the next criteria word (or the end), capped.
std::string ValueUpToNextWord(const char* start, const char* value) {
    const char* end = NextWord(start, value);
    size_t length = end ? static_cast<size_t>(end - value) : strlen(value);
    if (end && length > 0 && IsBlank(value[length - 1]))
        --length;
    return std::string(value, length < MaxCriterionLength ? length : MaxCriterionLength);
}

bool IsAllBlank(const std::string& text) {
    for (char c : text)
        if (!IsBlank(c))
            return false;
    return true;
}

bool IsChildWindow(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0; }

bool Contains(const char* text, const std::string& part, int match_mode) {
    if (match_mode == 4)
        return RegExFindsMatch(part.c_str(), text);
    return strstr(text, part.c_str()) != nullptr;
}

struct TextSearch {
    WindowQuery* query = nullptr;
    bool rejected = false;
    bool satisfied = false;
    std::vector<char> buffer;
};

BOOL CALLBACK TestDescendantText(HWND child, LPARAM context) {
    auto* search = reinterpret_cast<TextSearch*>(context);
    WindowQuery& query = *search->query;
    if (!query.detect_hidden_text && !IsWindowVisible(child))
        return TRUE;
    char* text = search->buffer.data();
    if (query.fast_text)
        GetWindowTextA(child, text, static_cast<int>(search->buffer.size()));
    else
        ReadWindowTextWithTimeout(child, text, search->buffer.size());
    if (!query.exclude_text.empty() && Contains(text, query.exclude_text, query.match_mode)) {
        search->rejected = true;
        return FALSE;
    }
    if (!search->satisfied && (query.text.empty() || Contains(text, query.text, query.match_mode))) {
        search->satisfied = true;
        // Without ExcludeText nothing more can change the answer.
        if (query.exclude_text.empty())
            return FALSE;
    }
    return TRUE;
}

bool PassesTextTests(WindowQuery& query, HWND candidate) {
    TextSearch search;
    search.query = &query;
    search.buffer.resize(MaxTitleLength + 1);
    search.buffer[0] = '\0';
    EnumChildWindows(candidate, TestDescendantText, reinterpret_cast<LPARAM>(&search));
    return !search.rejected && search.satisfied;
}

bool IsVisited(const WindowQuery& query, HWND window) {
    if (!query.already_visited)
        return false;
    for (HWND visited : *query.already_visited)
        if (visited == window)
            return true;
    return false;
}

BOOL CALLBACK TestTopLevel(HWND window, LPARAM context) {
    auto* query = reinterpret_cast<WindowQuery*>(context);
    if (!query->detect_hidden_windows && !IsWindowVisible(window))
        return TRUE;
    if (TestWindow(*query, window, RecordMatch::Yes))
        return query->find_last ? TRUE : FALSE;
    return TRUE;
}

// Searches the query over the top-level windows (or its one window for qls_id).
void RunQuery(WindowQuery& query) {
    if (query.criteria & CriterionId) {
        HWND window = query.id;
        if (window != BroadcastHandle &&
            (!IsWindow(window) || (!query.detect_hidden_windows && !IsWindowVisible(window) && !IsChildWindow(window))))
            return;
        TestWindow(query, window, RecordMatch::Yes);
        return;
    }
    EnumWindows(TestTopLevel, reinterpret_cast<LPARAM>(&query));
}

HWND ForegroundIfDetectable(const ThreadSettings& settings) {
    HWND active = GetForegroundWindow();
    if (active && !settings.detect_hidden_windows && !IsWindowVisible(active))
        return nullptr;
    return active;
}

}  // namespace

bool WindowCriteria::IsActiveWindowWord() const {
    return (title[0] == 'A' || title[0] == 'a') && !title[1] && !*text && !*exclude_title && !*exclude_text;
}

bool TitleMatches(const char* text, const std::string& pattern, int match_mode) {
    switch (match_mode) {
    case 1: return strncmp(text, pattern.c_str(), pattern.size()) == 0;
    case 2: return strstr(text, pattern.c_str()) != nullptr;
    case 3: return strcmp(text, pattern.c_str()) == 0;
    default: return RegExFindsMatch(pattern.c_str(), text);
    }
}

int64_t ParseWindowNumber(const char* text) { return parser_text::ParseIntegerText(text); }

std::string HandleText(HWND window) {
    char text[32];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    return text;
}

bool ParseCriteria(WindowQuery& query, const ThreadSettings& settings, const WindowCriteria& criteria) {
    query.criteria = 0;
    query.match_mode = settings.title_match_mode;
    query.fast_text = settings.fast_title_match;
    query.detect_hidden_windows = settings.detect_hidden_windows;
    query.detect_hidden_text = settings.detect_hidden_text;
    query.text = criteria.text;
    query.exclude_title = criteria.exclude_title;
    query.exclude_text = criteria.exclude_text;
    query.found_count = 0;
    query.last_match = nullptr;

    const char* start = criteria.title;
    const char* first_word = NextWord(start, start);
    size_t title_length = first_word ? static_cast<size_t>(first_word - start) : strlen(start);
    if (first_word && title_length > 0 && IsBlank(start[title_length - 1]))
        --title_length;
    query.title.assign(start, title_length < MaxCriterionLength ? title_length : MaxCriterionLength);
    if (!query.title.empty() && !IsAllBlank(query.title))
        query.criteria |= CriterionTitle;

    for (const char* at = first_word; at; at = NextWord(start, at + 1)) {
        const char* value;
        unsigned bit = WordAt(start, at, &value);
        while (IsBlank(*value))
            ++value;
        query.criteria |= bit;
        switch (bit) {
        case CriterionId:
            query.id = reinterpret_cast<HWND>(static_cast<uintptr_t>(ParseWindowNumber(value)));
            if (query.id != BroadcastHandle && !IsWindow(query.id))
                return false;
            break;
        case CriterionPid: query.pid = static_cast<DWORD>(ParseWindowNumber(value)); break;
        case CriterionClass: query.class_name = ValueUpToNextWord(start, value); break;
        case CriterionExe:
            query.exe = ValueUpToNextWord(start, value);
            query.exe_name_only = query.match_mode != 4 && !strchr(query.exe.c_str(), '\\');
            break;
        case CriterionGroup: {
            size_t length = 0;
            while (value[length] && !IsBlank(value[length]) && length < MaxGroupNameLength)
                ++length;
            query.group = FindWindowGroup(std::string(value, length).c_str());
            if (!query.group)
                return false;
            break;
        }
        default: break;
        }
    }
    return true;
}

bool TestWindow(WindowQuery& query, HWND candidate, RecordMatch record) {
    bool have_title = false;
    // One read into the query's buffer: a search over many windows reads one title each.
    auto candidate_title = [&]() -> const char* {
        if (!have_title) {
            if (query.title_buffer.empty())
                query.title_buffer.resize(MaxTitleLength + 1);
            if (GetWindowTextA(candidate, query.title_buffer.data(), static_cast<int>(query.title_buffer.size())) <= 0)
                query.title_buffer[0] = '\0';
            have_title = true;
        }
        return query.title_buffer.data();
    };
    if ((query.criteria & CriterionTitle) && !TitleMatches(candidate_title(), query.title, query.match_mode))
        return false;
    if (query.criteria & CriterionClass) {
        char class_name[257];
        if (!GetClassNameA(candidate, class_name, sizeof class_name))
            class_name[0] = '\0';
        bool matched = query.match_mode == 4 ? RegExFindsMatch(query.class_name.c_str(), class_name)
                                             : strcmp(class_name, query.class_name.c_str()) == 0;
        if (!matched)
            return false;
    }
    DWORD pid = 0;
    if (query.criteria & (CriterionPid | CriterionExe))
        GetWindowThreadProcessId(candidate, &pid);
    if ((query.criteria & CriterionPid) && pid != query.pid)
        return false;
    if (query.criteria & CriterionExe) {
        std::string path = ProcessImagePath(pid);
        const char* compared = query.exe_name_only ? FileNameOfPath(path.c_str()) : path.c_str();
        bool matched = query.match_mode == 4 ? RegExFindsMatch(query.exe.c_str(), compared)
                                             : AsciiEqualIgnoringCase(compared, query.exe.c_str());
        if (!matched)
            return false;
    }
    if ((query.criteria & CriterionGroup) && query.group) {
        ThreadSettings settings = *g_thread;
        settings.title_match_mode = query.match_mode;
        settings.fast_title_match = query.fast_text;
        settings.detect_hidden_windows = query.detect_hidden_windows;
        settings.detect_hidden_text = query.detect_hidden_text;
        if (GroupSpecMatching(*query.group, candidate, settings) < 0)
            return false;
    }
    if ((query.criteria & CriterionId) && candidate != query.id)
        return false;
    if (!query.exclude_title.empty() && TitleMatches(candidate_title(), query.exclude_title, query.match_mode))
        return false;
    if (record == RecordMatch::Yes && IsVisited(query, candidate))
        return false;
    if ((!query.text.empty() || !query.exclude_text.empty()) && !PassesTextTests(query, candidate))
        return false;
    if (record == RecordMatch::Yes) {
        ++query.found_count;
        query.last_match = candidate;
        if (query.matches)
            query.matches->push_back(candidate);
    }
    return true;
}

HWND WinExist(const WindowCriteria& criteria, FindWhich which, LastFoundUpdate update,
              const std::vector<HWND>* already_visited) {
    HWND found = nullptr;
    if (criteria.IsActiveWindowWord()) {
        found = ForegroundIfDetectable(*g_thread);
    } else if (criteria.AllEmpty()) {
        found = LastFoundWindow();
    } else {
        WindowQuery query;
        if (!ParseCriteria(query, *g_thread, criteria))
            return nullptr;
        query.find_last = which == FindWhich::Last;
        query.already_visited = already_visited;
        RunQuery(query);
        found = query.last_match;
    }
    if (found && update == LastFoundUpdate::Yes)
        SetLastFoundWindow(found);
    return found;
}

HWND WinActive(const WindowCriteria& criteria, LastFoundUpdate update) {
    HWND active = GetForegroundWindow();
    if (!active)
        return nullptr;
    HWND found = nullptr;
    if (criteria.AllEmpty()) {
        found = active == LastFoundWindow() ? active : nullptr;
    } else if (!g_thread->detect_hidden_windows && !IsWindowVisible(active)) {
        return nullptr;
    } else if (criteria.IsActiveWindowWord()) {
        found = active;
    } else {
        WindowQuery query;
        if (ParseCriteria(query, *g_thread, criteria) && TestWindow(query, active, RecordMatch::Yes))
            found = active;
    }
    if (found && update == LastFoundUpdate::Yes)
        SetLastFoundWindow(found);
    return found;
}

int CountMatchingWindows(const WindowCriteria& criteria, std::vector<HWND>* matches) {
    if (criteria.IsActiveWindowWord() || criteria.AllEmpty()) {
        HWND window = WinExist(criteria);
        if (window && matches)
            matches->push_back(window);
        return window ? 1 : 0;
    }
    WindowQuery query;
    if (!ParseCriteria(query, *g_thread, criteria))
        return 0;
    query.find_last = true;
    query.matches = matches;
    RunQuery(query);
    return query.found_count;
}

HWND LastFoundWindow() {
    auto window = static_cast<HWND>(g_thread->last_found_window);
    if (!window || !IsWindow(window))
        return nullptr;
    if (g_thread->detect_hidden_windows || IsWindowVisible(window) || IsChildWindow(window))
        return window;
    // The script's own windows (its GUI windows, hidden or not) stay findable.
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId() && window != g_main_window)
        return window;
    return nullptr;
}

void SetLastFoundWindow(HWND window) { g_thread->last_found_window = window; }

bool WindowIsHung(HWND window) {
    using IsHungFunction = BOOL(WINAPI*)(HWND);
    static const IsHungFunction is_hung = [] {
        HMODULE user32 = GetModuleHandleA("user32");
        return user32 ? reinterpret_cast<IsHungFunction>(reinterpret_cast<void*>(GetProcAddress(user32, "IsHungAppWindow")))
                      : nullptr;
    }();
    if (is_hung)
        return is_hung(window) != FALSE;
    DWORD_PTR answer;
    return !SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, TextTimeoutMilliseconds, &answer);
}

// The text messages go out in their wide form: the system converts the ANSI form of
// WM_GETTEXTLENGTH with a further message of its own that has no time-out, which a hung window
// never answers.
bool ReadTextWithTimeout(HWND window, std::string* text, UINT milliseconds) {
    text->clear();
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &length))
        return false;
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR read = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()), SMTO_ABORTIFHUNG,
                             milliseconds, &read))
        return false;
    int wide_length = static_cast<int>(static_cast<size_t>(read) < wide.size() ? read : wide.size() - 1);
    while (wide_length > 0 && wide[static_cast<size_t>(wide_length) - 1] == L'\0')
        --wide_length;
    int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    if (size > 0) {
        text->assign(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, text->data(), size, nullptr, nullptr);
    }
    return true;
}

bool SetTextWithTimeout(HWND window, const char* text, UINT milliseconds) {
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 1), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    DWORD_PTR answer;
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()), SMTO_ABORTIFHUNG,
                               milliseconds, &answer) != 0;
}

size_t ReadWindowTextWithTimeout(HWND window, char* buffer, size_t size) {
    if (size == 0)
        return 0;
    std::string text;
    ReadTextWithTimeout(window, &text, TextTimeoutMilliseconds);
    size_t length = text.size() < size ? text.size() : size - 1;
    memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

std::string WindowTitle(HWND window) {
    int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return {};
    std::string title(static_cast<size_t>(length) + 1, '\0');
    int read = GetWindowTextA(window, title.data(), length + 1);
    title.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return title;
}

HWND TopLevelOf(HWND window) {
    while (window && IsChildWindow(window)) {
        HWND parent = GetParent(window);
        if (!parent)
            break;
        window = parent;
    }
    return window;
}
