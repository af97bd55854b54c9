// Variables: the numeric-string test, names, lookup and creation in each scope mode, list
// growth, the memory policy and #MaxMem, the number cache, dynamic names, the environment
// fallback, the #Warn checks and the variables made at start-up.
#include <gtest/gtest.h>

#include <new>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "exec/object_seam.h"
#include "vars/script_parameters.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/number_format.h"
#include "vars/variable.h"

namespace {

// The dialog a report shows, as the native message box writes it to standard error.
std::string Escaped(const std::string& text) {
    // Line breaks become a backslash and an n, the form in which the dialog text appears in the
    // captured output. Expected texts written with real line breaks go through here before they
    // are searched for.
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string TextOf(Variable* variable) {
    // The first call, with no buffer, gives the length; the second fills the buffer and gives the
    // length written. The extra byte is for the terminator and is cut off by the resize. One
    // TextOf is thus two GetText calls, which matters to the tests that count warnings.
    std::string text(variable->GetText(nullptr) + 1, '\0');
    text.resize(variable->GetText(text.data()));
    return text;
}

// Each test runs at load time outside any function, with default settings; the global list
// lives on across tests, so every test uses names of its own.
class VariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What the test may change is copied first and reset afterwards; the number format is
        // copied through its pointer, since the tests write to the shared object itself.
        saved_settings_ = g_load_settings;
        saved_format_ = *g_number_format;
        g_load_settings = LoadSettings{};
        g_script.ready_to_execute = false;
        g_script.current_line = nullptr;
        saved_file_spec_ = g_script.file_spec;
        saved_file_count_ = g_script.file_count;
        // Warnings begin with the file name and line number, so these fixed values make the
        // expected head "vars.exe (0)".
        g_script.file_spec = "vars.exe";
        g_script.file_count = 0;
        g_script.current_line_number = 0;
        g_current_function = nullptr;
        g_script.declared_variables = nullptr;
        g_declared_variable_count = 0;
    }
    void TearDown() override {
        g_load_settings = saved_settings_;
        *g_number_format = saved_format_;
        // The format-changed flags go back together with the format they describe; left set, they
        // would make later integer assignments write their text at once.
        g_integer_format_changed = g_float_format_changed = false;
        g_script.ready_to_execute = false;
        g_script.file_spec = saved_file_spec_;
        g_script.file_count = saved_file_count_;
        g_current_function = nullptr;
        // A test may have pointed this at an array on its own stack, so it must not outlive the
        // test.
        g_script.declared_variables = nullptr;
        g_declared_variable_count = 0;
    }

    // Asks for global scope outright, so it gives the global even while a test has a current
    // function. Calling it again with the same name gives the same variable, which lets tests use
    // it both to create and to look up.
    static Variable* Global(const char* name) { return LookupOrCreateVariable(ScopeMode::Global, name); }

    // A user function whose local list starts empty, listed so that its locals are released
    // at exit like any other.
    static Func* NewFunction(const char* name, DefaultScope scope) {
        auto* function = static_cast<Func*>(g_script.arena.Allocate(sizeof(Func)));
        // The arena hands out raw memory, so the constructor is run in place to give the fields
        // their starting values before the function is listed.
        new (function) Func();
        function->name = name;
        function->default_scope = scope;
        EXPECT_TRUE(TryInsertFunction(function, -1));
        return function;
    }

    // Copies taken by SetUp and put back by TearDown.
    LoadSettings saved_settings_;
    NumberFormat saved_format_;
    const char* saved_file_spec_ = nullptr;
    int saved_file_count_ = 0;
};

// --- Numeric strings ---

TEST(IsNumber, ClassifiesTexts) {
    // The options of an ordinary test: a sign and a decimal point are both allowed. Rows that
    // leave one of them out show that the same text is then refused.
    constexpr unsigned Default = AllowNegative | AllowFraction;
    // An exponent counts only after a decimal point, so "1.5e3" and "2.E-4" are floats but "1e3"
    // is no number. One digit on either side of the point is enough, while a point alone is not.
    // With trailing text allowed the test stops at the first character that does not fit: "1.5.2"
    // is read as 1.5 and stays a float, but "abc" has no number in front and still fails.
    const struct {
        const char* text;
        unsigned options;
        NumberType expected;
    } cases[] = {
        {"123", Default, IntegerNumber},
        {"  -12 \t", Default, IntegerNumber},
        {"-12", AllowFraction, NotNumber},
        {"+12", NumberStrict, IntegerNumber},
        {"--1", Default, NotNumber},
        {"0x1F", Default, IntegerNumber},
        {"-0X1f", Default, IntegerNumber},
        {"0x", Default, NotNumber},
        {"0xG", Default, NotNumber},
        {"0x1.5", Default, NotNumber},
        {"1.5", Default, FloatNumber},
        {"1.5", AllowNegative, NotNumber},
        {"5.", Default, FloatNumber},
        {".5", Default, FloatNumber},
        {".", Default, NotNumber},
        {"1.2.3", Default, NotNumber},
        {"-", Default, NotNumber},
        {"", Default, NotNumber},
        {" \t", Default, NotNumber},
        {"", BlankIsNumber, IntegerNumber},
        {"  ", BlankIsNumber, IntegerNumber},
        {"1.5e3", Default, FloatNumber},
        {"2.E-4", Default, FloatNumber},
        {"1.5e+3 ", Default, FloatNumber},
        {"1e3", Default, NotNumber},
        {"1.5e", Default, NotNumber},
        {"1.5e+", Default, NotNumber},
        {"1.5e3x", Default, NotNumber},
        {"12 34", Default, NotNumber},
        {"12abc", Default, NotNumber},
        {"12abc", Default | AllowTrailingText, IntegerNumber},
        {"12 34", Default | AllowTrailingText, IntegerNumber},
        {"1.5.2", Default | AllowTrailingText, FloatNumber},
        {"1.5e3", Default | AllowTrailingText, FloatNumber},
        {"abc", Default | AllowTrailingText, NotNumber},
        {"0x1Fz", Default | AllowTrailingText, IntegerNumber},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IsNumber(row.text, row.options), row.expected) << '"' << row.text << "\" options " << row.options;
}

