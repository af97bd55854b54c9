// The directive processor: applies each "#" line as it is read, whatever block, function or
// IF it stands in, since directives configure loading and the process rather than run.
#include "loader/directives.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "exec/error_reporting.h"
#include "loader/ascii_text.h"
#include "loader/line_classifier.h"
#include "loader/script_model.h"

// Turns one "#" line at a time into changes of shared load state. ProcessDirective cuts the line
// into a name and an optional parameter, looks the name up in a table and runs that row's handler.
// Handlers mostly write g_load_settings, a few write g_script, and the #If family sets the current
// hotkey criterion. Because the syntax characters live in the same settings, a directive that
// changes one affects how later lines are split. ResetLoadSettings puts this state back to its
// defaults and must run after the dialect is known.
LoadSettings g_load_settings;
// Head of a singly linked list in order of creation. AddHotkeyCriterion appends to it and reuses
// records, so equal title and text pairs share one record.
HotkeyCriterion* g_first_hotkey_criterion = nullptr;
// The criterion in force at this point of the load. It stays until another directive of the #If
// family replaces it or one without a parameter clears it.
CurrentHotkeyCriterion g_hotkey_criterion;
// Grown with realloc, so the array can move whenever an #If is added. Refer to an entry by its
// index, as if_expression_index does, and not by a pointer kept across directives.
IfExpression* g_if_expressions = nullptr;
int g_if_expression_count = 0;

