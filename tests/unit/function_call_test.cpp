// Calling functions from expressions: binding user-function parameters (defaults, ByRef,
// variadic parameters and calls), recursion with the locals set aside and restored, statics,
// Return values, dynamic calls, and the interface of built-in routines.
#include "expression_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "exec/eval_value.h"
#include "exec/messages.h"

namespace {

// --- A stand-in for the object model's arrays ---
// Only what the calling protocol asks of the object layer: counted arrays of texts. The
// routines below play Array() and a join of an array's items.

struct TestArray {
    int references = 1;
    std::vector<std::string> items;
};

int g_live_arrays = 0;

TestArray* AsArray(IObject* object) { return reinterpret_cast<TestArray*>(object); }
IObject* AsObject(TestArray* array) { return reinterpret_cast<IObject*>(array); }

IObject* NewArray() {
    ++g_live_arrays;
    return AsObject(new TestArray);
}

void AddRef(IObject* object) { ++AsArray(object)->references; }
void Release(IObject* object) {
    if (--AsArray(object)->references == 0) {
        delete AsArray(object);
        --g_live_arrays;
    }
}
bool IsPlainObject(IObject*) { return true; }

bool AppendArrayParams(IObject* object, int current_count, int minimum, std::vector<EvalToken>& items) {
    TestArray& array = *AsArray(object);
    if (current_count + static_cast<int>(array.items.size()) < minimum)
        return false;
    for (const std::string& item : array.items)
        items.push_back(OperandToken(item.c_str()));
    return true;
}

bool GetArrayItem(IObject* object, int64_t index, EvalToken& item) {
    TestArray& array = *AsArray(object);
    if (index < 1 || index > static_cast<int64_t>(array.items.size()))
        return false;
    item = OperandToken(array.items[static_cast<size_t>(index - 1)].c_str());
    return true;
}

IObject* MakeVariadicArray(EvalToken* const leading[], int leading_count, IObject* rest, int rest_offset) {
    IObject* object = NewArray();
    char buffer[NumberBufferSize];
    for (int i = 0; i < leading_count; ++i)
        AsArray(object)->items.push_back(TokenToText(*leading[i], buffer));
    if (rest) {
        const std::vector<std::string>& items = AsArray(rest)->items;
        for (size_t i = static_cast<size_t>(rest_offset); i < items.size(); ++i)
            AsArray(object)->items.push_back(items[i]);
    }
    return object;
}

void ArrayRoutine(EvalToken& result, EvalToken* parameters[], int count) {
    IObject* object = NewArray();
    char buffer[NumberBufferSize];
    for (int i = 0; i < count; ++i)
        AsArray(object)->items.push_back(TokenToText(*parameters[i], buffer));
    result.kind = TkObject;
    result.object = object;
}

// Joins the items of its array parameter with commas (stands in for any routine that reads one).
void JoinRoutine(EvalToken& result, EvalToken* parameters[], int) {
    IObject* object = TokenObject(*parameters[0]);
    std::string joined;
    if (object)
        for (const std::string& item : AsArray(object)->items)
            joined += (joined.empty() ? "" : ",") + item;
    char* block = static_cast<char*>(malloc(joined.size() + 1));
    memcpy(block, joined.c_str(), joined.size() + 1);
    result.kind = TkString;
    result.text = block;
    result.heap_block = block;
    result.heap_text_length = joined.size();
}

// What a routine saw when it was called.
TokenKind g_arrival_kind;
std::string g_arrival_name;
int g_arrival_count;

// Sums its parameters, answering in its scratch buffer as text.
void SumRoutine(EvalToken& result, EvalToken* parameters[], int count) {
    g_arrival_kind = result.kind;
    g_arrival_name = result.function_name;
    g_arrival_count = count;
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += TokenToInteger(*parameters[i]);
    snprintf(result.scratch_buffer, ResultScratchSize, "%lld", static_cast<long long>(sum));
    result.kind = TkString;
    result.text = result.scratch_buffer;
}

void ThrowingRoutine(EvalToken& result, EvalToken**, int) {
    g_expression_thread_state->exception_pending = true;
    result.kind = TkInteger;
    result.int_value = 1;
}

class FunctionCallTest : public ExpressionFixture {
protected:
    void SetUp() override {
        ExpressionFixture::SetUp();
        ObjectServices services;
        services.add_ref = AddRef;
        services.release = Release;
        services.is_plain_object = IsPlainObject;
        services.append_array_params = AppendArrayParams;
        services.get_array_item = GetArrayItem;
        services.make_variadic_array = MakeVariadicArray;
        SetObjectServices(services);
        Install("Array", ArrayRoutine);
        Install("ObjMinIndex", JoinRoutine);
        Install("Mod", SumRoutine);
        Install("ATan", ThrowingRoutine);
        g_live_arrays = 0;
    }
    void TearDown() override {
        EXPECT_EQ(g_live_arrays, 0) << "an array reference was not released";
        for (auto& [function, routine] : installed_)
            function->routine = routine;
        installed_.clear();
        SetObjectServices(ObjectServices{});
        ExpressionFixture::TearDown();
    }
    // Gives the built-in function `name` a routine for this test.
    void Install(const char* name, BuiltInRoutine routine) {
        Func* function = LookupFunction(name);
        ASSERT_TRUE(function);
        installed_.push_back({function, function->routine});
        function->routine = routine;
    }