// --- Names ---

TEST_F(VariablesTest, NameValidityAndItsMessage) {
    // Bytes from 0x80 up are accepted as name characters, as the third row shows with 0x80 and
    // 0xFF. The empty name is invalid as well.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"abc", true}, {"a$#@_9", true}, {"\x80x\xff", true}, {"a-b", false}, {"a b", false}, {"", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IsValidName(row.name), row.valid) << row.name;

    // The report kind picks the word "variable" or "function", and the error time picks the
    // closing sentence: the program exits at load, the current thread at run time.
    const struct {
        ErrorTime time;
        NameReport report;
        const char* expected;
    } messages[] = {
        {ErrorTime::Load, NameReport::AsVariable,
         "The following variable name contains an illegal character:\n\"a-b\"\n\nThe program will exit."},
        {ErrorTime::Load, NameReport::AsFunction,
         "The following function name contains an illegal character:\n\"a-b\"\n\nThe program will exit."},
        {ErrorTime::RunTime, NameReport::AsVariable,
         "The following variable name contains an illegal character:\n\"a-b\"\n\nThe current thread will exit."},
    };
    for (const auto& row : messages) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(IsValidName("a-b", row.time, row.report));
        std::string shown = testing::internal::GetCapturedStderr();
        // The text is searched for and not compared whole, because the captured dialog holds more
        // than the message.
        EXPECT_NE(shown.find(Escaped(row.expected)), std::string::npos) << shown;
    }
}

TEST_F(VariablesTest, NameLengthLimit) {
    // 253 characters is the longest name accepted. The next length up, 254, is refused with a null
    // result and a report.
    std::string longest(253, 'n');
    EXPECT_NE(Global(longest.c_str()), nullptr);
    std::string too_long(254, 'n');
    // Here the expected texts already hold the escaped line break. The load-time message ends its
    // line right after "too long.", while the run-time one goes on with the thread sentence.
    const struct {
        bool run_time;
        const char* message;
    } cases[] = {
        {false, "Variable name too long.\\n"},
        {true, "Variable name too long.  The current thread will exit."},
    };
    for (const auto& row : cases) {
        g_script.ready_to_execute = row.run_time;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Global(too_long.c_str()), nullptr);
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(row.message), std::string::npos) << shown;
    }
}

TEST_F(VariablesTest, SpellingsDifferingInCaseAreOneVariableNamedByTheFirst) {
    Variable* first = Global("CaseTestVar");
    bool existed = true;
    // The length of -1 stands for the whole text up to its terminator. The result must be the very
    // same object, not another one with an equal name.
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Global, "CASETESTVAR", static_cast<size_t>(-1), &existed), first);
    EXPECT_TRUE(existed);
    EXPECT_STREQ(first->name, "CaseTestVar");
}

TEST_F(VariablesTest, KindsOfNewVariables) {
    // Ordinary variables start out marked as never assigned, while the clipboard and built-in
    // kinds start with no attributes. Reserved names match in any case. A name that merely
    // resembles a built-in one is ordinary: A_IPAddress4 is built in, A_IPAddress5 is not.
    const struct {
        const char* name;
        VariableKind kind;
        uint8_t attributes;
    } cases[] = {
        {"KindPlain", KindOrdinary, AttributeNeverAssigned},
        {"clipboard", KindClipboard, 0},
        {"ClipBoardAll", KindClipboardAll, 0},
        {"True", KindBuiltIn, 0},
        {"a_index", KindBuiltIn, 0},
        {"A_LoopFileSizeKB", KindBuiltIn, 0},
        {"A_IPAddress4", KindBuiltIn, 0},
        {"A_IPAddress5", KindOrdinary, AttributeNeverAssigned},
        {"ProgramFiles", KindBuiltIn, 0},
        {"A_NoSuchThing", KindOrdinary, AttributeNeverAssigned},
    };
    for (const auto& row : cases) {
        Variable* variable = Global(row.name);
        ASSERT_NE(variable, nullptr) << row.name;
        EXPECT_EQ(variable->kind, row.kind) << row.name;
        EXPECT_EQ(variable->attributes, row.attributes) << row.name;
    }
}

// --- Scope modes ---