namespace {

// Entries allocated, as against entries used in g_if_expression_count. It must go back to 0
// whenever the array is freed, or the next #If would skip the allocation and write through null.
int g_if_expression_capacity = 0;
// Supplied from outside through SetMenuMaskKeyConverter and left alone by ResetLoadSettings. While
// it is null, #MenuMaskKey refuses every key name.
KeyNameToVkConverter g_menu_mask_key_converter = nullptr;

// --- Text helpers ---

bool EqualsIgnoringCase(const char* text, size_t length, const char* word) {
    for (size_t index = 0; index < length; ++index) {
        if (!word[index] || AsciiLower(text[index]) != AsciiLower(word[index]))
            return false;
    }
    return word[length] == '\0';
}

bool EqualsIgnoringCase(const char* text, const char* word) {
    return EqualsIgnoringCase(text, strlen(text), word);
}

// Finds the word anywhere, even inside a longer word, and returns a pointer into the text passed
// in. An empty text gives null.
const char* FindIgnoringCase(const char* text, const char* word) {
    for (; *text; ++text) {
        if (StartsWithIgnoringCase(text, word))
            return text;
    }
    return nullptr;
}

// A decimal integer as the directives read it: leading digits with an optional sign, clamped
// to the range of int so that an absurd value still lands on a limit.
int ParseInteger(const char* text) {
    // strtoll stops at the first character that is not a digit and gives 0 when there is no
    // number, so "12abc" reads as 12 and "abc" as 0. Values beyond 64 bits saturate, which the two
    // tests below then bring to the limits of int.
    long long value = strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int Clamp(int value, int minimum, int maximum) {
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

// --- The directives ---

struct DirectiveCall {
    const char* line;       // the whole directive line: the offending text of any error
    // Points into the line, so it lasts no longer than the line does. Handlers that keep the text
    // copy it first.
    const char* parameter;  // null when absent or empty
};

DirectiveOutcome Refuse(const DirectiveCall& call, Message message) {
    ReportLoadError(message, call.line);
    return DirectiveFailed;
}

// A missing parameter is not "Off". Switches that store !IsOff are therefore turned on by the bare
// directive and by any word except "Off", which is matched ignoring case.
bool IsOff(const DirectiveCall& call) { return call.parameter && EqualsIgnoringCase(call.parameter, "Off"); }

// The names still need a row in the table: without one, ProcessDirective would answer
// NotADirective for these lines.
DirectiveOutcome Ignore(const DirectiveCall&) {
    // #Include texts were merged into the embedded script when the executable was built.
    return DirectiveApplied;
}

DirectiveOutcome NoEnv(const DirectiveCall&) {
    g_load_settings.no_env = true;
    return DirectiveApplied;
}

DirectiveOutcome NoTrayIcon(const DirectiveCall&) {
    g_load_settings.no_tray_icon = true;
    return DirectiveApplied;
}

// Stored in g_script and not in the load settings, so ResetLoadSettings does not undo it. The same
// holds for #SingleInstance and #ErrorStdOut.
DirectiveOutcome Persistent(const DirectiveCall&) {
    g_script.persistent = true;
    return DirectiveApplied;
}

// Starts from the prompt mode on each call, so a bare directive or an unlisted word selects
// prompting, and the last #SingleInstance read decides.
DirectiveOutcome SingleInstance(const DirectiveCall& call) {
    int mode = SingleInstancePrompt;
    if (call.parameter) {
        if (EqualsIgnoringCase(call.parameter, "Force"))
            mode = SingleInstanceForce;
        else if (EqualsIgnoringCase(call.parameter, "Ignore"))
            mode = SingleInstanceIgnore;
        else if (EqualsIgnoringCase(call.parameter, "Off"))
            mode = SingleInstanceOff;
    }
    g_script.single_instance_mode = mode;
    return DirectiveApplied;
}

// Only records the request; no hook is installed while the directive is being processed.
DirectiveOutcome InstallKeybdHook(const DirectiveCall&) {
    g_load_settings.install_keyboard_hook = true;
    return DirectiveApplied;
}

DirectiveOutcome InstallMouseHook(const DirectiveCall&) {
    g_load_settings.install_mouse_hook = true;
    return DirectiveApplied;
}

DirectiveOutcome UseHook(const DirectiveCall& call) {
    g_load_settings.use_hook = !IsOff(call);
    return DirectiveApplied;
}

DirectiveOutcome If(const DirectiveCall& call) {
    if (!call.parameter) {
        g_hotkey_criterion = CurrentHotkeyCriterion{};
        return DirectiveApplied;
    }
    std::string expression = call.parameter;
    expression.resize(ResolveEscapeSequences(expression.data(), SpaceEscape::Keep));
    const char* text = g_script.arena.AllocString(expression.c_str());
    if (!text)
        return DirectiveFailed;  // AllocString reported it
    IfExpression entry{text, g_script.current_line_number, nullptr};
    if (BuildIfExpressionLine(text, entry.line_number, &entry.line) == Fail)
        return DirectiveFailed;
    if (g_if_expression_count == g_if_expression_capacity) {
        // Grown in steps of 100: scripts have few #If directives, and each step is one copy.
        int capacity = g_if_expression_capacity + 100;
        void* grown = realloc(g_if_expressions, sizeof(IfExpression) * static_cast<size_t>(capacity));
        if (!grown)
            return Refuse(call, Message::OutOfMemory);
        g_if_expressions = static_cast<IfExpression*>(grown);
        g_if_expression_capacity = capacity;
    }
    g_if_expressions[g_if_expression_count] = entry;
    g_hotkey_criterion.type = CriterionIfExpression;
    g_hotkey_criterion.title = text;
    g_hotkey_criterion.text = "";
    g_hotkey_criterion.if_expression_index = g_if_expression_count++;
    return DirectiveApplied;
}

// A bare directive keeps the current value. The numeric directives below share this rule.
DirectiveOutcome IfTimeout(const DirectiveCall& call) {
    if (call.parameter)
        g_load_settings.if_timeout = ParseInteger(call.parameter);
    return DirectiveApplied;
}

DirectiveOutcome IfWindow(const DirectiveCall& call, HotkeyCriterionType type) {
    g_hotkey_criterion.if_expression_index = -1;
    if (!call.parameter) {
        g_hotkey_criterion.type = CriterionNone;
        g_hotkey_criterion.title = "";
        g_hotkey_criterion.text = "";
        return DirectiveApplied;
    }
    // Title and text are literal: the criterion is fixed at load, so a deref or a second
    // comma would silently mean something other than what the author wrote.
    const LoadSettings& settings = g_load_settings;
    const char* split = nullptr;
    for (const char* cursor = call.parameter; *cursor; ++cursor) {
        if (*cursor == settings.escape_char) {
            if (!cursor[1])
                return Refuse(call, Message::MustEscapeCommasAndPercents);
            ++cursor;
        } else if (*cursor == settings.deref_char) {
            return Refuse(call, Message::MustEscapeCommasAndPercents);
        } else if (*cursor == settings.delimiter) {
            if (split)
                return Refuse(call, Message::MustEscapeCommasAndPercents);
            split = cursor;
        }
    }
    std::string title, text;
    if (split) {
        const char* title_end = split;
        while (title_end > call.parameter && IsBlank(title_end[-1]))
            --title_end;
        title.assign(call.parameter, title_end);
        text = SkipBlanks(split + 1);
    } else {
        title = call.parameter;
    }
    title.resize(ResolveEscapeSequences(title.data(), SpaceEscape::Resolve));
    text.resize(ResolveEscapeSequences(text.data(), SpaceEscape::Resolve));
    HotkeyCriterion* criterion = AddHotkeyCriterion(title.c_str(), text.c_str());
    if (!criterion)
        return DirectiveFailed;
    g_hotkey_criterion.type = type;
    g_hotkey_criterion.title = criterion->title;
    g_hotkey_criterion.text = criterion->text;
    return DirectiveApplied;
}

DirectiveOutcome IfWinActive(const DirectiveCall& call) { return IfWindow(call, CriterionIfWinActive); }
DirectiveOutcome IfWinNotActive(const DirectiveCall& call) { return IfWindow(call, CriterionIfWinNotActive); }
DirectiveOutcome IfWinExist(const DirectiveCall& call) { return IfWindow(call, CriterionIfWinExist); }
DirectiveOutcome IfWinNotExist(const DirectiveCall& call) { return IfWindow(call, CriterionIfWinNotExist); }

// Handles three forms, tested in this order: EndChars anywhere in the parameter, NoMouse at its
// start, and otherwise default options. The first form found ends the handling, so one line cannot
// combine them.
DirectiveOutcome Hotstring(const DirectiveCall& call) {
    if (!call.parameter)
        return DirectiveApplied;
    LoadSettings& settings = g_load_settings;
    if (const char* found = FindIgnoringCase(call.parameter, "EndChars")) {
        const char* blank = found + strlen("EndChars");
        // Moves to the first blank after the word. If there is none, no characters were given and
        // the current set is kept.
        while (*blank && !IsBlank(*blank))
            ++blank;
        if (*blank) {
            // Everything after that one blank counts, so further blanks can be end characters.
            std::string end_chars = blank + 1;
            end_chars.resize(ResolveEscapeSequences(end_chars.data(), SpaceEscape::Keep));
            if (end_chars.size() > HotstringEndCharsMaxLength)
                end_chars.resize(HotstringEndCharsMaxLength);
            // The size plus 1 copies the terminator too, so the destination needs room for
            // HotstringEndCharsMaxLength characters and one more. The cut above keeps to that.
            memcpy(settings.hotstring_end_chars, end_chars.c_str(), end_chars.size() + 1);
        }
        return DirectiveApplied;
    }
    if (StartsWithIgnoringCase(call.parameter, "NoMouse")) {
        settings.hotstring_mouse_reset = false;
        return DirectiveApplied;
    }
    // Options end at the first colon, as they do on a hotstring line.
    const char* colon = strchr(call.parameter, ':');
    // Options from several #Hotstring lines add up, separated by a space: "c" followed by "r"
    // leaves "c r", so a later line extends the earlier ones.
    if (!settings.hotstring_default_options.empty())
        settings.hotstring_default_options += ' ';
    settings.hotstring_default_options.append(
        call.parameter, colon ? static_cast<size_t>(colon - call.parameter) : strlen(call.parameter));
    return DirectiveApplied;
}

DirectiveOutcome HotkeyModifierTimeout(const DirectiveCall& call) {
    if (call.parameter)
        g_load_settings.hotkey_modifier_timeout = ParseInteger(call.parameter);
    return DirectiveApplied;
}

// A value of 5 becomes 10, and so does text without a number, since that reads as 0.
DirectiveOutcome HotkeyInterval(const DirectiveCall& call) {
    // Below 10 ms the runaway check would trip on ordinary auto-repeat.
    if (call.parameter)
        g_load_settings.hotkey_interval = Clamp(ParseInteger(call.parameter), 10, INT_MAX);
    return DirectiveApplied;
}

DirectiveOutcome MaxHotkeysPerInterval(const DirectiveCall& call) {
    if (call.parameter)
        g_load_settings.max_hotkeys_per_interval = Clamp(ParseInteger(call.parameter), 1, INT_MAX);
    return DirectiveApplied;
}

DirectiveOutcome MaxThreadsPerHotkey(const DirectiveCall& call) {
    // A variant's thread count is kept in 8 bits.
    if (call.parameter)
        g_load_settings.max_threads_per_hotkey = Clamp(ParseInteger(call.parameter), 1, 255);
    return DirectiveApplied;
}

DirectiveOutcome MaxThreadsBuffer(const DirectiveCall& call) {
    g_load_settings.max_threads_buffer = !IsOff(call);
    return DirectiveApplied;
}

// 0 becomes 1 and 300 becomes 255.
DirectiveOutcome MaxThreads(const DirectiveCall& call) {
    if (call.parameter)
        g_load_settings.max_threads = Clamp(ParseInteger(call.parameter), 1, 255);
    return DirectiveApplied;
}

DirectiveOutcome ClipboardTimeout(const DirectiveCall& call) {
    if (call.parameter)
        g_load_settings.clipboard_timeout = ParseInteger(call.parameter);
    return DirectiveApplied;
}

DirectiveOutcome LTrim(const DirectiveCall& call) {
    g_load_settings.continuation_ltrim = !IsOff(call);
    return DirectiveApplied;
}

DirectiveOutcome WinActivateForce(const DirectiveCall&) {
    g_load_settings.win_activate_force = true;
    return DirectiveApplied;
}

DirectiveOutcome ErrorStdOut(const DirectiveCall&) {
    g_script.error_to_stdout = true;
    return DirectiveApplied;
}

DirectiveOutcome AllowSameLineComments(const DirectiveCall&) {
    g_load_settings.allow_same_line_comments = true;
    return DirectiveApplied;
}

// Fractions are accepted: 1.5 gives 1572864 bytes. 0.5 is raised to 1 MB, and 5000 is lowered to
// 4095 MB, or 4293918720 bytes, just under 2 to the power of 32.
DirectiveOutcome MaxMem(const DirectiveCall& call) {
    if (!call.parameter)
        return DirectiveApplied;
    double megabytes = strtod(call.parameter, nullptr);
    // The upper bound keeps the byte count within 32 bits; the negated test also catches NaN.
    if (!(megabytes >= 1.0))
        megabytes = 1.0;
    else if (megabytes > 4095.0)
        megabytes = 4095.0;
    g_load_settings.max_variable_capacity = static_cast<uint64_t>(megabytes * 1048576.0);
    return DirectiveApplied;
}

// 0 is a permitted size here, unlike the thread and hotkey limits, which start at 1.
DirectiveOutcome KeyHistory(const DirectiveCall& call) {
    if (call.parameter)
        g_load_settings.key_history_size = Clamp(ParseInteger(call.parameter), 0, 500);
    return DirectiveApplied;
}

// The one-character comment flag is a syntax character only while it is one character long.
bool IsSingleCharCommentFlag(char c) {
    return g_load_settings.comment_flag_length == 1 && g_load_settings.comment_flag[0] == c;
}

DirectiveOutcome CommentFlag(const DirectiveCall& call) {
    if (!call.parameter)
        return DirectiveApplied;
    LoadSettings& settings = g_load_settings;
    size_t length = strlen(call.parameter);
    if (length == 1) {
        // A hotkey modifier symbol as flag would turn every such hotkey into a comment.
        char flag = call.parameter[0];
        if (flag == '#' || flag == settings.deref_char || flag == settings.escape_char ||
            flag == settings.delimiter || strchr("!$*+<>^~", flag))
            return Refuse(call, Message::Parameter1Invalid);
    }
    if (length > CommentFlagMaxLength)
        length = CommentFlagMaxLength;
    memcpy(settings.comment_flag, call.parameter, length);
    settings.comment_flag[length] = '\0';
    settings.comment_flag_length = length;
    return DirectiveApplied;
}

DirectiveOutcome EscapeChar(const DirectiveCall& call) {
    if (!call.parameter)
        return DirectiveApplied;
    char c = call.parameter[0];
    if (c == '#' || c == g_load_settings.deref_char || c == g_load_settings.delimiter || c == '.' ||
        IsSingleCharCommentFlag(c))
        return Refuse(call, Message::Parameter1Invalid);
    g_load_settings.escape_char = c;
    return DirectiveApplied;
}

DirectiveOutcome DerefChar(const DirectiveCall& call) {
    if (!call.parameter)
        return DirectiveApplied;
    char c = call.parameter[0];
    if (c == g_load_settings.escape_char || c == g_load_settings.delimiter || c == '.' ||
        IsSingleCharCommentFlag(c))
        return Refuse(call, Message::Parameter1Invalid);
    g_load_settings.deref_char = c;
    return DirectiveApplied;
}

DirectiveOutcome Delimiter(const DirectiveCall& call) {
    if (!call.parameter)
        return DirectiveApplied;
    char c = call.parameter[0];
    if (c == '#' || c == g_load_settings.escape_char || c == g_load_settings.deref_char || c == '.' ||
        IsSingleCharCommentFlag(c))
        return Refuse(call, Message::Parameter1Invalid);
    g_load_settings.delimiter = c;
    return DirectiveApplied;
}

DirectiveOutcome MenuMaskKey(const DirectiveCall& call) {
    if (!call.parameter)
        return Refuse(call, Message::Parameter1Required);
    int vk = g_menu_mask_key_converter ? g_menu_mask_key_converter(call.parameter) : 0;
    if (vk <= 0 || vk > 0xFF)
        return Refuse(call, Message::Parameter1Invalid);
    g_load_settings.menu_mask_key = static_cast<uint8_t>(vk);
    return DirectiveApplied;
}

DirectiveOutcome Warn(const DirectiveCall& call) {
    const char* parameter = call.parameter ? call.parameter : "All";
    const char* split = strchr(parameter, g_load_settings.delimiter);
    const char* type_end = split ? split : parameter + strlen(parameter);
    while (type_end > parameter && IsBlank(type_end[-1]))
        --type_end;
    size_t type_length = static_cast<size_t>(type_end - parameter);
    const char* mode_text = split ? SkipBlanks(split + 1) : "";

    LoadSettings& settings = g_load_settings;
    WarnMode* targets[4] = {};
    if (type_length == 0 || EqualsIgnoringCase(parameter, type_length, "All")) {
        targets[0] = &settings.warn_use_unset_local;
        targets[1] = &settings.warn_use_unset_global;
        targets[2] = &settings.warn_use_env;
        targets[3] = &settings.warn_local_same_as_global;
    } else if (EqualsIgnoringCase(parameter, type_length, "UseUnsetLocal")) {
        targets[0] = &settings.warn_use_unset_local;
    } else if (EqualsIgnoringCase(parameter, type_length, "UseUnsetGlobal")) {
        targets[0] = &settings.warn_use_unset_global;
    } else if (EqualsIgnoringCase(parameter, type_length, "UseEnv")) {
        targets[0] = &settings.warn_use_env;
    } else if (EqualsIgnoringCase(parameter, type_length, "LocalSameAsGlobal")) {
        targets[0] = &settings.warn_local_same_as_global;
    } else {
        return Refuse(call, Message::Parameter1Invalid);
    }

    WarnMode mode;
    if (!*mode_text || EqualsIgnoringCase(mode_text, "MsgBox"))
        mode = WarnMsgBox;
    else if (EqualsIgnoringCase(mode_text, "OutputDebug"))
        mode = WarnOutputDebug;
    else if (EqualsIgnoringCase(mode_text, "StdOut"))
        mode = WarnStdOut;
    else if (EqualsIgnoringCase(mode_text, "Off"))
        mode = WarnOff;
    else
        return Refuse(call, Message::Parameter2Invalid);
    for (WarnMode* target : targets) {
        if (target)
            *target = mode;
    }
    return DirectiveApplied;
}

// The handlers share one signature so that they can sit in a table. A new directive needs a
// handler and a row; the lookup itself does not change.
struct DirectiveRow {
    const char* name;
    DirectiveOutcome (*apply)(const DirectiveCall&);
};

// In the order they are tested. Names match whole, so "#IfTimeout" is never taken for "#If"
// and names that merely begin like a directive (#IfWinFoo) are not directives.
constexpr DirectiveRow Directives[] = {
    {"#Include", Ignore},
    {"#IncludeAgain", Ignore},
    {"#NoEnv", NoEnv},
    {"#NoTrayIcon", NoTrayIcon},
    {"#Persistent", Persistent},
    {"#SingleInstance", SingleInstance},
    {"#InstallKeybdHook", InstallKeybdHook},
    {"#InstallMouseHook", InstallMouseHook},
    {"#UseHook", UseHook},
    {"#If", If},
    {"#IfTimeout", IfTimeout},
    {"#IfWinActive", IfWinActive},
    {"#IfWinNotActive", IfWinNotActive},
    {"#IfWinExist", IfWinExist},
    {"#IfWinNotExist", IfWinNotExist},
    {"#Hotstring", Hotstring},
    {"#HotkeyModifierTimeout", HotkeyModifierTimeout},
    {"#HotkeyInterval", HotkeyInterval},
    {"#MaxHotkeysPerInterval", MaxHotkeysPerInterval},
    {"#MaxThreadsPerHotkey", MaxThreadsPerHotkey},
    {"#MaxThreadsBuffer", MaxThreadsBuffer},
    {"#MaxThreads", MaxThreads},
    {"#ClipboardTimeout", ClipboardTimeout},
    {"#LTrim", LTrim},
    {"#WinActivateForce", WinActivateForce},
    {"#ErrorStdOut", ErrorStdOut},
    {"#AllowSameLineComments", AllowSameLineComments},
    {"#MaxMem", MaxMem},
    {"#KeyHistory", KeyHistory},
    {"#CommentFlag", CommentFlag},
    {"#EscapeChar", EscapeChar},
    {"#DerefChar", DerefChar},
    {"#Delimiter", Delimiter},
    {"#MenuMaskKey", MenuMaskKey},
    {"#Warn", Warn},
};

}  // namespace

// Works in place: each step writes at most as many characters as it reads, so the output never
// overtakes the input. The return value is the new length, which callers holding a std::string
// must apply with resize. With the backtick as escape character, the four characters a`tb become
// three: a, a tab and b.
size_t ResolveEscapeSequences(char* text, SpaceEscape space) {
    const char escape = g_load_settings.escape_char;
    char* out = text;
    for (const char* in = text; *in; ++in) {
        // An escape character at the very end has nothing to escape and is kept as it is.
        if (*in != escape || !in[1]) {
            *out++ = *in;
            continue;
        }
        ++in;
        switch (*in) {
        case 'a': *out++ = '\a'; break;
        case 'b': *out++ = '\b'; break;
        case 'f': *out++ = '\f'; break;
        case 'n': *out++ = '\n'; break;
        case 'r': *out++ = '\r'; break;
        case 't': *out++ = '\t'; break;
        case 'v': *out++ = '\v'; break;
        // The caller chooses whether an escaped s means a space. With Keep, the escape character
        // is dropped and the letter remains.
        case 's': *out++ = space == SpaceEscape::Resolve ? ' ' : 's'; break;
        // Any other escaped character stands for itself, which is how escaped commas, percent
        // signs and the escape character itself become literal.
        default: *out++ = *in; break;
        }
    }
    *out = '\0';
    return static_cast<size_t>(out - text);
}

HotkeyCriterion* AddHotkeyCriterion(const char* title, const char* text) {
    HotkeyCriterion* last = nullptr;
    for (HotkeyCriterion* criterion = g_first_hotkey_criterion; criterion; criterion = criterion->next) {
        if (!strcmp(criterion->title, title) && !strcmp(criterion->text, text))
            return criterion;
        last = criterion;
    }
    const char* title_copy = g_script.arena.AllocString(title);
    const char* text_copy = title_copy ? g_script.arena.AllocString(text) : nullptr;
    void* memory = text_copy ? g_script.arena.Allocate(sizeof(HotkeyCriterion)) : nullptr;
    if (!memory) {
        if (text_copy)  // the string copies reported their own failure
            ReportLoadError(Message::OutOfMemory);
        return nullptr;
    }
    auto* criterion = new (memory) HotkeyCriterion{title_copy, text_copy, nullptr};
    (last ? last->next : g_first_hotkey_criterion) = criterion;
    return criterion;
}

// The name ends at a blank or the delimiter, and one delimiter after it is skipped with the blanks
// around it: "#MaxThreads 20", "#MaxThreads,20" and "#MaxThreads , 20" all pass "20". A second
// delimiter stays in the parameter, which lets "#IfWinActive ,, body" give an empty title and the
// text "body".
DirectiveOutcome ProcessDirective(const char* line) {
    const char* name_end = line;
    while (*name_end && !IsBlank(*name_end) && *name_end != g_load_settings.delimiter)
        ++name_end;
    const char* parameter = SkipBlanks(name_end);
    if (*parameter == g_load_settings.delimiter)
        parameter = SkipBlanks(parameter + 1);
    DirectiveCall call{line, *parameter ? parameter : nullptr};

    size_t name_length = static_cast<size_t>(name_end - line);
    for (const DirectiveRow& row : Directives) {
        if (EqualsIgnoringCase(line, name_length, row.name))
            return row.apply(call);
    }
    return NotADirective;
}

// The defaults are assigned first and the legacy dialect's differences on top, so
// g_script.legacy_dialect must be set before the call. Calling it after directives have been read
// discards what they stored in the load settings.
void ResetLoadSettings() {
    g_load_settings = LoadSettings{};
    if (g_script.legacy_dialect) {
        // The legacy dialect's scripts use backslash escapes and ';' freely inside text.
        g_load_settings.escape_char = '\\';
        g_load_settings.allow_same_line_comments = false;
    }
    g_first_hotkey_criterion = nullptr;  // the records stay in LoadArena until exit
    g_hotkey_criterion = CurrentHotkeyCriterion{};
    // Matches the realloc in If. Pointer, count and capacity are cleared together so that the next
    // #If starts from an empty array.
    free(g_if_expressions);
    g_if_expressions = nullptr;
    g_if_expression_count = 0;
    g_if_expression_capacity = 0;
}

// The converter is kept across resets, so it can be set once, but it has to be in place before a
// #MenuMaskKey line is processed.
void SetMenuMaskKeyConverter(KeyNameToVkConverter converter) { g_menu_mask_key_converter = converter; }
