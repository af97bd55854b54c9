// Script variables: the Variable record, its lookup and creation in the global and local
// lists, name validity, assignment with the memory policy and the #MaxMem limit, the number
// cache, dynamic variable names, and the numeric-string test shared by loader and evaluator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exec/result_code.h"

struct Line;
struct Func;
struct IObject;  // a script object (objects/); variables hold one counted reference

// --- Limits ---

// The longest variable name, and the longest name a dynamic reference may build.
constexpr size_t MaxVariableNameLength = 253;

// --- The record ---

// Produces a built-in variable's value: writes it as text when `buffer` is given and returns
// its length; with a null buffer returns the size the buffer must have (it may be an upper
// bound). `name` is the variable's name, so that one routine can serve several names.
using BuiltInVariableGetter = size_t (*)(char* buffer, const char* name);

enum VariableAttribute : uint8_t {
    // The contents are binary clipboard data: the length counts bytes, zero bytes included.
    AttributeBinaryClipboard = 0x01,
    // The value field holds an object reference, one of which the variable owns.
    AttributeObject = 0x02,
    // Never assigned since creation (or since being reset); drives the unset-variable warnings.
    AttributeNeverAssigned = 0x04,
    // The cached number is the value; the text must be produced before it is read.
    AttributeTextOutOfDate = 0x08,
    AttributeIntegerValid = 0x10,
    AttributeDoubleValid = 0x20,
    AttributeNotNumber = 0x40,
    // Nothing is cached: the clipboard, and buffers that may be written directly.
    AttributeCacheDisabled = 0x80,
};
constexpr uint8_t NumberCacheAttributes = AttributeIntegerValid | AttributeDoubleValid | AttributeNotNumber;

// Scope bits; zero means global.
enum VariableScope : uint8_t {
    ScopeGlobal = 0x00,
    ScopeLocal = 0x01,
    ScopeParameter = 0x02,
    ScopeStatic = 0x04,
    ScopeDeclared = 0x08,  // by a declaration, or as a parameter
};

enum VariableKind : uint8_t {
    KindAlias = 0,         // a ByRef parameter bound to another variable
    KindOrdinary = 1,
    KindClipboard = 2,     // "Clipboard"
    KindClipboardAll = 3,  // "ClipboardAll"
    KindBuiltIn = 4,       // read-only, computed on every read
};

enum MemoryKind : uint8_t {
    MemoryNone = 0,   // the shared one-byte empty string
    MemoryArena = 1,  // a LoadArena buffer, abandoned rather than freed
    MemoryHeap = 2,   // a run-time heap buffer
};

// How Assign and Reserve size a new buffer: with headroom for growth, or exactly.
enum class BufferSize { Grow, Exact };
// Whether the #MaxMem limit applies to an assignment.
enum class MemoryLimit { Obey, Ignore };
// What AssignEmpty does with a run-time heap buffer.
enum class FreeBuffer {
    IfLarge,  // an empty text was assigned: free buffers larger than 4096 bytes
    Always,
    Never,
};
enum class MarkNeverAssigned { No, Yes };
// Whether a copy of a variable's text counts as the read that gives the unset-variable
// warning. Skip is for a copy taken on the way to a read that warns itself.
enum class UnsetWarning { Give, Skip };
// What Close records about text written directly into the buffer.
enum class ContentsAre { Text, Binary };

// The result of the numeric-string test and of classifying a variable.
enum NumberType : int {
    NotNumber = 0,
    IntegerNumber = 1,
    FloatNumber = 2,
};

// Allocated from LoadArena and never freed. Built-in routines and the evaluator may read the
// fields; writes go through the member functions so that the cache flags stay consistent.
struct Variable {
    union {
        int64_t integer;  // AttributeIntegerValid
        double number;    // AttributeDoubleValid
        IObject* object;  // AttributeObject
    } value;
    char* contents;  // the text buffer, always terminated; the shared empty string at first
    union {
        uint32_t length;         // the text's length (ordinary and clipboard kinds)
        Variable* alias_target;  // KindAlias: the variable it stands for
    };
    union {
        uint32_t capacity;              // the size of the buffer in bytes
        BuiltInVariableGetter getter;   // KindBuiltIn: null until the routine exists
    };
    uint8_t memory_kind;  // MemoryKind
    uint8_t attributes;   // VariableAttribute bits
    uint8_t scope;        // VariableScope bits
    uint8_t kind;         // VariableKind
    char* name;           // as first written; its case is kept

