// The directive processor and the load-time settings it owns: the script's syntax characters,
// thread and hotkey limits, hook requests, warning modes, and the hotkey criteria that the
// #IfWin and #If directives set for the definitions that follow them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exec/result_code.h"

struct Line;

// --- Settings ---

// How a #Warn warning is delivered. The values are those the error reporting expects.
enum WarnMode : int {
    WarnOff = 0,
    WarnOutputDebug = 1,
    WarnMsgBox = 2,
    WarnStdOut = 3,
};

constexpr size_t CommentFlagMaxLength = 15;
constexpr size_t HotstringEndCharsMaxLength = 100;

struct LoadSettings {
    // Syntax, consulted by the reader and the line and argument parsers. The comment flag
    // can be several characters long; the other three are always single characters.
    char comment_flag[CommentFlagMaxLength + 1] = ";";
    size_t comment_flag_length = 1;
    bool allow_same_line_comments = true;
    char escape_char = '`';
    char deref_char = '%';
    char delimiter = ',';
    bool continuation_ltrim = false;  // #LTrim: the LTrim default of continuation sections

    bool no_env = false;        // an empty variable is not looked up in the environment
    bool no_tray_icon = false;

    // Hooks and hotkeys.
    bool install_keyboard_hook = false;
    bool install_mouse_hook = false;
    bool use_hook = false;
    int if_timeout = 1000;
    int hotkey_modifier_timeout = 50;
    int hotkey_interval = 2000;
    int max_hotkeys_per_interval = 70;
    int max_threads_per_hotkey = 1;
    bool max_threads_buffer = false;
    uint8_t menu_mask_key = 0x11;  // VK_CONTROL
    int key_history_size = 40;

    // Hotstrings. The default options accumulate the text of every #Hotstring option line,
    // each piece cut at its first ':' and separated by a blank; the hotstring option parser
    // reads them before a definition's own options, which gives the same result as applying
    // each #Hotstring line in turn.
    char hotstring_end_chars[HotstringEndCharsMaxLength + 1] = "-()[]{}:;'\"/\\,.?!\n \t";
    bool hotstring_mouse_reset = true;
    std::string hotstring_default_options;

    // Threads, clipboard, windows, memory.
    int max_threads = 10;
    int clipboard_timeout = 1000;
    bool win_activate_force = false;
    uint64_t max_variable_capacity = 64ull * 1024 * 1024;

    WarnMode warn_use_unset_local = WarnOff;
    WarnMode warn_use_unset_global = WarnOff;
    WarnMode warn_use_env = WarnOff;
    WarnMode warn_local_same_as_global = WarnOff;
};

extern LoadSettings g_load_settings;

// --- Hotkey criteria ---

enum HotkeyCriterionType : int {
    CriterionNone = 0,
    CriterionIfWinActive = 1,
    CriterionIfWinNotActive = 2,
    CriterionIfWinExist = 3,
    CriterionIfWinNotExist = 4,
    CriterionIfExpression = 5,
};

// One window criterion (title and text). Equal pairs, compared case-sensitively, share one
// record, so hotkey variants can be told apart by pointer. Records live in LoadArena.
struct HotkeyCriterion {
    const char* title;
    const char* text;
    HotkeyCriterion* next;
};

// The criterion every hotkey and hotstring defined next takes; also set at run time by the
// Hotkey command's IfWin and If forms.
struct CurrentHotkeyCriterion {
    HotkeyCriterionType type = CriterionNone;
    const char* title = "";  // for an #If criterion, the expression text
    const char* text = "";
    int if_expression_index = -1;  // index into the #If expression list, -1 for none
};

extern HotkeyCriterion* g_first_hotkey_criterion;
extern CurrentHotkeyCriterion g_hotkey_criterion;

// Finds the record for (title, text) or adds one. Null after reporting "Out of memory.".
HotkeyCriterion* AddHotkeyCriterion(const char* title, const char* text);

// One #If expression. After loading, each line's expression is compiled and the line becomes
// an if-expression line; the Hotkey command names an expression by its exact text.
struct IfExpression {
    const char* text;      // escape sequences resolved; LoadArena
    uint32_t line_number;  // the directive's line
    Line* line;            // the expression-statement line, detached from the line list
};

extern IfExpression* g_if_expressions;
extern int g_if_expression_count;

// --- Escape sequences ---

// Whether the escape character followed by "s" stands for a space (continuation-section Join
// strings and #IfWin parameters) or just for the letter.
enum class SpaceEscape { Resolve, Keep };

// Resolves escape sequences in place: the escape character followed by a, b, f, n, r, t or v
// stands for the control characters 7, 8, 12, 10, 13, 9, 11 (and by s for a space when asked),
// followed by anything else for that character. A final lone escape character stays.
// Returns the new length.
size_t ResolveEscapeSequences(char* text, SpaceEscape space);

// --- Directive processor ---

enum DirectiveOutcome : int {
    DirectiveFailed = 0,    // an error was reported; loading stops
    DirectiveApplied = 3,
    NotADirective = 4,      // begins with "#" but names no directive (e.g. a Win-key hotkey)
};

// Processes a logical line that begins with "#". Errors are reported with the line as the
// offending text; an #If directive records g_script.current_line_number as its line.
[[nodiscard]] DirectiveOutcome ProcessDirective(const char* line);

// Restores every setting above to its default, honouring g_script.legacy_dialect (escape
// character backslash, same-line comments off), and empties the criteria and #If lists.
void ResetLoadSettings();

// #MenuMaskKey resolves its key name through the key-name conversions (current keyboard
// layout). They belong to the keyboard subsystem, whose converter comes with the host
// interface; without one every name counts as unknown. The converter returns 0 for an unknown name.
using KeyNameToVkConverter = int (*)(const char* key_name);
void SetMenuMaskKeyConverter(KeyNameToVkConverter converter);
