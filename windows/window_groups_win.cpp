// Window groups: GroupAdd and the group record, GroupActivate, GroupDeactivate and GroupClose,
// and the activation history that lets repeated group commands cycle through the members.
#include "windows/window_groups_win.h"

#include <cstring>
#include <deque>
#include <memory>

#include "exec/argument_expansion.h"
#include "exec/execution_engine.h"
#include "host/error_reporting.h"
#include "host/messages.h"
#include "host/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/variable.h"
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
            return ReportError(&line, window_messages::BlankGroupName);
        if (strlen(name) > MaxGroupNameLength)
            return ReportError(&line, window_messages::GroupNameTooLong);
        if (!IsValidName(name, ErrorTime::RunTime))
            return ReportError(&line, window_messages::IllegalGroupName);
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
    // An empty specification means every window but the desktop.
    if (spec.title.empty() && spec.text.empty() && spec.exclude_title.empty() && spec.exclude_text.empty())
        spec.exclude_title = "Program Manager";
    for (const WindowSpec& existing : group->specs)
        if (existing == spec)
            return Ok;
    group->specs.push_back(std::move(spec));
    return Ok;
}