    // The variable an alias stands for (following the whole chain), else this one. Inline:
    // every read and write of a variable goes through it.
    Variable* Target() {
        Variable* variable = this;
        while (variable->kind == KindAlias)
            variable = variable->alias_target;
        return variable;
    }
    const Variable* Target() const { return const_cast<Variable*>(this)->Target(); }
    bool IsGlobal() const { return scope == ScopeGlobal; }
    bool IsStatic() const { return (scope & ScopeStatic) != 0; }

    // --- Assignment ---
    // Each returns Ok, or Fail after reporting a run-time error; on failure the old value is
    // kept, unless the old heap buffer was already freed, when the variable is left empty.
    [[nodiscard]] ResultCode Assign(const char* text, size_t length, BufferSize size = BufferSize::Grow,
                                    MemoryLimit limit = MemoryLimit::Obey);
    [[nodiscard]] ResultCode Assign(const char* text);  // up to its terminating zero
    [[nodiscard]] ResultCode Assign(int64_t integer);
    [[nodiscard]] ResultCode Assign(int integer) { return Assign(static_cast<int64_t>(integer)); }
    [[nodiscard]] ResultCode Assign(double number);
    // Takes over one reference held by the caller.
    [[nodiscard]] ResultCode Assign(IObject* object);
    [[nodiscard]] ResultCode Assign(Variable& source);
    void AssignEmpty(FreeBuffer free = FreeBuffer::IfLarge, MarkNeverAssigned mark = MarkNeverAssigned::No);

    // Makes the buffer hold length + 1 bytes as Assign would size it; the text is then
    // written directly into `contents` and Close called. The length field holds `length`.
    [[nodiscard]] ResultCode Reserve(size_t length, BufferSize size = BufferSize::Grow,
                                     MemoryLimit limit = MemoryLimit::Obey);
    // Makes room for the text to grow to `total_length` bytes (the terminator not counted)
    // while keeping the text it holds, for an append. Repeated appends grow the buffer by half
    // of what it holds at least, so that building a text by appending costs amortised
    // constant time per append. False (nothing changed, nothing reported) when the variable
    // is not a plain heap or arena text, when the size passes #MaxMem, or when memory runs
    // out: the caller then takes the general path, which reports.
    [[nodiscard]] bool TryGrowForAppend(size_t total_length);
    // After a direct write: the cached numbers no longer match the text.
    [[nodiscard]] ResultCode Close(ContentsAre contents = ContentsAre::Text);

    // --- Reading ---
    // Copies the value as text into `buffer` (terminated) and returns its length; with a null
    // buffer returns the length only (an upper bound for some built-in variables). An empty
    // ordinary variable gives the environment's value of its name unless #NoEnv is on; the
    // #Warn warnings about that and about unset variables come with the copy, not the query.
    size_t GetText(char* buffer, UnsetWarning warning = UnsetWarning::Give);
    // A read that takes the value without copying it (a number, a truth value, the text in
    // place) gives the unset-variable warning through this: an empty ordinary variable that
    // was never assigned warns when #Warn asks for it in its scope.
    void WarnIfUnset();
    // The text of an ordinary variable, produced first if out of date. Not for the built-in
    // or clipboard kinds, whose value is not held in the buffer.
    const char* Contents();
    // Produces the text if it is out of date, then turns the number cache off for good.
    void DisableCache();
    // Integer, float or not a number, from the flags when known, else by testing the text
    // (negative numbers and fractions allowed, blank is not a number); a failed test is
    // remembered unless the cache is disabled.
    NumberType Classify();
    // Remember a number just converted from the text, which stays exact. Ignored when the
    // cache is disabled.
    void CacheNumber(int64_t integer);
    void CacheNumber(double number);
    // Writes the text of a number whose text is out of date (AttributeTextOutOfDate).
    [[nodiscard]] ResultCode ProduceText();
};

// --- Lists, lookup and creation ---

enum class ScopeMode {
    Default = 0,  // the current function's default scope
    Global = 1,
    Local = 2,
    Dynamic = 3,  // locals first, then globals
};

