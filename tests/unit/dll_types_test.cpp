// The type names of DllCall, NumGet and NumPut.
#include <gtest/gtest.h>

#include "lib/dll_types.h"

namespace {

// Checks three parsers of type names: one for call arguments, one for a return type with an
// optional calling convention, and one for memory access. Each test walks a table of texts, parses
// a row and compares the resulting fields with the expected ones, so a new spelling needs just a
// new row. The text is printed with a failed check, and the loop goes on to the remaining rows.
// The tests share no state and can run in any order.
TEST(DllTypes, ArgumentTypeNames) {
    struct Case {
        const char* text;
        DllBaseType base;
        Signedness signedness;
        Passing passing;
    } cases[] = {
        {"Str", DllBaseType::Str, Signedness::Signed, Passing::ByValue},
        {"astr", DllBaseType::Str, Signedness::Signed, Passing::ByValue},
        {"WStr", DllBaseType::WStr, Signedness::Signed, Passing::ByValue},
        {"UInt", DllBaseType::Int, Signedness::Unsigned, Passing::ByValue},
        {"Int *", DllBaseType::Int, Signedness::Signed, Passing::ByAddress},
        {"UIntP", DllBaseType::Int, Signedness::Unsigned, Passing::ByAddress},
        {"Int64*", DllBaseType::Int64, Signedness::Signed, Passing::ByAddress},
        {" UShort ", DllBaseType::Short, Signedness::Unsigned, Passing::ByValue},
        {"UChar", DllBaseType::Char, Signedness::Unsigned, Passing::ByValue},
        {"Ptr", DllBaseType::Ptr, Signedness::Signed, Passing::ByValue},
        {"UPtr*", DllBaseType::Ptr, Signedness::Unsigned, Passing::ByAddress},
        {"DoubleP", DllBaseType::Double, Signedness::Signed, Passing::ByAddress},
        {"Float", DllBaseType::Float, Signedness::Signed, Passing::ByValue},
    };
    for (const Case& c : cases) {
        DllType type = ParseDllType(c.text);
        EXPECT_EQ(type.base, c.base) << c.text;
        EXPECT_EQ(type.signedness, c.signedness) << c.text;
        EXPECT_EQ(type.passing, c.passing) << c.text;
    }
    // The unsigned prefix is refused before Str and Double, the by-address suffix is refused after
    // Str, and a second marker as in "Int**" is one too many. "P" and "UP" leave no base type once
    // the marker letters are taken away. A long text is refused even though it ends in a valid
    // name.
    for (const char* invalid : {"", "Integer", "P", "UP", "UStr", "UDouble", "StrP", "Int**",
                                "IntIntIntIntIntIntIntIntIntInt64"})
        EXPECT_FALSE(ParseDllType(invalid).IsValid()) << invalid;
}

TEST(DllTypes, ReturnTypesAndConvention) {
    struct Case {
        const char* text;
        bool valid;
        DllBaseType base;
        CallConvention convention;
    } cases[] = {
        {"", true, DllBaseType::Int, CallConvention::Standard},
        {"CDecl", true, DllBaseType::Int, CallConvention::CDecl},
        {"cdecl  Double", true, DllBaseType::Double, CallConvention::CDecl},
        {"CDeclInt64", true, DllBaseType::Int64, CallConvention::CDecl},
        {"UInt", true, DllBaseType::Int, CallConvention::Standard},
        {"CDecl Bogus", false, DllBaseType::Invalid, CallConvention::CDecl},
    };
    for (const Case& c : cases) {
        DllType type;
        CallConvention convention;
        // The outputs are checked on failure too: "CDecl Bogus" returns false with an Invalid
        // base, yet the convention found before the bad name is still CDecl. Empty text is valid
        // here and means Int with the standard convention, while ParseDllType refuses it.
        EXPECT_EQ(ParseDllReturnType(c.text, &type, &convention), c.valid) << c.text;
        EXPECT_EQ(type.base, c.base) << c.text;
        EXPECT_EQ(convention, c.convention) << c.text;
    }
}

TEST(DllTypes, MemoryTypesByFirstLetter) {
    struct Case {
        const char* text;
        size_t size;
        Signedness signedness;
        bool is_float;
    } cases[] = {
        {"", 4, Signedness::Unsigned, false},
        {"Int", 4, Signedness::Signed, false},
        {"UInt64", 8, Signedness::Unsigned, false},
        {"Short", 2, Signedness::Signed, false},
        {"UChar", 1, Signedness::Unsigned, false},
        {"Float", 4, Signedness::Signed, true},
        {"Double", 8, Signedness::Signed, true},
        {"Ptr", sizeof(void*), Signedness::Signed, false},
        {"Whatever", sizeof(void*), Signedness::Signed, false},
    };
    for (const Case& c : cases) {
        // Unknown names are not an error here: "Whatever" gives a signed value of pointer size,
        // while empty text gives four unsigned bytes.
        MemoryType type = ParseMemoryType(c.text);
        EXPECT_EQ(type.size, c.size) << c.text;
        EXPECT_EQ(type.signedness, c.signedness) << c.text;
        EXPECT_EQ(type.is_float, c.is_float) << c.text;
    }
}

}  // namespace
