// The loaded program: the load-time arena, lines with their arguments and references,
// labels, and the Script singleton that owns them. Loading creates these records once;
// execution only reads and follows them, and nothing here is freed before the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exec/result_code.h"
#include "loader/label_index.h"

struct Variable;  // a script variable (vars/)
struct Func;      // a user-defined or built-in function (loader/, lib/)
struct WindowGroup;  // a window group (windows/)
struct Object;    // a class object while classes are being defined (objects/)

// --- Load-time arena ---

// A bump allocator for data that lives until exit. Blocks of BlockSize bytes come from the
// run-time heap and are chained in the order obtained; the unused tail of a block is
// abandoned when a request does not fit, which costs little because load-time records are
// small and allocating them must not pay a heap header each.
class LoadArena {
public:
    static constexpr size_t BlockSize = 32768;
    // Allocations start on multiples of this: 4 on the 32-bit target, the pointer size where
    // pointers are wider, so that records of pointers carved one after another stay aligned.
    static constexpr size_t Granularity = sizeof(void*) > 4 ? sizeof(void*) : 4;

    LoadArena() = default;
    ~LoadArena();
    LoadArena(const LoadArena&) = delete;
    LoadArena& operator=(const LoadArena&) = delete;

    // Null for a size below 1 or above BlockSize, or when the heap is exhausted (nothing is
    // reported). A request that does not fit the current block starts a new one. The free
    // pointer then advances by the size rounded up to a multiple of Granularity.
    void* Allocate(size_t size);
    // Gives memory back only when `address` is the most recent allocation; otherwise ignored.
    void Free(void* address);
    // Copies `text` (its first `length` bytes, or up to its terminating zero when length is -1)
    // with a terminating zero. An empty or null text yields the shared empty constant without
    // allocating. On failure reports "Out of memory." and returns null.
    char* AllocString(const char* text, ptrdiff_t length = -1);

    size_t block_count() const { return block_count_; }

private:
    struct Block {
        char* start;
        char* next_free;
        size_t bytes_left;
        Block* next;
    };
    Block* first_block_ = nullptr;
    Block* current_block_ = nullptr;
    void* last_allocation_ = nullptr;
    size_t block_count_ = 0;
};

extern char g_empty_string[1];  // the shared empty constant that AllocString hands out

// --- Lines ---

using ActionType = uint8_t;

// One reference inside an argument's text: a %name% deref or, in an expression, a variable
// name or function call. An array of them ends with an entry whose marker is null.
struct ArgRef {
    char* marker;          // start of the reference in the argument text; null ends the array
    void* target;          // Variable*, or Func* for a function call (filled in by preparse)
    uint8_t is_function;   // non-zero for a function call
    uint8_t compiler_byte; // per-reference information recorded by the expression compiler
    uint16_t length;       // length in the text, including both % of a %name% reference
};

constexpr int MaxReferencesPerArg = 512;

enum ArgType : uint8_t {
    ArgNormal = 0,
    ArgInputVar = 1,
    ArgOutputVar = 2,
};

struct LineArg {
    uint8_t type;           // ArgType
    uint8_t is_expression;  // non-zero when the argument is evaluated as an expression
    uint16_t length;        // length of the text
    char* text;             // text with escapes resolved; empty for a variable resolved at load
    // For a variable argument resolved at load: the Variable. Otherwise the ArgRef array, or
    // null when the text has no references.
    void* references;
    // For an expression: its postfix token array. For a constant integer operand of an
    // assignment or legacy comparison: an 8-byte cell with the pre-parsed value. Else null.
    void* compiled;
};

struct Label;

// One executable statement, linked into the script's line list.
struct Line {
    ActionType action_type;  // the command id; 0 to 24 are assignments, expressions, legacy IFs
    uint8_t arg_count;
    uint16_t file_index;     // index into the file-name table (always 0 in this build)
    uint32_t line_number;    // number of the first physical line of the logical line
    LineArg* args;           // null when arg_count is 0
    uintptr_t attribute;     // meaning depends on the action type; 0 when unused
    Line* previous_line;
    Line* next_line;
    // Set by preparse: where execution continues after a skipped or finished body; for a
    // Goto/Gosub with a fixed target the Label itself; for a targeted Break/Continue the loop.
    void* related_line;
    Line* parent_line;       // the innermost enclosing block's brace, or the IF/loop owning it
};

// Loop kinds held in a Loop line's attribute.
enum LoopKind : uint8_t {
    LoopDecidedAtRunTime = 1,
    LoopPlain = 2,
    LoopFiles = 3,
    LoopRegistry = 4,
    LoopRead = 5,
    LoopParse = 6,
    LoopWhile = 7,
    LoopFor = 8,
};

struct Label {
    char* name;
    Line* target_line;  // the first line after the label; null until a line is added
    Label* previous_label;
    Label* next_label;
};

// --- The Script singleton ---

// The single-instance modes set by #SingleInstance.
enum SingleInstanceMode : int {
    SingleInstanceUnset = 0,
    SingleInstancePrompt = 1,
    SingleInstanceForce = 2,
    SingleInstanceIgnore = 3,
    SingleInstanceOff = 4,
};