    std::vector<std::pair<Func*, BuiltInRoutine>> installed_;
};

TEST_F(FunctionCallTest, ParametersTakeDefaultsWhenOmittedOrBlank) {
    ASSERT_TRUE(Load("CallDefaults(a, b = 10, c = \"x\", d = 0.5) {\n"
                     "    return a \"|\" b \"|\" c \"|\" d\n"
                     "}"));
    EXPECT_EQ(Evaluate("CallDefaults(1)"), "1|10|x|0.500000");
    EXPECT_EQ(Evaluate("CallDefaults(1,, \"y\")"), "1|10|y|0.500000");
    EXPECT_EQ(Evaluate("CallDefaults(1, 2, 3, 4)"), "1|2|3|4");
}

TEST_F(FunctionCallTest, ByRefParametersAliasTheCallersVariable) {
    ASSERT_TRUE(Load("CallDouble(ByRef value) {\n"
                     "    value := value * 2\n"
                     "}\n"
                     "CallOuter(ByRef outer) {\n"
                     "    CallDouble(outer)\n"
                     "    return outer\n"
                     "}"));
    ASSERT_EQ(Run("ref_n := 4, CallDouble(ref_n)"), Ok);
    EXPECT_EQ(TextOf("ref_n"), "8");
    // Through a second ByRef parameter the alias chain reaches the same variable.
    EXPECT_EQ(Evaluate("CallOuter(ref_n)"), "16");
    EXPECT_EQ(TextOf("ref_n"), "16");
    // Given a value, a ByRef parameter is an ordinary local.
    EXPECT_EQ(Evaluate("CallOuter(5)"), "10");
}

TEST_F(FunctionCallTest, RecursionSetsTheRunningLocalsAside) {
    ASSERT_TRUE(Load("CallFactorial(n) {\n"
                     "    return n <= 1 ? 1 : n * CallFactorial(n - 1)\n"
                     "}\n"
                     "CallDepth(n) {\n"
                     "    kept := n, text := \"level\" n, inner := n > 0 ? CallDepth(n - 1) : \"end\"\n"
                     "    return kept \",\" text \",\" inner\n"
                     "}"));
    EXPECT_EQ(Evaluate("CallFactorial(10)"), "3628800");
    EXPECT_EQ(Evaluate("CallDepth(2)"), "2,level2,1,level1,0,level0,end");
}

TEST_F(FunctionCallTest, LocalsAreClearedBetweenCallsAndStaticsKept) {
    ASSERT_TRUE(Load("CallCounter() {\n"
                     "    static count\n"
                     "    local_text .= \"x\"\n"
                     "    count := count = \"\" ? 1 : count + 1\n"
                     "    return count \"/\" local_text\n"
                     "}"));
    EXPECT_EQ(Evaluate("CallCounter()"), "1/x");
    EXPECT_EQ(Evaluate("CallCounter()"), "2/x");
}

TEST_F(FunctionCallTest, ReturnValuesKeepTheirType) {
    ASSERT_TRUE(Load("CallLocalText() {\n"
                     "    text := \"abc\"\n"
                     "    return text\n"
                     "}\n"
                     "CallQuotient() {\n"
                     "    return 6/3\n"
                     "}\n"
                     "CallLocalNumber() {\n"
                     "    n := 3 + 4\n"
                     "    return n\n"
                     "}\n"
                     "CallDigits() {\n"
                     "    return \"1\" \"2\"\n"
                     "}\n"
                     "CallNothing() {\n"
                     "}"));
    EXPECT_EQ(Evaluate("CallLocalText() CallLocalText()"), "abcabc");
    // Numbers come back as numbers: their text is written later, in the format then in force.
    ASSERT_EQ(Run("ret_q := CallQuotient(), ret_n := CallLocalNumber()"), Ok);
    snprintf(g_number_format->float_format, sizeof g_number_format->float_format, "%%0.1f");
    g_number_format->integer_format = 'H';
    EXPECT_EQ(TextOf("ret_q"), "2.0");
    EXPECT_EQ(TextOf("ret_n"), "0x7");
    *g_number_format = NumberFormat{};
    // A returned text that looks like a number acts as one, even when it was a joined literal.
    EXPECT_EQ(Evaluate("CallDigits() + 1"), "13");
    EXPECT_EQ(Evaluate("CallNothing() \"|\""), "|");
}

TEST_F(FunctionCallTest, DynamicCallsFindTheFunctionByName) {
    ASSERT_TRUE(Load("CallTwice(x) {\n"
                     "    return x * 2\n"
                     "}"));
    ASSERT_EQ(Run("dyn_call := \"CallTwice\", dyn_none := \"CallNoSuchThing\""), Ok);
    EXPECT_EQ(Evaluate("%dyn_call%(21)"), "42");
    // A missing function, or one that needs more parameters, ends the expression quietly.
    EXPECT_EQ(Evaluate("\"a\" . %dyn_none%(1)"), "");
    EXPECT_EQ(Evaluate("\"a\" . %dyn_call%()"), "");
}

TEST_F(FunctionCallTest, VariadicFunctionsCollectTheRest) {
    ASSERT_TRUE(Load("CallJoin(first, rest*) {\n"
                     "    return first \":\" ObjMinIndex(rest)\n"
                     "}\n"
                     "CallPair(a, b = \"d\") {\n"
                     "    return a \"|\" b\n"
                     "}"));
    EXPECT_EQ(Evaluate("CallJoin(1, 2, 3)"), "1:2,3");
    EXPECT_EQ(Evaluate("CallJoin(1)"), "1:");
    // A variadic call spreads the array: its first items fill the parameters not supplied,
    // the others follow the supplied extras.
    EXPECT_EQ(Evaluate("CallJoin(Array(1, 2, 3)*)"), "1:2,3");
    EXPECT_EQ(Evaluate("CallJoin(0, 9, Array(1, 2)*)"), "0:9,1,2");
    EXPECT_EQ(Evaluate("CallPair(Array(5)*)"), "5|d");
    EXPECT_EQ(Evaluate("CallPair(Array(5, 6)*)"), "5|6");
    // A parameter without a default that nothing supplies ends the expression quietly.
    EXPECT_EQ(Evaluate("\"x\" . CallPair(Array()*)"), "");
    // Something that is not an array is dropped.
    EXPECT_EQ(Evaluate("CallPair(1, 2*)"), "1|d");
}

TEST_F(FunctionCallTest, BuiltInRoutinesReceiveTheirCallAsSpecified) {
    EXPECT_EQ(Evaluate("mod(2, 40)"), "42");
    EXPECT_EQ(g_arrival_kind, TkInteger);
    EXPECT_EQ(g_arrival_name, "Mod") << "the spelling of the first reference";
    EXPECT_EQ(g_arrival_count, 2);
    // Its text answer acts as a number; a heap block it hands over is adopted.
    EXPECT_EQ(Evaluate("Mod(1, 2) * 2"), "6");
    EXPECT_EQ(Evaluate("ObjMinIndex(Array(\"a\", \"b\")) . \"!\""), "a,b!");
    // Spreading an array over a built-in, with the minimum checked on the whole.
    EXPECT_EQ(Evaluate("Mod(Array(4, 5)*)"), "9");
    EXPECT_EQ(Evaluate("Mod(7, Array(1)*)"), "8");
    EXPECT_EQ(Evaluate("\"x\" . Mod(Array(1)*)"), "");
}

TEST_F(FunctionCallTest, ARaisedExceptionStopsTheExpression) {
    ASSERT_EQ(Run("thrown_flag := 0"), Ok);
    Line* line = Load("thrown_flag := ATan(1) + (thrown_flag := 5)");
    ASSERT_TRUE(line);
    EXPECT_EQ(RunLines(line, ExecMode::OnlyOneLine), Fail);
    g_expression_thread_state->exception_pending = false;
    EXPECT_EQ(TextOf("thrown_flag"), "0");
}

TEST_F(FunctionCallTest, AFunctionWithoutItsRoutineIsRefused) {
    Func* function = LookupFunction("Ln");
    ASSERT_TRUE(function);
    BuiltInRoutine saved = function->routine;
    function->routine = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Evaluate("Ln(1)"), "<failed>");
    std::string dialog = testing::internal::GetCapturedStderr();
    function->routine = saved;
    EXPECT_NE(dialog.find(std::string("Error:  ") + MessageText(Message::FunctionNotAvailable)), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("Specifically: Ln"), std::string::npos) << dialog;
}

}  // namespace