TEST_F(VariablesTest, LookupAndCreationInEachScopeMode) {
    Variable* global = Global("ScopeShared");
    ASSERT_NE(global, nullptr);
    Func* function = NewFunction("ScopeFunction", AssumeLocal);
    // Local lookups and creations work on the current function, so it is set once the shared
    // global exists.
    g_current_function = function;

    // At load a default-mode name becomes a local even though a global of that name exists.
    Variable* local = LookupOrCreateVariable(ScopeMode::Default, "ScopeShared");
    ASSERT_NE(local, nullptr);
    EXPECT_NE(local, global);
    EXPECT_EQ(local->scope, ScopeLocal);

    // Building the table creates the global ScopeOnlyGlobal, so it exists before the first row is
    // checked. The rows that expect null therefore show a global being passed over, not a missing
    // name. Default mode finds that global at run time but not at load, where the name would
    // become a new local; dynamic mode finds it in both of its uses here.
    const struct {
        ScopeMode mode;
        bool run_time;
        const char* name;
        Variable* expected;
    } found[] = {
        {ScopeMode::Default, false, "ScopeShared", local},
        {ScopeMode::Global, false, "ScopeShared", global},
        {ScopeMode::Local, false, "ScopeShared", local},
        {ScopeMode::Dynamic, false, "ScopeShared", local},
        {ScopeMode::Local, false, "ScopeOnlyGlobal", nullptr},
        {ScopeMode::Default, false, "ScopeOnlyGlobal", nullptr},
        {ScopeMode::Default, true, "ScopeOnlyGlobal", Global("ScopeOnlyGlobal")},
        {ScopeMode::Dynamic, false, "ScopeOnlyGlobal", Global("ScopeOnlyGlobal")},
    };
    for (const auto& row : found) {
        // This flag is what separates load time from run time for the lookup.
        g_script.ready_to_execute = row.run_time;
        int position = 0;
        EXPECT_EQ(LookupVariable(row.name, strlen(row.name), &position, row.mode), row.expected)
            << row.name << " mode " << static_cast<int>(row.mode) << " run time " << row.run_time;
    }
    g_script.ready_to_execute = false;

    // A name found nowhere is created local in dynamic mode, global once the function assumes global.
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Dynamic, "ScopeNewDynamic")->scope, ScopeLocal);
    // The default scope is read on each lookup, so changing it takes effect at once for a function
    // that already has locals.
    function->default_scope = AssumeGlobal;
    Variable* made_global = LookupOrCreateVariable(ScopeMode::Dynamic, "ScopeNewDynamic2");
    EXPECT_EQ(made_global, LookupVariable("ScopeNewDynamic2", 16, nullptr, ScopeMode::Global));
    // The function still has a local of this name, but one that was not declared. Once globals are
    // assumed it no longer hides the global.
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Default, "ScopeShared"), global);
}

TEST_F(VariablesTest, AssumeGlobalFunctionsSeeTheirParametersAndDeclaredLocals) {
    // Globals with the names of a parameter and of a declared local come first, so that a lookup
    // that ignored the exceptions would find these and fail the test.
    Global("ExceptionName");
    Global("ParamName");
    Func* function = NewFunction("ExceptionFunction", AssumeGlobal);
    g_current_function = function;
    // With a local scope the variable joins the list of the current function, which must be set by
    // now. The second argument is the length of the name, 9 here.
    Variable* parameter = CreateVariable("ParamName", 9, -1, ScopeLocal | ScopeParameter | ScopeDeclared);
    Variable* variadic = CreateVariable("Rest", 4, -1, ScopeLocal | ScopeParameter | ScopeDeclared);
    // The variadic parameter is stored right after the counted ones: the count is 1, its entry is
    // at index 1, and the is_variadic flag says that it is there. A lookup that stopped at the
    // count would miss "Rest".
    FuncParameter parameters[2] = {{parameter, 0, DefaultNone, {}}, {variadic, 0, DefaultNone, {}}};
    function->parameters = parameters;
    function->parameter_count = 1;
    function->is_variadic = 1;
    Variable* declared = CreateVariable("ExceptionName", 13, -1, ScopeLocal | ScopeDeclared);
    Variable* exceptions[] = {declared};
    // In an assume-global function the declared locals are the exceptions, found through this list
    // of pointers and its count.
    g_script.declared_variables = exceptions;
    g_declared_variable_count = 1;

    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Default, "paramname"), parameter);
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Default, "REST"), variadic);
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Default, "exceptionname"), declared);
    // A name that is neither a parameter nor in the exceptions list becomes a global, even though
    // a function is current.
    Variable* other = LookupOrCreateVariable(ScopeMode::Default, "ExceptionOther");
    EXPECT_EQ(other->scope, ScopeGlobal);
}

TEST_F(VariablesTest, LocalRequestsForReservedNamesGiveTheGlobal) {
    Func* function = NewFunction("ReservedFunction", AssumeStatic);
    g_current_function = function;
    // Reserved names have one variable for the whole program, so a local request is answered with
    // the global. The count of 0 below shows that no local was made on the way.
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Local, "A_Index"), Global("A_Index"));
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Local, "errorlevel"), Global("ErrorLevel"));
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Local, "Clipboard"), Global("Clipboard"));
    EXPECT_EQ(function->variable_count, 0);
    // In an assume-static function a plain new local is static; a parameter is not.
    EXPECT_EQ(LookupOrCreateVariable(ScopeMode::Local, "ReservedPlain")->scope, ScopeLocal | ScopeStatic);
    // The parameter flag keeps the assume-static default from being added, so the scope must equal
    // exactly what was passed in.
    EXPECT_EQ(CreateVariable("ReservedParam", 13, -1, ScopeLocal | ScopeParameter)->scope,
              ScopeLocal | ScopeParameter);

    testing::internal::CaptureStderr();
    // A parameter cannot fall back to the global the way a plain local does, so the reserved name
    // is refused with a null result and a report.
    EXPECT_EQ(CreateVariable("A_Index", 7, -1, ScopeLocal | ScopeParameter), nullptr);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Illegal parameter name."), std::string::npos) << shown;
}

// --- List growth ---

bool IsSorted(Variable** items, int count) {
    // Neighbours must be strictly ascending without regard to case, so a duplicate fails as well.
    // Lists of no or one item pass without being touched, which covers the overflow list while it
    // is still null.
    for (int i = 1; i < count; ++i)
        if (strcasecmp(items[i - 1]->name, items[i]->name) >= 0)
            return false;
    return true;
}

