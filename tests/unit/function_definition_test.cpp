// Function and class definitions: Func records with their parameters and defaults, the
// function-body braces and body start, default scopes and declarations, methods, classes with
// their static and instance initialisers, and every load error of definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/class_definition.h"
#include "parser_test_support.h"

namespace {

using parser_test::Joined;
using parser_test::ParserTest;

using FunctionDefinition = ParserTest;

// One header covers each way a parameter can be written. The six plain ones make parameter_count
// 6, the starred one only sets is_variadic, and the minimum is 2 because a and b come before the
// first default.
TEST_F(FunctionDefinition, AHeaderBecomesAFuncWithItsParameters) {
    ASSERT_TRUE(Load("f(a, ByRef b, c = 5, d = -2.5, e = \"x\"\"y`t\", f = TRUE, g*)\n{\nreturn\n}")) << reported_;
    Func* function = LookupFunction("f");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->is_built_in, 0);
    EXPECT_EQ(function->parameter_count, 6);
    EXPECT_EQ(function->minimum_parameters, 2);
    EXPECT_EQ(function->is_variadic, 1);
    struct Expected {
        const char* name;
        bool by_ref;
        ParameterDefault kind;
    } expected[] = {{"a", false, DefaultNone},  {"b", true, DefaultNone},   {"c", false, DefaultInteger},
                    {"d", false, DefaultFloat}, {"e", false, DefaultString}, {"f", false, DefaultInteger},
                    {"g", false, DefaultNone}};
    // The loop runs one past parameter_count, because the variadic g is stored in the slot after
    // the six counted parameters.
    for (int i = 0; i < 7; ++i) {
        const FuncParameter& parameter = function->parameters[i];
        EXPECT_STREQ(parameter.variable->name, expected[i].name) << i;
        // This compares the whole flag set, so an extra scope bit fails as well as a missing one.
        EXPECT_EQ(parameter.variable->scope, ScopeLocal | ScopeParameter | ScopeDeclared) << i;
        EXPECT_EQ(parameter.is_by_ref != 0, expected[i].by_ref) << i;
        EXPECT_EQ(parameter.default_kind, expected[i].kind) << i;
    }
    EXPECT_EQ(function->parameters[2].default_value.integer, 5);
    EXPECT_EQ(function->parameters[3].default_value.number, -2.5);
    // The script holds "x""y`t" once the C++ escapes are gone. The doubled quote becomes one quote
    // and `t becomes a tab.
    EXPECT_STREQ(function->parameters[4].default_value.text, "x\"y\t");
    // TRUE is resolved while loading and kept as the integer 1, which is why its kind above is
    // DefaultInteger.
    EXPECT_EQ(function->parameters[5].default_value.integer, 1);

    // The body's braces are marked, and its first line is the body start.
    EXPECT_EQ(Joined(Lines()), Joined({"{*", "Return", "}*"}));
    // The first line is the marked opening brace, so the body has to be the Return after it.
    EXPECT_EQ(function->body, g_script.first_line->next_line);
    EXPECT_EQ(function->default_scope, AssumeLocal);
    // The closing brace must end the function, or later lines would still be read as part of f.
    EXPECT_EQ(g_current_function, nullptr);
}

// Defining StrLen rewrites the existing Func record in place, so its address stays the same while
// its flag and parameter counts change.
TEST_F(FunctionDefinition, AScriptFunctionTakesOverTheBuiltInOfItsName) {
    Func* built_in = LookupFunction("StrLen");
    ASSERT_NE(built_in, nullptr);
    // Without this check the test could pass on a record that was never a built-in.
    ASSERT_EQ(built_in->is_built_in, 1);
    ASSERT_TRUE(Load("StrLen(s) {\nreturn 1\n}")) << reported_;
    EXPECT_EQ(LookupFunction("StrLen"), built_in);  // calls bound earlier reach the script's
    EXPECT_EQ(built_in->is_built_in, 0);
    EXPECT_EQ(built_in->parameter_count, 1);
    EXPECT_EQ(built_in->minimum_parameters, 1);
}

// A script, the default scope f should end up with, and the lines left in the list. In those lines
// :L marks a local variable, :S a static one and no suffix a global; {* and }* are function
// braces, plain ones a block or class.
struct ScopeCase {
    const char* script;
    DefaultScope scope;
    std::vector<std::string> lines;
};

