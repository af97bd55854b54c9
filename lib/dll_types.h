// The argument and return types of DllCall and of NumGet/NumPut: parsing their names and the
// byte size and signedness each stands for. Pointers take the width of the build.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DllBaseType : uint8_t { Invalid, Str, WStr, Int, Short, Char, Int64, Float, Double, Ptr };
enum class Signedness : uint8_t { Signed, Unsigned };
enum class Passing : uint8_t { ByValue, ByAddress };
enum class CallConvention : uint8_t { Standard, CDecl };

struct DllType {
    DllBaseType base = DllBaseType::Invalid;
    Signedness signedness = Signedness::Signed;
    Passing passing = Passing::ByValue;

    bool IsValid() const { return base != DllBaseType::Invalid; }
    bool IsText() const { return base == DllBaseType::Str || base == DllBaseType::WStr; }
    bool IsFloat() const { return base == DllBaseType::Float || base == DllBaseType::Double; }
};

// The longest type text DllCall accepts.
constexpr size_t MaxDllTypeLength = 31;

// A type name as DllCall reads it, ignoring case: "Str", "AStr", "WStr", "Int", "Short",
// "Char", "Int64", "Float", "Double", "Ptr"; a leading U makes an integer type unsigned; a
// trailing "*" or "P" (blanks allowed before it) passes the value's address. Invalid for
// anything else.
DllType ParseDllType(const char* text);

// DllCall's return type: "CDecl", optional blanks and a type, or a type alone; "CDecl" alone
// and the empty text mean "Int". False for an invalid type.
bool ParseDllReturnType(const char* text, DllType* type, CallConvention* convention);

// The bytes a value of the type occupies in memory (a pointer's width for Ptr and text).
size_t DllTypeSize(const DllType& type);

// The layout a number type's letters give, as NumGet/NumPut and the file object's ReadType and
// WriteType methods read them: an optional U (unsigned), then the first letter: C 1 byte,
// S 2, I 4 (8 when the text contains a 6), P a pointer's width, F a 4-byte float, D an 8-byte
// float. `size` is 0 when that letter names no type; the callers choose what that means.
struct NumberLayout {
    size_t size = 0;
    bool is_unsigned = false;
    bool is_float = false;
};
NumberLayout ReadNumberLayout(const char* text);

// NumGet and NumPut read a type by its first letter after an optional U: C 1 byte, S 2, I 4
// (8 when the name contains a 6), F a 4-byte float, D an 8-byte float, anything else a
// pointer. The empty text is "UInt".
struct MemoryType {
    size_t size = 4;
    Signedness signedness = Signedness::Unsigned;
    bool is_float = false;
    bool is_unsigned_64 = false;  // "UInt64": text values are read as unsigned
};
MemoryType ParseMemoryType(const char* text);