TEST_F(VariablesTest, ListsGrowByStepsAndMergeTheirOverflow) {
    Func* function = NewFunction("GrowthFunction", AssumeLocal);
    g_current_function = function;
    constexpr int Total = 120000;
    // Created in a scrambled order, so insertions land all over the arrays.
    std::vector<int> order(Total);
    // 7919 is prime and does not divide 120000, so each number from 0 to 119999 turns up exactly
    // once. The sequence begins 0, 7919, 15838 and wraps after 15 steps, with item 16 being 6704.
    for (int i = 0; i < Total; ++i)
        order[i] = static_cast<int>((static_cast<long long>(i) * 7919) % Total);

    // Most steps are checked on both sides: 8 items fill the first array and the ninth moves it to
    // 100. The overflow list first appears at 10,000 items, one past the capacity of 9999.
    const struct {
        int created;
        int capacity;
        bool overflow;
    } checkpoints[] = {
        {8, 8, false}, {9, 100, false}, {100, 100, false}, {101, 1000, false}, {1000, 1000, false}, {1001, 9999, false},
        {9999, 9999, false}, {10000, 100000, true}, {101000, 1000000, true}, {Total, 1000000, true},
    };
    int created = 0;
    for (const auto& checkpoint : checkpoints) {
        // The counter carries on from one checkpoint to the next, so a single list grows through
        // all the steps.
        for (; created < checkpoint.created; ++created) {
            std::string name = "g" + std::to_string(order[created]);
            ASSERT_NE(LookupOrCreateVariable(ScopeMode::Local, name.c_str()), nullptr) << name;
        }
        EXPECT_EQ(function->variable_capacity, checkpoint.capacity) << "after " << created;
        EXPECT_EQ(function->overflow_variables != nullptr, checkpoint.overflow) << "after " << created;
        // The two lists together must hold every variable made so far, so a merge that lost or
        // doubled an item shows up here.
        EXPECT_EQ(function->variable_count + function->overflow_variable_count, created);
        // The overflow list has to be merged into the main one before it reaches 2000 items, which
        // bounds the cost of inserting into it.
        EXPECT_LT(function->overflow_variable_count, 2000);
        EXPECT_TRUE(IsSorted(function->variables, function->variable_count)) << "after " << created;
        EXPECT_TRUE(IsSorted(function->overflow_variables, function->overflow_variable_count));
    }
    // Every 997th number gives 121 samples from the whole range. The names were made with a small
    // g and are looked up with a capital one, so the search must ignore case in both lists.
    for (int i = 0; i < Total; i += 997) {
        std::string name = "G" + std::to_string(i);
        Variable* found = LookupVariable(name.c_str(), name.size(), nullptr, ScopeMode::Local);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STRCASEEQ(found->name, name.c_str());
    }
}

// --- Assignment and memory ---

TEST_F(VariablesTest, BufferSizesFollowTheMemoryPolicy) {
    // The capacity includes the terminator, so 7 characters fit into 8 bytes and 8 characters move
    // on to 64. From 65 bytes on the buffer comes from the heap. Larger texts get room to grow:
    // 301 needed bytes become 331, a tenth more; 200,001 gain 16,384; 2,000,001 gain one percent,
    // 20,000; and 7,000,001 gain 65,536. Exact gives just the length plus one.
    const struct {
        size_t length;
        BufferSize size;
        uint32_t capacity;
        MemoryKind memory;
    } cases[] = {
        {3, BufferSize::Grow, 4, MemoryArena},
        {7, BufferSize::Grow, 8, MemoryArena},
        {8, BufferSize::Grow, 64, MemoryArena},
        {10, BufferSize::Exact, 11, MemoryArena},
        {63, BufferSize::Grow, 64, MemoryArena},
        {64, BufferSize::Grow, 260, MemoryHeap},
        {100, BufferSize::Grow, 260, MemoryHeap},
        {100, BufferSize::Exact, 101, MemoryHeap},
        {300, BufferSize::Grow, 331, MemoryHeap},
        {200000, BufferSize::Grow, 216385, MemoryHeap},
        {2000000, BufferSize::Grow, 2020001, MemoryHeap},
        {7000000, BufferSize::Grow, 7065537, MemoryHeap},
    };
    int index = 0;
    for (const auto& row : cases) {
        // Each row gets a fresh variable, since a buffer left by an earlier row would be reused
        // and hide the size the policy picks.
        std::string name = "Policy" + std::to_string(index++);
        Variable* variable = Global(name.c_str());
        std::string text(row.length, 'x');
        ASSERT_EQ(variable->Assign(text.data(), text.size(), row.size), Ok);
        EXPECT_EQ(variable->capacity, row.capacity) << row.length;
        EXPECT_EQ(variable->memory_kind, row.memory) << row.length;
        EXPECT_EQ(variable->length, row.length);
        EXPECT_EQ(TextOf(variable), text);
    }
}

TEST_F(VariablesTest, EmptyingFreesOnlyLargeHeapBuffers) {
    // The buffer column is the full size, so one byte less is reserved to leave room for the
    // terminator. IfLarge frees the 5000-byte buffer and keeps the 4000-byte one; Always and Never
    // override the size.
    const struct {
        size_t buffer;
        FreeBuffer free;
        MemoryKind after;
    } cases[] = {
        {5000, FreeBuffer::IfLarge, MemoryNone},
        {4000, FreeBuffer::IfLarge, MemoryHeap},
        {4000, FreeBuffer::Always, MemoryNone},
        {5000, FreeBuffer::Never, MemoryHeap},
    };
    int index = 0;
    for (const auto& row : cases) {
        std::string name = "Emptied" + std::to_string(index++);
        Variable* variable = Global(name.c_str());
        ASSERT_EQ(variable->Reserve(row.buffer - 1, BufferSize::Exact), Ok);
        variable->AssignEmpty(row.free);
        EXPECT_EQ(variable->memory_kind, row.after) << row.buffer;
        EXPECT_EQ(variable->length, 0u);
        // The contents must read as an empty text even when the buffer is gone, so readers need no
        // null check.
        EXPECT_STREQ(variable->contents, "");
    }
    // An assigned empty text goes the same way.
    Variable* variable = Global("EmptiedByText");
    // Reserving 4999 characters exactly makes a 5000-byte buffer, the size that the IfLarge row
    // above gives up.
    ASSERT_EQ(variable->Reserve(4999, BufferSize::Exact), Ok);
    ASSERT_EQ(variable->Assign(""), Ok);
    EXPECT_EQ(variable->memory_kind, MemoryNone);
}

