// Window groups: GroupAdd and the group record, GroupActivate, GroupDeactivate and GroupClose,
// and the activation history that lets repeated group commands cycle through the members.
#include "windows/window_groups_win.h"

#include <cstring>
#include <deque>
#include <memory>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "exec/execution_engine.h"
#include "exec/error_reporting.h"
#include "host/message_pump.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"
#include "windows/force_activate_win.h"
#include "windows/window_commands_win.h"

namespace {

constexpr size_t MaxGroupNameLength = 253;

// Groups live until the process ends: criteria hold pointers to them.
std::deque<WindowGroup>& Groups() {
    static std::deque<WindowGroup> groups;
    return groups;
}

}  // namespace

WindowGroup* FindWindowGroup(const char* name) {
    for (WindowGroup& group : Groups())
        if (AsciiEqualIgnoringCase(group.name.c_str(), name))
            return &group;
    return nullptr;
}

int GroupSpecMatching(const WindowGroup& group, HWND window, const ThreadSettings& settings) {
    for (size_t index = 0; index < group.specs.size(); ++index) {
        WindowQuery query;
        if (ParseCriteria(query, settings, group.specs[index].View()) && TestWindow(query, window, RecordMatch::No))
            return static_cast<int>(index);
    }
    return -1;
}

// GroupAdd, GroupName, WinTitle, WinText, Label, ExcludeTitle, ExcludeText
ResultCode RunGroupAdd(Line& line) {
    const char* name = g_arg_text[0];
    WindowGroup* group = FindWindowGroup(name);
    if (!group) {
        if (!*name)
            return ReportError(&line, Message::BlankGroupName, Severity::Error);
        if (strlen(name) > MaxGroupNameLength)
            return ReportError(&line, Message::GroupNameTooLong, Severity::Error);
        if (!IsValidName(name, ErrorTime::RunTime))
            return ReportError(&line, Message::IllegalGroupName, Severity::Error);
        Groups().push_back(WindowGroup{name, {}, nullptr, true});
        group = &Groups().back();
    }
    if (*g_arg_text[3]) {
        Label* label = ResolveLabelAtRunTime(line, g_arg_text[3]);
        if (!label)
            return Fail;
        group->jump_label = label;
    }
    WindowSpec spec{g_arg_text[1], g_arg_text[2], g_arg_text[4], g_arg_text[5]};
    // An entry with no criteria means every window but the desktop.
    if (spec.title.empty() && spec.text.empty() && spec.exclude_title.empty() && spec.exclude_text.empty())
        spec.exclude_title = "Program Manager";
    for (const WindowSpec& existing : group->specs)
        if (existing == spec)
            return Ok;
    group->specs.push_back(std::move(spec));
    return Ok;
}