// Finds a variable of the current function (or the global list), ignoring case. Null when
// absent; *insert_position then tells CreateVariable where the name belongs and *is_local
// (when given) whether that is among the current function's locals. Never reports.
Variable* LookupVariable(const char* name, size_t length, int* insert_position, ScopeMode mode,
                         bool* is_local = nullptr);
// Creates a variable at `insert_position` (-1: find it) of the current function's locals
// (non-zero scope) or the global list. Null after reporting an error (or for an empty name).
// A built-in name, ErrorLevel and the clipboard names always give the global variable.
Variable* CreateVariable(const char* name, size_t length, int insert_position, uint8_t scope);
// LookupVariable, then CreateVariable where it said. *already_existed tells which happened.
Variable* LookupOrCreateVariable(ScopeMode mode, const char* name, size_t length = static_cast<size_t>(-1),
                                 bool* already_existed = nullptr);

// Whether name checks report, and how the offending name is called.
enum class NameReport { Silent, AsVariable, AsFunction };
// Whether an error ends only the current thread (run time) or loading.
enum class ErrorTime { Load, RunTime };
// Letters, digits, "_", "$", "#", "@" and bytes of 0x80 and above; not empty.
bool IsValidName(const char* name, ErrorTime time = ErrorTime::Load, NameReport report = NameReport::Silent);

enum class VariableUse { Read, Write };
// The variable of argument `argument_index` of `line` whose name is built at run time from
// its literal text and the values of its references. For reading, an absent variable is not
// created: a shared empty temporary carrying the name is returned instead. Null after
// reporting a run-time error.
Variable* ResolveVariableArgument(Line* line, int argument_index, VariableUse use);

// --- Numeric strings ---

enum NumberOption : unsigned {
    NumberStrict = 0,
    AllowNegative = 0x1,
    BlankIsNumber = 0x2,
    AllowFraction = 0x4,
    AllowTrailingText = 0x8,
};
NumberType IsNumber(const char* text, unsigned options = AllowNegative | AllowFraction);

// --- Start-up and load ---

// The variable ErrorLevel, once the loader has created it.
extern Variable* g_error_level;

// Creates the global variables "0" (the parameter count, an integer) and "1", "2", ... from
// the script parameters. False when one cannot be created (the error has been reported);
// the entry point then returns 2.
[[nodiscard]] bool CreateScriptParameterVariables();
// Finds or creates ErrorLevel, remembers it in g_error_level and sets it to "0".
[[nodiscard]] bool CreateErrorLevelVariable();
// Finds or creates the Clipboard variable and turns its cache off, so every read goes to
// the system clipboard. Called when the script becomes ready to execute.
[[nodiscard]] bool PrepareClipboardVariable();
// With #Warn LocalSameAsGlobal on: reports every undeclared local of every user function
// that has a global namesake, at the function's body brace.
void WarnLocalsSameAsGlobals();

// --- Services of other subsystems ---

// The clipboard variables read and write the system clipboard through the host's routines
// (HostInterface::clipboard). Without them the clipboard reads as empty and writes are dropped.
struct ClipboardRoutines {
    // Puts text on the clipboard. Returns Fail after reporting.
    ResultCode (*assign_text)(const char* text, size_t length) = nullptr;
    // Puts saved ClipboardAll data back. Returns Fail after reporting.
    ResultCode (*assign_binary)(const char* data, size_t length) = nullptr;
    // Reads the clipboard as text (KindClipboard) or as saved data (KindClipboardAll), in
    // the GetText protocol.
    size_t (*get)(char* buffer, VariableKind kind) = nullptr;
    // Reserves a write buffer of `size` bytes in global memory; null after reporting.
    char* (*reserve)(size_t size) = nullptr;
    // Commits the reserved buffer to the clipboard. Returns Fail after reporting.
    ResultCode (*commit)() = nullptr;
    // True, once, after a read of the clipboard failed and was reported.
    bool (*take_read_failure)() = nullptr;
};
// Installing the host interface hands these to the variables.
void SetClipboardRoutines(const ClipboardRoutines& routines);
// A failed clipboard read has been reported as a run-time error, which ends the thread like
// any other: the reader (the evaluator, the argument expansion, a command) asks this after
// reading and fails. Asking clears it.
bool TakeClipboardReadFailure();