TEST_F(VariablesTest, MaxMemRefusesLargerTextsAndCapsBuffers) {
    g_load_settings.max_variable_capacity = 1024 * 1024;  // #MaxMem 1
    Variable* variable = Global("Limited");
    ASSERT_EQ(variable->Assign("kept"), Ok);
    std::string huge(2 * 1024 * 1024, 'h');
    // At run time the report ends with the sentence about the current thread, which the expected
    // message includes.
    g_script.ready_to_execute = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(variable->Assign(huge.data(), huge.size()), Fail);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Memory limit reached (see #MaxMem in the help file).  The current thread will exit."),
              std::string::npos)
        << shown;
    // The limit is checked before the old buffer is touched, so a refused assignment leaves the
    // earlier value whole.
    EXPECT_EQ(TextOf(variable), "kept");

    // Growth room never passes the limit, and the limit can be ignored when asked.
    std::string near(1040000, 'n');
    // With its terminator the text needs 1,040,001 bytes, which leaves 8,575 below the limit of
    // 1,048,576. The usual growth room is larger than that, so the capacity must stop exactly at
    // the limit.
    ASSERT_EQ(variable->Assign(near.data(), near.size()), Ok);
    EXPECT_EQ(variable->capacity, 1024u * 1024u);
    EXPECT_EQ(variable->Assign(huge.data(), huge.size(), BufferSize::Grow, MemoryLimit::Ignore), Ok);
    EXPECT_EQ(variable->length, huge.size());
}

TEST_F(VariablesTest, AssignmentKeepsAnOwnSubstring) {
    Variable* variable = Global("OwnText");
    ASSERT_EQ(variable->Assign("abcdef"), Ok);
    // The source lies inside the variable's own buffer and is not terminated where it ends. Assign
    // has to go by the length given and must not free or overwrite the bytes before it has taken
    // them. Three characters from offset 2 of "abcdef" are "cde".
    ASSERT_EQ(variable->Assign(variable->contents + 2, 3), Ok);
    EXPECT_EQ(TextOf(variable), "cde");
    // Here source and destination start at the same byte, so nothing has to move and the text is
    // just cut to two characters.
    ASSERT_EQ(variable->Assign(variable->contents, 2), Ok);
    EXPECT_EQ(TextOf(variable), "cd");
}

// --- The number cache ---

TEST_F(VariablesTest, NumberAssignmentsSetTheCacheFlags) {
    // An integer normally gets its text later: 0x18 right after the assignment drops to 0x10 once
    // reading has produced the text, so bit 0x08 marks a pending text. If the script has changed
    // the integer format, the text is written at once, so "0x2A" survives the later switch back to
    // D. In CacheHexLater the changed flag is off and the text is made at the read, under D,
    // giving "42". With the cache disabled the number is written as text and 0x80 stays set.
    const struct {
        const char* name;
        bool is_integer;
        int64_t integer;
        double number;
        char integer_format;
        bool integer_format_changed;
        bool cache_disabled;
        uint8_t attributes;  // right after the assignment
        const char* text;
        uint8_t attributes_after_read;
    } cases[] = {
        {"CacheInt", true, 42, 0, 'D', false, false, 0x18, "42", 0x10},
        {"CacheDouble", false, 0, 1.5, 'D', false, false, 0x28, "1.500000", 0x20},
        {"CacheHexNow", true, 42, 0, 'H', true, false, 0x10, "0x2A", 0x10},
        {"CacheHexLower", true, -42, 0, 'h', true, false, 0x10, "-0x2a", 0x10},
        {"CacheHexLater", true, 42, 0, 'H', false, false, 0x18, "42", 0x10},
        {"CacheOff", true, 7, 0, 'D', false, true, 0x80, "7", 0x80},
    };
    for (const auto& row : cases) {
        g_number_format->integer_format = row.integer_format;
        g_integer_format_changed = row.integer_format_changed;
        Variable* variable = Global(row.name);
        // The cache belongs to a buffer (a new buffer turns it back on), so give it one first.
        if (row.cache_disabled) {
            ASSERT_EQ(variable->Assign("ab"), Ok);
            variable->DisableCache();
        }
        // Two overloads are under test, one for integers and one for doubles, and the row picks
        // which of them is called.
        ASSERT_EQ(row.is_integer ? variable->Assign(row.integer) : variable->Assign(row.number), Ok);
        EXPECT_EQ(variable->attributes, row.attributes) << row.name;
        g_number_format->integer_format = 'D';  // a format change after the assignment
        EXPECT_EQ(TextOf(variable), row.text) << row.name;
        EXPECT_EQ(variable->attributes, row.attributes_after_read) << row.name;
    }
}