namespace {

struct MemberSearch {
    const WindowGroup* group;
    const ThreadSettings* settings;
    std::vector<HWND> members;
};

BOOL CALLBACK CollectMember(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<MemberSearch*>(context);
    if (!search->settings->detect_hidden_windows && !IsWindowVisible(window))
        return TRUE;
    if (GroupSpecMatching(*search->group, window, *search->settings) >= 0)
        search->members.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> GroupMembers(const WindowGroup& group, const ThreadSettings& settings) {
    MemberSearch search{&group, &settings, {}};
    EnumWindows(CollectMember, reinterpret_cast<LPARAM>(&search));
    return search.members;
}

WindowGroup* GroupOfCriteria(const WindowCriteria& criteria, bool* is_group_form) {
    *is_group_form = false;
    constexpr char Word[] = "qls_group";
    constexpr size_t WordLength = sizeof Word - 1;
    if (*criteria.text || *criteria.exclude_title || *criteria.exclude_text)
        return nullptr;
    for (size_t index = 0; index < WordLength; ++index)
        if (AsciiLower(criteria.title[index]) != Word[index])
            return nullptr;
    *is_group_form = true;
    const char* name = criteria.title + WordLength;
    while (*name == ' ' || *name == '\t')
        ++name;
    return FindWindowGroup(name);
}

// --- Activating and closing groups ---

namespace {

constexpr size_t MaxHistory = 500;
constexpr int64_t CloseWaitMilliseconds = 500;
constexpr int64_t WaitSlackMilliseconds = 6;

// The windows the current sequence of group commands has already visited, and their group.
std::vector<HWND> g_history;
WindowGroup* g_history_group = nullptr;

bool InHistory(HWND window) {
    for (HWND visited : g_history)
        if (visited == window)
            return true;
    return false;
}

void AddToHistory(HWND window) {
    if (window && !InHistory(window) && g_history.size() < MaxHistory)
        g_history.push_back(window);
}

bool IsReverse(const char* word) { return AsciiEqualIgnoringCase(word, "R"); }

// Activates the next member not yet visited, trying each entry in circular order from
// `start`. True when a window was activated.
bool ActivateNextMember(WindowGroup& group, size_t start, FindWhich which) {
    size_t count = group.specs.size();
    for (size_t step = 0; step < count; ++step) {
        if (step > 0)
            g_history.clear();
        const WindowSpec& spec = group.specs[(start + step) % count];
        if (HWND activated = ActivateMatching(spec.View(), which, &g_history)) {
            AddToHistory(activated);
            WaitWindowDelay();
            return true;
        }
    }
    return false;
}

// GroupActivate's body; `noted_spec` (or -1) is where GroupClose found the closed window.
ResultCode ActivateGroup(WindowGroup& group, bool reverse, int noted_spec) {
    group.activating = true;
    if (&group != g_history_group) {
        g_history.clear();
        g_history_group = &group;
    }
    size_t held_at_start = g_history.size();
    HWND active = GetForegroundWindow();
    int active_spec = active ? GroupSpecMatching(group, active, *g_thread) : -1;
    size_t start = 0;
    if (active_spec >= 0) {
        AddToHistory(active);
        start = static_cast<size_t>(active_spec);
    } else {
        g_history.clear();
        if (noted_spec >= 0)
            start = static_cast<size_t>(noted_spec);
    }
    FindWhich which = reverse && active_spec < 0 ? FindWhich::First : FindWhich::Last;
    if (!group.specs.empty() && ActivateNextMember(group, start, which))
        return SetErrorLevel(Outcome::Success);
    if (held_at_start > 1 && !group.specs.empty()) {
        // Every member has had its turn: start the round again from the active window.
        g_history.clear();
        AddToHistory(active);
        if (HWND activated = ActivateMatching(group.specs[start].View(), which, &g_history)) {
            AddToHistory(activated);
            WaitWindowDelay();
        }
        return SetErrorLevel(Outcome::Success);
    }
    if (SetErrorLevel(Outcome::Failure) != Ok)
        return Fail;
    if (group.jump_label)
        return RunLabel(*group.jump_label);
    return Ok;
}

struct DeactivateSearch {
    WindowGroup* group;
    std::vector<HWND> candidates;
};

BOOL CALLBACK CollectNonMember(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<DeactivateSearch*>(context);
    if (!IsWindowVisible(window) || (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return TRUE;
    char title[20];
    GetWindowTextA(window, title, sizeof title);
    if (AsciiEqualIgnoringCase(title, "Program Manager"))
        return TRUE;
    if (InHistory(window) || GroupSpecMatching(*search->group, window, *g_thread) >= 0)
        return TRUE;
    search->candidates.push_back(window);
    return TRUE;
}

struct OwnedSearch {
    HWND owner;
    HWND owned = nullptr;
};

BOOL CALLBACK FindOwned(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<OwnedSearch*>(context);
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window)) {
        search->owned = window;
        return FALSE;
    }
    return TRUE;
}

ResultCode DeactivateGroup(WindowGroup& group, bool reverse) {
    group.activating = false;
    if (&group != g_history_group) {
        g_history.clear();
        g_history_group = &group;
    }
    HWND active = GetForegroundWindow();
    if (active && GroupSpecMatching(group, active, *g_thread) >= 0)
        g_history.clear();
    for (int round = 0; round < 2; ++round) {
        DeactivateSearch search{&group, {}};
        EnumWindows(CollectNonMember, reinterpret_cast<LPARAM>(&search));
        if (!search.candidates.empty()) {
            bool first = reverse && g_history.empty();
            HWND chosen = first ? search.candidates.front() : search.candidates.back();
            OwnedSearch owned{chosen};
            EnumWindows(FindOwned, reinterpret_cast<LPARAM>(&owned));
            if (owned.owned) {
                AddToHistory(chosen);
                chosen = owned.owned;
            }
            ForceActivate(chosen);
            AddToHistory(chosen);
            WaitWindowDelay();
            return Ok;
        }
        if (g_history.empty())
            break;
        bool held_several = g_history.size() > 1;
        g_history.clear();
        if (!held_several)
            break;
        AddToHistory(active);
        reverse = false;
    }
    return Ok;
}

WindowGroup* GroupNamed(const char* name) { return FindWindowGroup(name); }

}  // namespace

// GroupActivate, GroupName [, R]
ResultCode RunGroupActivate(Line&) {
    WindowGroup* group = GroupNamed(g_arg_text[0]);
    if (!group)
        return SetErrorLevel(Outcome::Failure);
    return ActivateGroup(*group, IsReverse(g_arg_text[1]), -1);
}

// GroupDeactivate, GroupName [, R]
ResultCode RunGroupDeactivate(Line&) {
    WindowGroup* group = GroupNamed(g_arg_text[0]);
    if (!group)
        return Ok;
    return DeactivateGroup(*group, IsReverse(g_arg_text[1]));
}

// GroupClose, GroupName [, A|R]
ResultCode RunGroupClose(Line&) {
    WindowGroup* group = GroupNamed(g_arg_text[0]);
    if (!group)
        return Ok;
    const char* mode = g_arg_text[1];
    if (AsciiEqualIgnoringCase(mode, "A")) {
        std::vector<HWND> members = GroupMembers(*group, *g_thread);
        for (HWND window : members)
            PostMessageA(window, WM_CLOSE, 0, 0);
        if (!members.empty())
            WaitWindowDelay();
        return Ok;
    }
    bool reverse = IsReverse(mode);
    HWND active = GetForegroundWindow();
    int noted_spec = active ? GroupSpecMatching(*group, active, *g_thread) : -1;
    if (group->activating && noted_spec < 0)
        return ActivateGroup(*group, reverse, -1);
    if (!group->activating && noted_spec >= 0)
        return DeactivateGroup(*group, reverse);
    if (active) {
        PostMessageA(active, WM_CLOSE, 0, 0);
        uint64_t start = GetTickCount64();
        while (IsWindow(active) &&
               CloseWaitMilliseconds - static_cast<int64_t>(GetTickCount64() - start) >= WaitSlackMilliseconds)
            PumpMessages(10, PumpMode::ReturnAfterMessages);
        WaitWindowDelay();
    }
    if (group->activating)
        return ActivateGroup(*group, reverse, noted_spec);
    return DeactivateGroup(*group, reverse);
}