// Why the process is exiting; A_ExitReason reads the word of ExitReasonName.
enum ExitReason : int {
    ExitNone = 0,
    ExitCritical = 1,
    ExitError = 2,
    ExitDestroy = 3,
    ExitLogoff = 4,
    ExitShutdown = 5,
    ExitWmQuit = 6,
    ExitWmClose = 7,
    ExitMenu = 8,
    ExitExit = 9,
    ExitReload = 10,
    ExitSingleInstance = 11,
};
const char* ExitReasonName(int reason);

// Hotkey and hotstring labels may share a name (their variants are told apart elsewhere);
// labels written as "name:" may not.
enum class DuplicateLabels { Refuse, Allow };

// A `count` passed to AppendLine at or above this value stands for count - AppendNoLabels
// together with the instruction not to point pending labels at the new line.
constexpr int AppendNoLabels = 255;

struct Script {
    LoadArena arena;

    // Lines: the main list, the static-initialiser list put in front of it after loading, and
    // the line being added or executed.
    Line* first_line = nullptr;
    Line* last_line = nullptr;
    Line* first_static_line = nullptr;
    Line* last_static_line = nullptr;
    Line* current_line = nullptr;

    // Labels, in definition order.
    Label* first_label = nullptr;
    Label* last_label = nullptr;
    Label* placeholder_label = nullptr;
    Label* on_clipboard_change_label = nullptr;
    Label* on_exit_label = nullptr;
    LabelIndex label_index;

    // Functions, sorted by name ignoring case. Past a few thousand, new functions wait in a
    // small sorted list of their own, merged into the main one when it fills, so that defining
    // many functions does not move the whole list each time (MergePendingFunctions).
    Func** functions = nullptr;
    int function_count = 0;
    int function_capacity = 0;
    Func** pending_functions = nullptr;
    int pending_function_count = 0;

    // Global variables, sorted by name ignoring case, with an overflow list for very large counts.
    Variable** variables = nullptr;
    int variable_count = 0;
    int variable_capacity = 0;
    Variable** overflow_variables = nullptr;
    int overflow_variable_count = 0;

    // Parsing state.
    int open_brace_count = 0;
    bool next_line_is_function_body = false;
    Variable** declared_variables = nullptr;  // non-default-scope declarations of the function being defined
    int class_depth = 0;
    Object* class_objects[16] = {};
    char class_name[1024] = {};  // dotted name of the innermost class being defined
    bool auto_execute_section_open = false;

    // Source position.
    const char* file_names[1] = {};
    int file_count = 0;
    int current_file_index = 0;
    uint32_t current_line_number = 0;
    int script_resource_kind = 0;  // 0 ">QUILLSTONE SCRIPT<", 1 ">QLS WITH ICON<"

    // Window groups, searched by name ignoring case.
    WindowGroup* first_group = nullptr;
    WindowGroup* last_group = nullptr;

    // Life cycle.
    const char* file_spec = g_empty_string;        // A_ScriptFullPath
    const char* file_directory = g_empty_string;   // A_ScriptDir
    const char* file_name = g_empty_string;        // A_ScriptName
    const char* main_window_title = g_empty_string;
    const char* quoted_executable_path = g_empty_string;  // what Reload runs
    const char* executable_directory = g_empty_string;    // ends with a backslash
    bool restart_flag = false;
    bool legacy_dialect = false;
    bool ready_to_execute = false;
    bool auto_execute_running = false;
    bool loading = false;
    bool error_to_stdout = false;
    int exit_reason = ExitNone;
    int single_instance_mode = SingleInstanceUnset;
    bool force_flag = false;
    bool persistent = false;
    bool on_exit_running = false;
    int hotkey_count = 0;
    int hotstring_count = 0;
    bool keyboard_hook_installed = false;
    bool mouse_hook_installed = false;

    // AppendLine creates and links a Line at the end of the main list, numbered with the
    // current source position; the argument parser builds its arguments from `arg_texts`
    // (literal_maps marks characters that were escaped). Labels waiting for a target are then
    // pointed at it, unless `count` carries AppendNoLabels. Returns Fail after reporting a load
    // error; a line whose arguments fail is not linked.
    [[nodiscard]] ResultCode AppendLine(ActionType action, char* arg_texts[], int count,
                                        char* literal_maps[] = nullptr);
    // Points every label still waiting for a target (those at the end of the label list) at
    // `line`, the line just linked. A function body's opening brace or an Else, Until or Catch
    // line cannot be a label's target: Fail after reporting. AppendLine calls it.
    [[nodiscard]] ResultCode PointPendingLabelsAt(Line* line);
    // Creates a label at the end of the label list, waiting for the next line appended. With
    // DuplicateLabels::Refuse a name that already exists (ignoring case) is an error. A label
    // named OnClipboardChange becomes the clipboard-change label. Returns null after reporting.
    Label* CreateLabel(const char* name, DuplicateLabels duplicates);
    // Linear search ignoring case; null for an empty or unknown name.
    Label* LookupLabel(const char* name) const;
    // Takes every label after `last_kept` (all of them when null) out of the list and the
    // index: for loaders of several programs into one process, such as the tests.
    void ForgetLabelsAfter(Label* last_kept);

    // A script is resident when it must stay in the message loop after its auto-execute section.
    bool IsResident() const {
        return hotkey_count != 0 || hotstring_count != 0 || keyboard_hook_installed ||
               mouse_hook_installed || persistent;
    }
};

extern Script g_script;

// The working directory, kept current by SetWorkingDir, and the one the process started in.
extern char g_working_directory[260];
extern const char* g_initial_working_directory;