TEST_F(VariablesTest, ClassifyingCachesAFailedTest) {
    Variable* text = Global("ClassifyText");
    ASSERT_EQ(text->Assign("abc"), Ok);
    // The failed test is recorded as an attribute, so that later calls need not scan the text
    // again.
    EXPECT_EQ(text->Classify(), NotNumber);
    EXPECT_EQ(text->attributes, AttributeNotNumber);
    Variable* uncached = Global("ClassifyUncached");
    ASSERT_EQ(uncached->Assign("abc"), Ok);
    uncached->DisableCache();
    // The answer is the same with the cache disabled, but nothing is recorded: the attributes
    // still hold the disabled flag and nothing else.
    EXPECT_EQ(uncached->Classify(), NotNumber);
    EXPECT_EQ(uncached->attributes, AttributeCacheDisabled);
    Variable* number = Global("ClassifyNumber");
    ASSERT_EQ(number->Assign(" 2.5"), Ok);
    EXPECT_EQ(number->Classify(), FloatNumber);
    // The caller supplies the number after a successful test. The text is still current, so no
    // out-of-date flag is set and the leading space of " 2.5" survives.
    number->CacheNumber(2.5);
    EXPECT_EQ(number->attributes, AttributeDoubleValid);
    EXPECT_EQ(TextOf(number), " 2.5");
}

TEST_F(VariablesTest, CopiesKeepTextThatANumberWouldNotGiveBack) {
    // A copy may take the number alone if printing it would give the same text. That holds for
    // "7", whose copy has its text pending, but "007", " 7" and "+7" would all come back as "7",
    // so their text is copied along with the number. In the last row the source itself has no
    // current text yet.
    const struct {
        const char* text;
        bool out_of_date;
        const char* copied;
        uint8_t attributes;
    } cases[] = {
        {"007", false, "007", AttributeIntegerValid},
        {" 7", false, " 7", AttributeIntegerValid},
        {"+7", false, "+7", AttributeIntegerValid},
        {"7", false, "7", AttributeIntegerValid | AttributeTextOutOfDate},
        {nullptr, true, "7", AttributeIntegerValid | AttributeTextOutOfDate},
    };
    int index = 0;
    for (const auto& row : cases) {
        std::string suffix = std::to_string(index++);
        Variable* source = Global(("CopySource" + suffix).c_str());
        Variable* target = Global(("CopyTarget" + suffix).c_str());
        if (row.out_of_date) {
            ASSERT_EQ(source->Assign(static_cast<int64_t>(7)), Ok);
        } else {
            ASSERT_EQ(source->Assign(row.text), Ok);
            // Adds the number beside the existing text, the state a variable is in after its text
            // has been used as a number.
            source->CacheNumber(static_cast<int64_t>(7));
        }
        ASSERT_EQ(target->Assign(*source), Ok);
        EXPECT_EQ(target->attributes, row.attributes) << suffix;
        EXPECT_EQ(target->value.integer, 7);
        EXPECT_EQ(TextOf(target), row.copied) << suffix;
    }
}

TEST_F(VariablesTest, AnAliasAssignsAndReadsItsTarget) {
    Variable* target = Global("AliasTarget");
    // The alias is built by hand and is in no list; its kind and its target are all that the
    // assignment and the read need.
    Variable alias{};
    alias.kind = KindAlias;
    alias.alias_target = target;
    ASSERT_EQ(alias.Assign("through"), Ok);
    EXPECT_EQ(TextOf(target), "through");
    EXPECT_EQ(TextOf(&alias), "through");
}

// These counters are at file level because the lambdas that raise them capture nothing.
int g_add_refs = 0;
int g_releases = 0;

TEST_F(VariablesTest, ObjectsAreCountedAndReleased) {
    ObjectServices saved = g_object_services;
    ObjectServices counting;
    counting.add_ref = [](IObject*) { ++g_add_refs; };
    counting.release = [](IObject*) { ++g_releases; };
    SetObjectServices(counting);
    g_add_refs = g_releases = 0;
    // The address of a counter serves as the object. The replaced services just count and do not
    // look behind the pointer, so it needs to be no more than a distinct address.
    auto* object = reinterpret_cast<IObject*>(&g_add_refs);
    Variable* holder = Global("ObjectHolder");
    Variable* copy = Global("ObjectCopy");
    ASSERT_EQ(holder->Assign("x"), Ok);
    // The holder takes over the reference it is given and adds none. That is why the count of
    // added references is 1 after the copy below, and why two releases in the end balance one
    // addition.
    ASSERT_EQ(holder->Assign(object), Ok);
    EXPECT_EQ(holder->attributes, AttributeObject | AttributeNotNumber | AttributeCacheDisabled);
    EXPECT_EQ(holder->length, 0u);
    ASSERT_EQ(copy->Assign(*holder), Ok);
    EXPECT_EQ(g_add_refs, 1);
    EXPECT_EQ(copy->value.object, object);
    // Replacing the object with text releases it once and clears all three flags, so the variable
    // can cache numbers again.
    ASSERT_EQ(holder->Assign("text"), Ok);
    EXPECT_EQ(g_releases, 1);
    EXPECT_EQ(holder->attributes, 0);
    copy->AssignEmpty();
    EXPECT_EQ(g_releases, 2);
    // By now neither variable holds the made-up pointer, so the real services will not be asked to
    // release it.
    SetObjectServices(saved);
}

TEST_F(VariablesTest, DirectWritesCloseAsTextOrBinary) {
    Variable* variable = Global("DirectWrite");
    // Starting from a number leaves cache flags behind, so the exact comparison after Close also
    // shows that they were cleared.
    ASSERT_EQ(variable->Assign(static_cast<int64_t>(5)), Ok);
    ASSERT_EQ(variable->Reserve(4), Ok);
    // Five bytes are written, the four reserved plus the terminator. The zero in the middle is
    // what a plain text could not hold.
    memcpy(variable->contents, "a\0bc", 5);
    ASSERT_EQ(variable->Close(ContentsAre::Binary), Ok);
    EXPECT_EQ(variable->attributes, AttributeBinaryClipboard);
    Variable* copy = Global("DirectWriteCopy");
    ASSERT_EQ(copy->Assign(*variable), Ok);
    EXPECT_EQ(copy->attributes, AttributeBinaryClipboard);
    // The text is built from the stored length, because reading up to the first zero would give
    // just "a" and hide a cut copy.
    EXPECT_EQ(std::string(copy->contents, copy->length), std::string("a\0bc", 4));
}