TEST_F(FunctionDefinition, DeclarationsDecideScopesAndBecomeLines) {
    // The first declaration settles the default. A bare keyword names it outright, while a list
    // implies the opposite: "local t" first gives AssumeGlobal, so x is global, and "global g"
    // first leaves AssumeLocal, so x is local. A declared name without an initialiser leaves no
    // line; each initialiser becomes its own AssignExpr, and the comma inside f(1, 2) does not
    // split the list.
    const ScopeCase cases[] = {
        {"f(p) {\nx := p\n}", AssumeLocal, {"{*", "AssignExpr(>x:L; p{p:L})", "}*"}},
        {"f(p) {\nglobal\nlocal t\nx := p + t\n}", AssumeGlobal, {"{*", "AssignExpr(>x; =p + t{p:L,t:L})", "}*"}},
        {"f() {\nlocal t\nx := t\n}", AssumeGlobal, {"{*", "AssignExpr(>x; t{t:L})", "}*"}},
        {"f() {\nglobal g\ng := x\n}", AssumeLocal, {"{*", "AssignExpr(>g; x{x:L})", "}*"}},
        {"f() {\nstatic\nx := 1\n}", AssumeStatic, {"{*", "AssignExpr(>x:S; =1)", "}*"}},
        {"f() {\nstatic\nlocal t\nt := 1\n}", AssumeStatic, {"{*", "AssignExpr(>t:L; =1)", "}*"}},
        {"f() {\nglobal a := 1, b := f(1, 2)\n}", AssumeLocal,
         {"{*", "AssignExpr(>a; =1)", "AssignExpr(>b; =f(1, 2){f()})", "}*"}},
        // Generated lines that form the single-line body of an IF are wrapped in braces.
        {"f() {\nif x\nglobal a := 1, b := 2\n}", AssumeLocal,
         {"{*", "IfExpr(x{x:L})", "{", "AssignExpr(>a; =1)", "AssignExpr(>b; =2)", "}", "}*"}},
        // Global_x is no declaration but an ordinary variable.
        {"f() {\nGlobal_x := 1\n}", AssumeLocal, {"{*", "AssignExpr(>global_x:L; =1)", "}*"}},
    };
    // Each script defines f again, so the program is reset first; otherwise the second case would
    // stop as a duplicate definition.
    for (const ScopeCase& c : cases) {
        ResetProgram();
        ASSERT_TRUE(Load(c.script)) << c.script << "\n" << reported_;
        EXPECT_EQ(Joined(Lines()), Joined(c.lines)) << c.script;
        Func* function = LookupFunction("f");
        ASSERT_NE(function, nullptr) << c.script;
        EXPECT_EQ(function->default_scope, c.scope) << c.script;
    }
}

TEST_F(FunctionDefinition, StaticInitialisersRunBeforeEverythingAndAreNoBodyStart) {
    // The static line comes first in the body and after x := 1 in the script, so its initialisers
    // have to leave the normal line list altogether.
    ASSERT_TRUE(Load("x := 1\nf() {\nstatic n := 5, m := \"a`tb\"\nn++\n}")) << reported_;
    EXPECT_EQ(Joined(StaticLines()), Joined({"AssignExpr(>n:S; =5)", "AssignExpr(>m:S; =\"a\tb\")"}));
    EXPECT_EQ(Joined(Lines()), Joined({"AssignExpr(>x; =1)", "{*", "Add(>n:S; 1#1)", "}*"}));
    // The last line is the closing brace and the one before it is the Add made from n++, so body
    // skips the static declaration.
    EXPECT_EQ(LookupFunction("f")->body, g_script.last_line->previous_line);
}

// A method is registered under its dotted name with "this" as parameter 0. For m(x, y = 1) that
// gives three parameters, of which "this" and x are required.
TEST_F(FunctionDefinition, MethodsGetAHiddenThis) {
    ASSERT_TRUE(Load("class C {\nm(x, y = 1) {\nreturn this\n}\n}")) << reported_;
    Func* method = LookupFunction("C.m");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->parameter_count, 3);
    EXPECT_EQ(method->minimum_parameters, 2);
    EXPECT_STREQ(method->parameters[0].variable->name, "this");
    EXPECT_EQ(Joined(Lines()), Joined({"{", "{*", "Return(this{this:L})", "}*", "}"}));
    // Both closing braces must unwind the class state, or a following definition would be taken as
    // a member of C.
    EXPECT_EQ(CurrentClass(), nullptr);
    EXPECT_EQ(g_script.class_depth, 0);
}

