// The built-in variables that read the current thread's settings, the script, the events
// that started threads, and the system; registered in the built-in table at start-up.
#include "vars/builtin_variables.h"

#include <cstdio>
#include <string>
#include <vector>

#include "exec/pseudo_threads.h"
#include "exec/thread_settings.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/builtin_variable_delivery.h"
#include "vars/builtin_variable_table.h"
#include "vars/builtin_variable_text.h"
#include "vars/number_format.h"
#include "qls_version.h"

// Computes the built-in variables other than the time ones. RegisterBuiltInVariables reads the
// system version and installs the getters in the name table; after that, a getter called with a
// null buffer measures its text and with a buffer copies it. Values come from the script, the
// current thread's settings, the platform layer or this structure of callbacks, through which
// other parts of the program supply window, icon, menu and input facts. The getters test a
// callback for null before calling it and deliver a fallback instead. Getters shared by several
// names tell them apart by the name they are passed.
BuiltInVariableSources g_builtin_variable_sources;

namespace {

constexpr const char* Version = QLS_VERSION_TEXT;
// The GUI event code whose A_GuiEvent is the list of dropped files.
constexpr uint32_t GuiEventDropFiles = 5;

// The part of the name after "A_", for routines shared by several names.
bool NameIs(const char* name, const char* suffix) { return AsciiEqualIgnoringCase(name + 2, suffix); }

// Plain decimal with a sign if needed, whatever integer format the script has set; DeliverInFormat
// is the one that follows the setting.
size_t DeliverNumber(char* buffer, int64_t value) { return DeliverText(buffer, std::to_string(value)); }
size_t DeliverSwitch(char* buffer, bool on) { return DeliverText(buffer, on ? "On" : "Off"); }
// With the letter 'h', 26 is delivered as "0x1a"; with 'H' as "0x1A"; otherwise as "26".
size_t DeliverInFormat(char* buffer, uint64_t value) {
    return DeliverText(buffer, IntegerInFormat(value, g_number_format->integer_format));
}

// --- Constants and the environment ---

size_t GetTrueFalse(char* buffer, const char* name) { return DeliverText(buffer, AsciiLower(name[0]) == 't' ? "1" : "0"); }
size_t GetSpaceTab(char* buffer, const char* name) { return DeliverText(buffer, NameIs(name, "space") ? " " : "\t"); }
size_t GetIsCompiled(char* buffer, const char*) { return DeliverText(buffer, "1"); }
// The pointer size of this build of the program, not of the system: 4 or 8 on Windows.
size_t GetPtrSize(char* buffer, const char*) { return DeliverNumber(buffer, static_cast<int64_t>(sizeof(void*))); }
size_t GetVersion(char* buffer, const char*) { return DeliverText(buffer, Version); }
size_t GetOsType(char* buffer, const char*) { return DeliverText(buffer, "WIN32_NT"); }

size_t GetComSpec(char* buffer, const char*) {
    std::string value;
    // An unset variable reads as empty text.
    return DeliverText(buffer, platform::TryGetEnvironmentVariable("comspec", &value) ? value : "");
}

// --- The script ---

std::string ScriptDirectory() {
    std::string directory = g_script.file_directory;
    // In the legacy dialect the directory ends in a backslash, so "C:\Tools" becomes "C:\Tools\",
    // while one that already ends in it is left as it is.
    if (g_script.legacy_dialect && (directory.empty() || directory.back() != '\\'))
        directory += '\\';
    return directory;
}

size_t GetScriptName(char* buffer, const char*) { return DeliverText(buffer, g_script.file_name); }
size_t GetScriptDir(char* buffer, const char*) { return DeliverText(buffer, ScriptDirectory()); }
size_t GetScriptFullPath(char* buffer, const char*) {
    // Joins the stored directory rather than ScriptDirectory's result, which in the legacy dialect
    // would put two backslashes before the file name.
    return DeliverText(buffer, std::string(g_script.file_directory) + "\\" + g_script.file_name);
}

size_t GetScriptHwnd(char* buffer, const char*) {
    // Without a callback the handle counts as 0, which the fixed 'h' format shows as "0x0". The
    // script's own integer format has no influence here.
    uintptr_t window = g_builtin_variable_sources.script_window ? g_builtin_variable_sources.script_window() : 0;
    return DeliverText(buffer, IntegerInFormat(window, 'h'));
}

size_t GetLineNumber(char* buffer, const char*) {
    return DeliverNumber(buffer, g_script.current_line ? g_script.current_line->line_number : 0);
}

size_t GetLineFile(char* buffer, const char*) {
    const Line* line = g_script.current_line;
    // The index must be within the file count and its entry must be set; otherwise the script's
    // main file specification is given.
    if (line && line->file_index < g_script.file_count && g_script.file_names[line->file_index])
        return DeliverText(buffer, g_script.file_names[line->file_index]);
    return DeliverText(buffer, g_script.file_spec);
}

size_t GetWorkingDir(char* buffer, const char*) { return DeliverText(buffer, platform::CurrentDirectory()); }

size_t GetExitReason(char* buffer, const char*) { return DeliverText(buffer, ExitReasonName(g_script.exit_reason)); }

size_t GetThisFunc(char* buffer, const char*) {
    // The global function takes precedence, and the one noted in the thread's settings is used
    // only when the global is null. With neither, the name is empty.
    const Func* function = g_current_function ? g_current_function : g_thread->current_function;
    return DeliverText(buffer, function ? function->name : "");
}

size_t GetThisLabel(char* buffer, const char*) {
    // The label pointer is null when none is recorded, and then the text is empty.
    return DeliverText(buffer, g_thread->current_label ? g_thread->current_label->name : "");
}

// --- The current thread's settings ---

size_t GetBatchLines(char* buffer, const char*) {
    // The two settings share one variable, and a rest interval of 0 or more wins: 10 reads as
    // "10ms". A negative interval means the line count applies, given as a bare number.
    if (g_thread->rest_interval >= 0)
        return DeliverText(buffer, std::to_string(g_thread->rest_interval) + "ms");
    return DeliverNumber(buffer, g_thread->lines_per_batch);
}

size_t GetTitleMatchMode(char* buffer, const char*) {
    // Mode 4 is the one mode shown as a word; the others are shown by number.
    if (g_thread->title_match_mode == 4)
        return DeliverText(buffer, "RegEx");
    return DeliverNumber(buffer, g_thread->title_match_mode);
}

size_t GetTitleMatchModeSpeed(char* buffer, const char*) {
    return DeliverText(buffer, g_thread->fast_title_match ? "Fast" : "Slow");
}

size_t GetOnOffSetting(char* buffer, const char* name) {
    if (NameIs(name, "detecthiddenwindows"))
        return DeliverSwitch(buffer, g_thread->detect_hidden_windows);
    if (NameIs(name, "detecthiddentext"))
        return DeliverSwitch(buffer, g_thread->detect_hidden_text);
    // Reached for A_AutoTrim, but also for any name not tested above, so a further name registered
    // with this getter needs its own test first.
    return DeliverSwitch(buffer, g_thread->expression.auto_trim);
}

size_t GetStringCaseSense(char* buffer, const char*) {
    switch (g_thread->expression.string_case_sense) {
    case StringCaseSense::On: return DeliverText(buffer, "On");
    case StringCaseSense::Locale: return DeliverText(buffer, "Locale");
    // Leaves the switch for the final return, which gives the function a result on every path.
    case StringCaseSense::Off: break;
    }
    return DeliverText(buffer, "Off");
}

size_t GetFormatInteger(char* buffer, const char*) {
    char letter = g_number_format->integer_format;
    // The letter is a single character without a terminator, so its length is passed explicitly
    // and strlen never runs on it.
    return DeliverText(buffer, &letter, 1);
}

size_t GetFormatFloat(char* buffer, const char*) {
    // Stored as a printf-style format such as "%0.6f" and shown as "0.6".
    return DeliverText(buffer, FloatFormatSetting(g_number_format->float_format));
}

size_t GetDelay(char* buffer, const char* name) {
    // The four delays are tested by name, and the last return serves A_DefaultMouseSpeed as the
    // remaining name.
    const ThreadSettings& thread = *g_thread;
    if (NameIs(name, "keydelay"))
        return DeliverNumber(buffer, thread.key_delay);
    if (NameIs(name, "windelay"))
        return DeliverNumber(buffer, thread.window_delay);
    if (NameIs(name, "controldelay"))
        return DeliverNumber(buffer, thread.control_delay);
    if (NameIs(name, "mousedelay"))
        return DeliverNumber(buffer, thread.mouse_delay);
    return DeliverNumber(buffer, thread.default_mouse_speed);
}

size_t GetIsPaused(char* buffer, const char*) {
    // Looks at the thread beneath the current one: the current thread is running in order to read
    // the variable, so the pause of interest is that of the thread it interrupted. With none
    // beneath, the answer is "0".
    const ThreadSettings* interrupted = UnderlyingThreadSettings();
    return DeliverText(buffer, interrupted && interrupted->paused ? "1" : "0");
}

size_t GetIsCritical(char* buffer, const char*) {
    // When critical, gives the peek frequency rather than a mere 1, so a script can read back the
    // interval in force; 0 means not critical.
    return DeliverNumber(buffer, g_thread->critical ? g_thread->peek_frequency : 0);
}

size_t GetIsSuspended(char* buffer, const char*) { return DeliverText(buffer, g_hotkeys_suspended ? "1" : "0"); }

size_t GetFileEncoding(char* buffer, const char*) {
    return DeliverText(buffer, FileEncodingName(g_thread->file_encoding));
}

size_t GetLastError(char* buffer, const char*) { return DeliverNumber(buffer, g_thread->last_error); }

// --- The tray icon and the keyboard ---

size_t GetIconHidden(char* buffer, const char*) {
    // Without a tray to ask, the icon is hidden exactly when #NoTrayIcon kept it away.
    bool hidden = g_builtin_variable_sources.icon_hidden ? g_builtin_variable_sources.icon_hidden()
                                                          : g_load_settings.no_tray_icon;
    return DeliverText(buffer, hidden ? "1" : "0");
}

size_t GetIconText(char* buffer, const char* name) {
    // Both callbacks have the same type, so the name only selects which one to call; a missing one
    // gives empty text.
    auto source = NameIs(name, "icontip") ? g_builtin_variable_sources.icon_tip : g_builtin_variable_sources.icon_file;
    return DeliverText(buffer, source ? source() : std::string());
}

size_t GetIconNumber(char* buffer, const char*) {
    int number = g_builtin_variable_sources.icon_number ? g_builtin_variable_sources.icon_number() : 0;
    // Zero, from the callback or for lack of one, means there is no icon number and reads as empty
    // text, not as "0".
    if (number == 0)
        return DeliverText(buffer, "");
    // Follows the script's integer format, so icon 10 reads as "0xa" under 'h'.
    return DeliverInFormat(buffer, static_cast<uint64_t>(number));
}

size_t GetPriorKey(char* buffer, const char*) {
    auto source = g_builtin_variable_sources.prior_key;
    return DeliverText(buffer, source ? source() : std::string());
}

size_t GetEndChar(char* buffer, const char*) {
    auto source = g_builtin_variable_sources.end_char;
    return DeliverText(buffer, source ? source() : std::string());
}

// --- The system ---

size_t GetProgramFiles(char* buffer, const char*) {
    // Serves both ProgramFiles and A_ProgramFiles, so it does not look at the name. The path is
    // delivered as the platform gives it, unlike those from GetFolder.
    return DeliverText(buffer, platform::SpecialFolderPath(platform::SpecialFolder::ProgramFiles));
}

size_t GetFolder(char* buffer, const char* name) {
    using platform::SpecialFolder;
    // Holds the part of each name after "A_". A folder variable needs a row here as well as an
    // entry in Registrations and a row in the name table.
    static const struct {
        const char* name;
        SpecialFolder folder;
    } Folders[] = {
        {"mydocuments", SpecialFolder::Documents},       {"appdata", SpecialFolder::AppData},
        {"appdatacommon", SpecialFolder::AppDataCommon}, {"desktop", SpecialFolder::Desktop},
        {"desktopcommon", SpecialFolder::DesktopCommon}, {"startmenu", SpecialFolder::StartMenu},
        {"startmenucommon", SpecialFolder::StartMenuCommon}, {"programs", SpecialFolder::Programs},
        {"programscommon", SpecialFolder::ProgramsCommon},   {"startup", SpecialFolder::Startup},
        {"startupcommon", SpecialFolder::StartupCommon},
    };
    for (const auto& row : Folders)
        if (NameIs(name, row.name))
            return DeliverText(buffer, WithoutTrailingSeparator(platform::SpecialFolderPath(row.folder)));
    // Reached only when a name is registered with this getter but has no row above.
    return DeliverText(buffer, "");
}

size_t GetTemp(char* buffer, const char*) {
    // "C:\Temp\" is delivered as "C:\Temp", so a script adds its own separator before a file name.
    return DeliverText(buffer, WithoutTrailingSeparator(platform::TempDirectory()));
}
size_t GetWinDir(char* buffer, const char*) { return DeliverText(buffer, platform::WindowsDirectory()); }
size_t GetComputerName(char* buffer, const char*) { return DeliverText(buffer, platform::ComputerName()); }
size_t GetUserName(char* buffer, const char*) { return DeliverText(buffer, platform::UserName()); }

size_t GetQlsPath(char* buffer, const char*) {
    std::string directory;
    // Stops here when the value cannot be read, since the join below would otherwise yield a bare
    // file name after a backslash.
    if (!platform::TryReadMachineRegistryString("SOFTWARE\\Quillstone", "InstallDir", &directory))
        return DeliverText(buffer, "");
    return DeliverText(buffer, directory + "\\Quillstone.exe");
}

size_t GetLanguage(char* buffer, const char*) {
    std::string language;
    if (!platform::TryReadMachineRegistryString("SYSTEM\\CurrentControlSet\\Control\\Nls\\Language",
                                                "InstallLanguage", &language))
        language.clear();
    return DeliverText(buffer, language);
}

// The version is read once, at start, as the program always reports the system it started on.
platform::SystemVersion g_system_version;

// Works from the version stored at registration, so no system call is made when a script reads the
// variable.
size_t GetOsVersion(char* buffer, const char*) {
    return DeliverText(buffer, OsVersionName(g_system_version.major, g_system_version.minor));
}

size_t GetIsAdmin(char* buffer, const char*) { return DeliverText(buffer, platform::IsAdministrator() ? "1" : "0"); }
size_t GetCursor(char* buffer, const char*) { return DeliverText(buffer, platform::CursorName()); }

size_t GetCaret(char* buffer, const char* name) {
    int x = 0;
    int y = 0;
    auto source = g_builtin_variable_sources.caret_position;
    // A missing callback and one that reports failure both give empty text, which a script can
    // tell from a real coordinate of 0.
    if (!source || !source(&x, &y))
        return DeliverText(buffer, "");
    // The callback fills both coordinates in one call, and the name decides which is delivered.
    return DeliverNumber(buffer, NameIs(name, "caretx") ? x : y);
}

size_t GetScreen(char* buffer, const char* name) {
    return DeliverNumber(buffer, NameIs(name, "screenwidth") ? platform::ScreenWidth() : platform::ScreenHeight());
}

size_t GetIpAddress(char* buffer, const char* name) {
    // Takes the last character as a digit from 1 to 4: "A_IPAddress3" gives index 2. The names
    // registered with this getter must therefore end in such a digit.
    size_t index = static_cast<size_t>(name[strlen(name) - 1] - '1');
    // The measuring call resolves; the copying call that follows it reuses that answer, so the
    // two cannot disagree and the name is looked up once per read.
    static std::vector<std::string> addresses;
    static bool resolved = false;
    // A null buffer means measuring, which always looks up afresh. The flag covers a copying call
    // that comes with no measuring call before it.
    if (!buffer || !resolved) {
        addresses = platform::HostAddresses(4);
        resolved = true;
    }
    return DeliverText(buffer, index < addresses.size() ? addresses[index] : std::string("0.0.0.0"));
}

// Idle time can gain a digit between the two calls, as from 999 to 1000, so the measure is at
// least 20 characters.
size_t GetTimeIdle(char* buffer, const char*) { return DeliverChanging(buffer, std::to_string(platform::IdleMilliseconds()), 20); }

size_t GetTimeIdlePhysical(char* buffer, const char*) {
    auto source = g_builtin_variable_sources.physical_idle_time;
    // Either hook is enough for the callback to be used.
    bool hooked = g_script.keyboard_hook_installed || g_script.mouse_hook_installed;
    // Without a callback or an installed hook, this falls back to the platform's idle time, the
    // same value as A_TimeIdle.
    uint32_t idle = source && hooked ? source() : platform::IdleMilliseconds();
    return DeliverChanging(buffer, std::to_string(idle), 20);
}

// --- Events ---

size_t GetMenuName(char* buffer, const char* name) {
    // The names are kept in global event data rather than in the thread's settings; any name but
    // A_ThisMenu gives the menu item.
    return DeliverText(buffer, NameIs(name, "thismenu") ? g_event_names.this_menu : g_event_names.this_menu_item);
}

size_t GetMenuItemPosition(char* buffer, const char*) {
    int position = g_builtin_variable_sources.menu_item_position ? g_builtin_variable_sources.menu_item_position() : 0;
    // Position 0 means no item, or no callback to ask, and reads as empty text.
    if (position == 0)
        return DeliverText(buffer, "");
    return DeliverNumber(buffer, position);
}

size_t GetHotkeyName(char* buffer, const char* name) {
    // Reads the same pair of names that GetTimeSinceHotkey uses to decide whether a time exists.
    return DeliverText(buffer, NameIs(name, "thishotkey") ? g_event_names.this_hotkey : g_event_names.prior_hotkey);
}

size_t GetTimeSinceHotkey(char* buffer, const char* name) {
    bool this_one = NameIs(name, "timesincethishotkey");
    const char* hotkey = this_one ? g_event_names.this_hotkey : g_event_names.prior_hotkey;
    // An empty hotkey name means no such hotkey has run, so its tick holds no launch time and "-1"
    // is given.
    if (!*hotkey)
        return DeliverText(buffer, "-1");
    uint32_t launched = this_one ? g_event_names.this_hotkey_tick : g_event_names.prior_hotkey_tick;
    // The difference grows while the script runs, so it needs the changing delivery; the "-1"
    // above is constant and does not.
    return DeliverChanging(buffer, std::to_string(platform::TickCount() - launched), 20);
}

size_t GetGui(char* buffer, const char* name) {
    auto source = NameIs(name, "gui") ? g_builtin_variable_sources.gui_name : g_builtin_variable_sources.gui_control;
    // The current thread must belong to a GUI window; the callback is not asked otherwise, and
    // both names read as empty.
    if (!g_thread->gui_window || !source)
        return DeliverText(buffer, "");
    return DeliverText(buffer, source());
}

// A GUI size event delivers the width in the low word of the event information and the
// height in the high word; the other events their point.
size_t GetGuiGeometry(char* buffer, const char* name) {
    const ThreadSettings& thread = *g_thread;
    if (!thread.gui_window)
        return DeliverText(buffer, "");
    uint32_t information = g_builtin_variable_sources.gui_size ? g_builtin_variable_sources.gui_size()
                                                               : thread.expression.event_info;
    if (NameIs(name, "guiwidth"))
        return DeliverNumber(buffer, information & 0xFFFF);
    if (NameIs(name, "guiheight"))
        return DeliverNumber(buffer, information >> 16);
    int32_t point = NameIs(name, "guix") ? thread.gui_point_x : thread.gui_point_y;
    if (point == GuiPointUnspecified)
        return DeliverText(buffer, "");
    return DeliverNumber(buffer, point);
}

size_t GetGuiEvent(char* buffer, const char*) {
    static const char* const Kinds[] = {"", "Normal", "DoubleClick", "RightClick", "ColClick"};
    uint32_t event = g_thread->gui_event;
    // The low codes index the table of words, with 0 as no event. The limit must match the number
    // of words in it.
    if (event < 5)
        return DeliverText(buffer, Kinds[event]);
    // The code is the letter 'D', far above the table's range, and must be caught before the
    // general case below, which would deliver just that letter.
    if (event == GuiEventDropFiles) {
        auto source = g_builtin_variable_sources.dropped_files;
        return DeliverText(buffer, source ? source() : std::string());
    }
    // The remaining codes are themselves the character to show, passed with length 1 because there
    // is no terminator.
    char code = static_cast<char>(event);
    return DeliverText(buffer, &code, 1);
}

// Delivers the whole unsigned value in the script's integer format; GetGuiGeometry splits the same
// field into width and height.
size_t GetEventInfo(char* buffer, const char*) { return DeliverInFormat(buffer, g_thread->expression.event_info); }

struct Registration {
    // Written in full with any "A_" prefix; case does not matter, since the table folds it.
    const char* name;
    BuiltInVariableGetter getter;
};

// The order has no effect, because each entry is matched by name. An entry takes effect only if
// the name table has a row for it, and a getter listed under several names must be able to tell
// them apart unless they are synonyms.
const Registration Registrations[] = {
    {"True", GetTrueFalse}, {"False", GetTrueFalse}, {"ComSpec", GetComSpec},
    {"ProgramFiles", GetProgramFiles}, {"A_ProgramFiles", GetProgramFiles},
    {"A_WorkingDir", GetWorkingDir}, {"A_ScriptName", GetScriptName}, {"A_ScriptDir", GetScriptDir},
    {"A_ScriptFullPath", GetScriptFullPath}, {"A_ScriptHwnd", GetScriptHwnd},
    {"A_LineNumber", GetLineNumber}, {"A_LineFile", GetLineFile},
    {"A_IsCompiled", GetIsCompiled}, {"A_PtrSize", GetPtrSize},
    {"A_BatchLines", GetBatchLines}, {"A_NumBatchLines", GetBatchLines},
    {"A_TitleMatchMode", GetTitleMatchMode}, {"A_TitleMatchModeSpeed", GetTitleMatchModeSpeed},
    {"A_DetectHiddenWindows", GetOnOffSetting}, {"A_DetectHiddenText", GetOnOffSetting},
    {"A_AutoTrim", GetOnOffSetting}, {"A_StringCaseSense", GetStringCaseSense},
    {"A_FormatInteger", GetFormatInteger}, {"A_FormatFloat", GetFormatFloat},
    {"A_KeyDelay", GetDelay}, {"A_WinDelay", GetDelay}, {"A_ControlDelay", GetDelay}, {"A_MouseDelay", GetDelay},
    {"A_DefaultMouseSpeed", GetDelay},
    {"A_IsPaused", GetIsPaused}, {"A_IsCritical", GetIsCritical}, {"A_IsSuspended", GetIsSuspended},
    {"A_FileEncoding", GetFileEncoding}, {"A_LastError", GetLastError},
    {"A_IconHidden", GetIconHidden}, {"A_IconTip", GetIconText}, {"A_IconFile", GetIconText},
    {"A_IconNumber", GetIconNumber}, {"A_PriorKey", GetPriorKey}, {"A_ExitReason", GetExitReason},
    {"A_Space", GetSpaceTab}, {"A_Tab", GetSpaceTab},
    {"A_QlsVersion", GetVersion}, {"A_QlsPath", GetQlsPath}, {"A_OSType", GetOsType}, {"A_OSVersion", GetOsVersion},
    {"A_Language", GetLanguage}, {"A_ComputerName", GetComputerName}, {"A_UserName", GetUserName},
    {"A_WinDir", GetWinDir}, {"A_Temp", GetTemp},
    {"A_MyDocuments", GetFolder}, {"A_AppData", GetFolder}, {"A_AppDataCommon", GetFolder},
    {"A_Desktop", GetFolder}, {"A_DesktopCommon", GetFolder}, {"A_StartMenu", GetFolder},
    {"A_StartMenuCommon", GetFolder}, {"A_Programs", GetFolder}, {"A_ProgramsCommon", GetFolder},
    {"A_Startup", GetFolder}, {"A_StartupCommon", GetFolder},
    {"A_IsAdmin", GetIsAdmin}, {"A_Cursor", GetCursor}, {"A_CaretX", GetCaret}, {"A_CaretY", GetCaret},
    {"A_ScreenWidth", GetScreen}, {"A_ScreenHeight", GetScreen},
    {"A_IPAddress1", GetIpAddress}, {"A_IPAddress2", GetIpAddress}, {"A_IPAddress3", GetIpAddress},
    {"A_IPAddress4", GetIpAddress},
    {"A_ThisFunc", GetThisFunc}, {"A_ThisLabel", GetThisLabel},
    {"A_ThisMenuItem", GetMenuName}, {"A_ThisMenu", GetMenuName},
    {"A_ThisMenuItemPos", GetMenuItemPosition},
    {"A_ThisHotkey", GetHotkeyName}, {"A_PriorHotkey", GetHotkeyName},
    {"A_TimeSinceThisHotkey", GetTimeSinceHotkey}, {"A_TimeSincePriorHotkey", GetTimeSinceHotkey},
    {"A_EndChar", GetEndChar},
    {"A_Gui", GetGui}, {"A_GuiControl", GetGui},
    {"A_GuiWidth", GetGuiGeometry}, {"A_GuiHeight", GetGuiGeometry}, {"A_GuiX", GetGuiGeometry},
    {"A_GuiY", GetGuiGeometry},
    {"A_GuiEvent", GetGuiEvent}, {"A_GuiControlEvent", GetGuiEvent},
    {"A_EventInfo", GetEventInfo}, {"A_TimeIdle", GetTimeIdle}, {"A_TimeIdlePhysical", GetTimeIdlePhysical},
};

}  // namespace

// Must run before scripts are given getters, since until then the table's slots for these names
// are null.
void RegisterBuiltInVariables() {
    // Filled here because GetOsVersion only reads the stored copy.
    g_system_version = platform::ReadSystemVersion();
    for (const Registration& registration : Registrations)
        SetBuiltInVariableGetter(registration.name, registration.getter);
    // The time variables are installed from their own list, which completes the registration.
    RegisterBuiltInTimeVariables();
}

bool IsEventInfoGetter(BuiltInVariableGetter getter) { return getter == GetEventInfo; }