// --- Environment fallback and warnings ---

TEST_F(VariablesTest, EmptyVariablesFallBackToTheEnvironment) {
    setenv("QLS_TEST_ENVIRONMENT", "from environment", 1);
    // The variable is never assigned before the first read, which is what lets the environment
    // value through. Its name must match the environment entry.
    Variable* variable = Global("QLS_TEST_ENVIRONMENT");
    g_load_settings.warn_use_env = WarnStdOut;
    testing::internal::CaptureStdout();
    EXPECT_EQ(TextOf(variable), "from environment");
    // The whole output is compared, so the warning must appear exactly once even though TextOf
    // calls GetText twice.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(g_script.file_spec) +
                  " (0) : ==> Warning: Using value of environment variable.\n     Specifically: QLS_TEST_ENVIRONMENT\n");
    // With the fallback turned off the same variable reads as empty, although the environment
    // entry is still there.
    g_load_settings.no_env = true;
    EXPECT_EQ(TextOf(variable), "");
    g_load_settings.no_env = false;
    // The fallback is on again at this point, but a value of its own takes precedence over the
    // environment.
    ASSERT_EQ(variable->Assign("own"), Ok);
    EXPECT_EQ(TextOf(variable), "own");
    unsetenv("QLS_TEST_ENVIRONMENT");
}

TEST_F(VariablesTest, UnsetVariableWarnings) {
    // The global comes first so that the local made below shares its name, which adds the longer
    // remark to the warning about the local.
    Global("WarnShared");
    Func* function = NewFunction("WarnFunction", AssumeLocal);
    g_current_function = function;
    Variable* local = LookupOrCreateVariable(ScopeMode::Local, "WarnShared");
    Variable* static_local = CreateVariable("WarnStatic", 10, -1, ScopeLocal | ScopeStatic);
    g_current_function = nullptr;
    const struct {
        Variable* variable;
        const char* detail;
    } cases[] = {
        {Global("WarnGlobal"), "WarnGlobal  (a global variable)"},
        {local, "WarnShared  (a local variable with same name as a global)"},
        {static_local, "WarnStatic  (a static variable)"},
    };
    // Globals and locals have separate settings; the static variable falls under the local one.
    g_load_settings.warn_use_unset_global = WarnStdOut;
    g_load_settings.warn_use_unset_local = WarnStdOut;
    for (const auto& row : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(TextOf(row.variable), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(g_script.file_spec) + " (0) : ==> Warning: Using value of uninitialized variable.\n"
                                                    "     Specifically: " + row.detail + "\n");
    }
    // In MsgBox mode each variable is warned about once.
    g_load_settings.warn_use_unset_global = WarnMsgBox;
    Variable* once = Global("WarnOnce");
    testing::internal::CaptureStderr();
    // Both reads happen within one capture, so a second dialog would show up as another "DIALOG"
    // after the first.
    TextOf(once);
    TextOf(once);
    std::string shown = testing::internal::GetCapturedStderr();
    size_t first = shown.find("DIALOG");
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_EQ(shown.find("DIALOG", first + 1), std::string::npos) << shown;
    EXPECT_NE(shown.find("WarnOnce  (a global variable)"), std::string::npos) << shown;
}