TEST_F(FunctionDefinition, ClassVariablesBecomeInitialisers) {
    ASSERT_TRUE(Load("class A {\nstatic count := 0, name := \"a, b\"\nx := 1\n}\n"
                     "class B extends A {\ny := [1, 2], z\nclass Inner {\nstatic v := 1\n}\n}"))
        << reported_;
    // Unlike statics in a function, a class's static line stays one expression, with each name
    // prefixed by the full class path, as in B.Inner.v. The comma inside "a, b" does not start a
    // new variable.
    EXPECT_EQ(Joined(StaticLines()),
              Joined({"Expr(=A.count := 0, A.name := \"a, b\"{a,a})", "Expr(=B.Inner.v := 1{b})"}));
    // Each class gets one __Init; a subclass's calls its base's first.
    EXPECT_EQ(Joined(Lines()), Joined({"{", "{*", "Expr(=this.x := 1{this:L})", "}*", "}", "{", "{*",
                                       "Expr(=base.__Init(){base})", "Expr(=this.y := [1, 2]{this:L})", "}*", "{",
                                       "}", "}"}));
    Func* init = LookupFunction("B.__Init");
    ASSERT_NE(init, nullptr);
    // Other names in an initialiser resolve to globals, so base shows no :L, while "this" is local
    // as the hidden and only required parameter.
    EXPECT_EQ(init->default_scope, AssumeGlobal);
    EXPECT_EQ(init->minimum_parameters, 1);
    // The base call is the body's first line, so A's x is set before B's own y. The bare z adds no
    // line.
    EXPECT_EQ(parser_test::RenderLine(init->body), "Expr(=base.__Init(){base})");
}

// Two separate declaration lines feed one __Init: the first becomes its body and the second is
// added after it, in source order.
TEST_F(FunctionDefinition, AnInstanceInitialiserIsTheBodyOfAnOtherwiseEmptyInit) {
    ASSERT_TRUE(Load("class A {\nx := 1\nw := 2\n}")) << reported_;
    Func* init = LookupFunction("A.__Init");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(parser_test::RenderLine(init->body), "Expr(=this.x := 1{this:L})");
    EXPECT_EQ(parser_test::RenderLine(init->body->next_line), "Expr(=this.w := 2{this:L})");
}

// The script is a std::string because some cases are built at run time. The error is the reported
// line number followed by the message.
struct ErrorCase {
    std::string script;
    const char* error;
};

TEST_F(FunctionDefinition, LoadErrors) {
    std::string many_parameters = "f(";
    for (int i = 1; i <= 256; ++i)
        many_parameters += (i > 1 ? ", p" : "p") + std::to_string(i);
    many_parameters += ") {\n}";
    std::string many_declarations = "f() {\nglobal ";
    for (int i = 1; i <= 2001; ++i)
        many_declarations += (i > 1 ? ", v" : "v") + std::to_string(i);
    many_declarations += "\n}";
    std::string long_class = std::string(200, 'L');
    std::string long_initialiser = "class " + long_class + " {\nstatic ";
    // The written line is under 800 characters, but each of the 80 names gains the 200-letter
    // class prefix, which takes the generated expression past 16,000.
    for (int i = 0; i < 80; ++i)
        long_initialiser += (i ? ", v" : "v") + std::to_string(i) + " := 1";
    long_initialiser += "\n}";
    std::string deep;
    // Five nested headers are accepted and the sixth is refused. The single closing brace is
    // enough because loading stops there.
    for (int i = 1; i <= 6; ++i)
        deep += "class C" + std::to_string(i) + " {\n";
    deep += "}";  // the sixth header is read when the line after it comes

    const ErrorCase cases[] = {
        {"f() {\n}\nf() {\n}", "3: Duplicate function definition."},
        {std::string(254, 'a') + "() {\n}", "1: Function name too long."},
        {"f%x%() {\n}", "1: The following function name contains an illegal character:"},
        {"f(a, a) {\n}", "1: Duplicate parameter."},
        {"f(a = 1, b) {\n}", "1: Parameter default required."},
        {"f(a = x) {\n}", "1: Unsupported parameter default."},
        {"f(a, ) {\n}", "1: Blank parameter"},
        {"f(a b) {\n}", "1: Missing comma"},
        {"f(a*, b) {\n}", "1: Missing \")\""},
        {"f(a = \"x) {\n}", "1: Missing close-quote"},
        {"f(A_Index) {\n}", "1: Illegal parameter name."},
        {"f(ErrorLevel) {\n}", "1: Illegal parameter name."},
        {many_parameters, "1: Too many params."},
        {"f() {\nx := 1\nglobal\n}", "3: This line does not contain a recognized action."},
        {"f() {\nlocal\n}", "2: This line does not contain a recognized action."},
        {"f() {\nglobal x y\n}", "2: This line does not contain a recognized action."},
        {"f() {\nglobal\nglobal x\n}", "3: Global variables must not be declared in this function."},
        {"f() {\nx := 1\nlocal y\n}", "3: Local variables must not be declared in this function."},
        {"f() {\nglobal x, x\n}", "2: Duplicate declaration."},
        {"f() {\nstatic s\nstatic s\n}", "3: Duplicate declaration."},
        {"f() {\nstatic A_Index\n}", "2: Built-in variables must not be declared."},
        {"f() {\nstatic ErrorLevel\n}", "2: Built-in variables must not be declared."},
        {"f(p) {\nstatic p\n}", "2: Parameters must not be declared."},
        {many_declarations, "2: Too many declarations."},
        {"class C {\nm%x%() {\n}\n}", "2: Invalid method name."},
        {"class C {\nm() {\n}\nm() {\n}\n}", "4: Duplicate declaration."},
        {"class C {\nx := 1\nx() {\n}\n}", "3: Duplicate declaration."},
        {"class C {\nx := 1, x := 2\n}", "2: Duplicate declaration."},
        {"class C {\nstatic x-y := 1\n}", "2: Invalid class variable declaration."},
        {"class C {\nstatic ,x\n}", "2: Invalid class variable declaration."},
        {"class C extends D {\n}", "1: Unknown class."},
        {"class A {\nclass B {\n}\n}\nclass C extends A.X {\n}", "5: Unknown class."},
        {"class C foo {\n}", "1: Syntax error in class definition."},
        {"class C.D {\n}", "1: Invalid class name."},
        {"class C {\n}\nclass c {\n}", "3: Duplicate class definition."},
        {"class A {\nclass B {\n}\nclass B {\n}\n}", "4: Duplicate class definition."},
        {deep, "6: This class definition is nested too deep."},
        {"class " + long_class + " {\nclass " + std::string(60, 'I') + " {\n}\n}", "2: Full class name is too long."},
        {long_initialiser, "2: Declaration too long."},
    };
    for (const ErrorCase& c : cases) {
        ResetProgram();
        // The whole output must match, so a second message would fail the case. The label is cut
        // to 60 characters because some scripts run to thousands.
        EXPECT_EQ(LoadError(c.script), c.error) << c.script.substr(0, 60);
    }
}

TEST_F(FunctionDefinition, ClassObjectsAreCreatedThroughTheInstalledRoutines) {
    // The object model is not part of the loader; a stand-in records what it is asked to do.
    static std::vector<std::string> calls;
    // An arbitrary non-null handle for the loader to pass back. The routines below ignore their
    // object argument, so it is never dereferenced.
    static Object* const Marker = reinterpret_cast<Object*>(0x2000);
    // The list is static so that lambdas without captures can reach it, which also means it keeps
    // its entries if the test runs again in the same process.
    calls.clear();
    ClassObjectRoutines routines;
    routines.create = [](const ClassDefinition& definition) {
        calls.push_back(std::string("create ") + definition.path + (definition.base ? " base" : ""));
        return Marker;
    };
    routines.add_method = [](Object*, const char* name, Func*) {
        calls.push_back(std::string("method ") + name);
        return Ok;
    };
    routines.add_variable = [](Object*, const char* name) {
        calls.push_back(std::string("variable ") + name);
        return Ok;
    };
    routines.release = [](Object*) { calls.push_back("release"); };
    SetClassObjectRoutines(routines);
    bool loaded = Load("class A {\nx := 1\nm() {\n}\n}\nclass B extends A {\n}");
    // The routines are removed before the assertion, since a failed ASSERT_TRUE returns at once
    // and would leave them installed for later tests.
    SetClassObjectRoutines(ClassObjectRoutines{});
    ASSERT_TRUE(loaded) << reported_;
    // Calls follow the source: x is added before the __Init generated for it, then m. A is
    // released before B is created, and B, having no members, gets only its create and release.
    EXPECT_EQ(calls, (std::vector<std::string>{"create A", "variable x", "method __Init", "method m", "release",
                                               "create B base", "release"}));
}

}  // namespace