TEST_F(VariablesTest, LocalsSharingAGlobalsNameAreReportedAtTheBodyBrace) {
    Global("SameNameX");
    Func* function = NewFunction("SameNameFunction", AssumeLocal);
    Line brace{}, body{};
    brace.line_number = 41;
    body.line_number = 42;
    // The report takes its line number from the line before the body's first one, the opening
    // brace, so 41 is expected and not 42.
    body.previous_line = &brace;
    function->body = &body;
    g_current_function = function;
    // SameNameX has its global first and SameNameY its local first. Both must be reported, because
    // the check compares the finished lists and not the order in which names were made.
    ASSERT_NE(LookupOrCreateVariable(ScopeMode::Local, "SameNameX"), nullptr);
    ASSERT_NE(CreateVariable("SameNameY", 9, -1, ScopeLocal), nullptr);
    Global("SameNameY");
    // An explicit declaration shows that the shared name is intended, so this local is left out of
    // the report.
    ASSERT_NE(CreateVariable("SameNameDeclared", 16, -1, ScopeLocal | ScopeDeclared), nullptr);
    Global("SameNameDeclared");
    g_current_function = nullptr;

    g_load_settings.warn_local_same_as_global = WarnStdOut;
    testing::internal::CaptureStdout();
    WarnLocalsSameAsGlobals();
    std::string out = testing::internal::GetCapturedStdout();
    // The exact text includes the line number of the brace, and each name is searched for on its
    // own, so the order of the warnings does not matter.
    std::string head = std::string(g_script.file_spec) + " (41) : ==> Warning: Local variable with same name as global.\n";
    EXPECT_NE(out.find(head + "     Specifically: SameNameX  (in function SameNameFunction)\n"), std::string::npos) << out;
    EXPECT_NE(out.find(head + "     Specifically: SameNameY  (in function SameNameFunction)\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("SameNameDeclared"), std::string::npos) << out;
    function->body = nullptr;  // the lines are about to go out of scope
}

// --- Dynamic names ---

TEST_F(VariablesTest, DynamicNamesAreBuiltFromReferences) {
    Variable* part = Global("DynamicPart");
    Global("DynamicReadOnly");
    // The order of the rows matters: reading "Dynamicfix" must come before the row that writes it,
    // since writing adds the variable to the global list for good. Reading an unknown name gives a
    // variable with that name but leaves the list alone. The created column therefore says whether
    // the name is listed afterwards, which is also true of DynamicReadOnly, made at the top.
    struct Row {
        const char* part_value;
        VariableUse use;
        const char* expected_name;  // null: an error
        const char* message;
        bool created;
    } rows[] = {
        {"fix", VariableUse::Read, "Dynamicfix", nullptr, false},
        {"fix", VariableUse::Write, "Dynamicfix", nullptr, true},
        {"ReadOnly", VariableUse::Read, "DynamicReadOnly", nullptr, true},
        {"x-y", VariableUse::Read, nullptr,
         "The following variable name contains an illegal character:\\n\"Dynamicx-y\"\\n\\nThe current thread will exit.",
         false},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         VariableUse::Read, nullptr,
         "This dynamically built variable name is too long.  If this variable was not intended to be dynamic, remove "
         "the % symbols from it.",
         false},
    };
    g_script.ready_to_execute = true;
    for (const auto& row : rows) {
        ASSERT_EQ(part->Assign(row.part_value), Ok);
        char text[] = "Dynamic%DynamicPart%";
        // No count is passed along, so the zeroed second entry is what ends the list of
        // references.
        ArgRef references[2] = {};
        // The marker points into the argument's text at the opening percent sign, after the 7
        // letters of "Dynamic". The length of 13 covers "DynamicPart" and both percent signs; what
        // lies outside is copied as it is, so the value "fix" gives "Dynamicfix".
        references[0].marker = text + 7;
        references[0].target = part;
        references[0].length = 13;
        LineArg argument{};
        argument.type = ArgOutputVar;
        argument.text = text;
        argument.length = static_cast<uint16_t>(strlen(text));
        argument.references = references;
        Line line{};
        line.arg_count = 1;
        line.args = &argument;
        line.line_number = 5;
        testing::internal::CaptureStderr();
        Variable* variable = ResolveVariableArgument(&line, 0, row.use);
        std::string shown = testing::internal::GetCapturedStderr();
        if (!row.expected_name) {
            EXPECT_EQ(variable, nullptr) << row.part_value;
            if (row.message) {
                EXPECT_NE(shown.find(row.message), std::string::npos) << shown;
            }
            continue;
        }
        ASSERT_NE(variable, nullptr) << row.part_value << shown;
        EXPECT_STREQ(variable->name, row.expected_name);
        // A plain lookup creates nothing, so it can tell whether the call above did.
        Variable* listed = LookupVariable(row.expected_name, strlen(row.expected_name), nullptr, ScopeMode::Global);
        EXPECT_EQ(listed == variable, row.created) << row.part_value;
        if (!row.created) {
            EXPECT_EQ(listed, nullptr);
        }
    }
}

TEST_F(VariablesTest, DynamicBlankAndBuiltInOutputAreErrors) {
    Variable* part = Global("DynamicWhole");
    g_script.ready_to_execute = true;
    // The reference is the whole argument, so the value alone is the name. An empty value leaves
    // no name at all, and A_Index names a built-in variable, which cannot be written to.
    const struct {
        const char* value;
        const char* message;
    } cases[] = {
        {"", "This dynamic variable is blank. If this variable was not intended to be dynamic, remove the % symbols "
             "from it."},
        {"A_Index", "Not allowed as an output variable."},
    };
    for (const auto& row : cases) {
        ASSERT_EQ(part->Assign(row.value), Ok);
        char text[] = "%DynamicWhole%";
        ArgRef references[2] = {};
        references[0].marker = text;
        references[0].target = part;
        // The 12 letters of the name and two percent signs, the same as the argument's length, so
        // nothing is left around the reference.
        references[0].length = 14;
        LineArg argument{};
        argument.text = text;
        argument.length = 14;
        argument.references = references;
        Line line{};
        line.arg_count = 1;
        line.args = &argument;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ResolveVariableArgument(&line, 0, VariableUse::Write), nullptr);
        std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(row.message), std::string::npos) << shown;
    }
}

// --- Variables made by the program ---

TEST_F(VariablesTest, ScriptParametersBecomeNumberedVariables) {
    std::vector<std::string> saved = g_script_parameters;
    // Two parameters give three variables: "0" holds the count and the rest are numbered from 1.
    // The original parameters are put back at the end because the list is shared by the whole
    // program.
    g_script_parameters = {"first", "second one"};
    ASSERT_TRUE(CreateScriptParameterVariables());
    Variable* count = Global("0");
    // The count is assigned as a number. Masking the attribute keeps the check independent of
    // whether its text has been produced yet.
    EXPECT_EQ(count->attributes & AttributeIntegerValid, AttributeIntegerValid);
    EXPECT_EQ(TextOf(count), "2");
    EXPECT_EQ(TextOf(Global("1")), "first");
    EXPECT_EQ(TextOf(Global("2")), "second one");
    g_script_parameters = saved;
}

TEST_F(VariablesTest, ErrorLevelAndClipboardAreMadeReady) {
    ASSERT_TRUE(CreateErrorLevelVariable());
    // The global pointer and a lookup by name must lead to the same variable, so that results
    // stored through the pointer are seen by scripts.
    EXPECT_EQ(g_error_level, Global("ErrorLevel"));
    EXPECT_EQ(TextOf(g_error_level), "0");
    ASSERT_TRUE(PrepareClipboardVariable());
    // With its cache disabled, the clipboard variable cannot answer from a number remembered for
    // an earlier text.
    EXPECT_EQ(Global("Clipboard")->attributes & AttributeCacheDisabled, AttributeCacheDisabled);
}

}  // namespace
