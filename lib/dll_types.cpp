// Parsing the type names of DllCall, NumGet and NumPut.
#include "lib/dll_types.h"

#include <cstring>
#include <string>

#include "loader/ascii_text.h"

namespace {

bool NameIs(const std::string& name, const char* listed) {
    if (name.size() != strlen(listed))
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (AsciiLower(name[i]) != AsciiLower(listed[i]))
            return false;
    return true;
}

// The base type of a name without a trailing "*" or "P"; a leading U makes it unsigned.
DllType ParseBaseName(std::string name) {
    DllType type;
    // The U is cut off before the search, so "UInt" is looked up as "Int". No name in the table
    // starts with U, so this cannot damage a listed one.
    if (!name.empty() && AsciiLower(name[0]) == 'u') {
        type.signedness = Signedness::Unsigned;
        name.erase(0, 1);
    }
    static const struct {
        const char* name;
        DllBaseType base;
    } Names[] = {
        {"Str", DllBaseType::Str},       {"AStr", DllBaseType::Str},     {"WStr", DllBaseType::WStr},
        {"Int", DllBaseType::Int},       {"Short", DllBaseType::Short},  {"Char", DllBaseType::Char},
        {"Int64", DllBaseType::Int64},   {"Float", DllBaseType::Float},  {"Double", DllBaseType::Double},
        {"Ptr", DllBaseType::Ptr},
    };
    for (const auto& row : Names) {
        if (NameIs(name, row.name)) {
            type.base = row.base;
            break;
        }
    }
    // Only integers have an unsigned form.
    if (type.signedness == Signedness::Unsigned && (type.IsText() || type.IsFloat()))
        type.base = DllBaseType::Invalid;
    return type;
}

std::string Trimmed(const char* text) {
    std::string name(text);
    size_t start = 0;
    while (start < name.size() && IsBlank(name[start]))
        ++start;
    size_t end = name.size();
    while (end > start && IsBlank(name[end - 1]))
        --end;
    return name.substr(start, end - start);
}

}  // namespace

DllType ParseDllType(const char* text) {
    // The length is taken before trimming, so blanks around the name count towards the limit.
    if (strlen(text) > MaxDllTypeLength)
        return DllType{};
    std::string name = Trimmed(text);
    if (name.empty())
        return DllType{};
    DllType type = ParseBaseName(name);
    if (type.IsValid())
        return type;
    // For "UInt *" the whole name matches nothing; dropping the star and then the blank leaves
    // "UInt", which is parsed again and passed by address. A lone "*" leaves an empty name, which
    // stays Invalid.
    char last = name.back();
    if (last != '*' && AsciiLower(last) != 'p')
        return DllType{};
    name.pop_back();
    while (!name.empty() && IsBlank(name.back()))
        name.pop_back();
    type = ParseBaseName(name);
    // Text is passed by its address already.
    if (type.IsText())
        return DllType{};
    type.passing = Passing::ByAddress;
    return type;
}

bool ParseDllReturnType(const char* text, DllType* type, CallConvention* convention) {
    *convention = CallConvention::Standard;
    std::string name = Trimmed(text);
    // No blank is needed after the prefix: "CDeclInt" and "CDecl Int" both give Int.
    if (name.size() >= 5 && NameIs(name.substr(0, 5), "CDecl")) {
        *convention = CallConvention::CDecl;
        name = Trimmed(name.c_str() + 5);
    }
    if (name.empty()) {
        *type = DllType{};
        type->base = DllBaseType::Int;
        return true;
    }
    *type = ParseDllType(name.c_str());
    return type->IsValid();
}

size_t DllTypeSize(const DllType& type) {
    switch (type.base) {
    case DllBaseType::Char: return 1;
    case DllBaseType::Short: return 2;
    case DllBaseType::Int:
    case DllBaseType::Float: return 4;
    case DllBaseType::Int64:
    case DllBaseType::Double: return 8;
    // Ptr and both text types end here, but so does Invalid, so a size alone does not prove the
    // type valid.
    default: return sizeof(void*);
    }
}

NumberLayout ReadNumberLayout(const char* text) {
    NumberLayout layout;
    if (AsciiLower(*text) == 'u') {
        layout.is_unsigned = true;
        ++text;
    }
    switch (AsciiLower(*text)) {
    case 'c': layout.size = 1; break;
    case 's': layout.size = 2; break;
    case 'i': layout.size = strchr(text, '6') ? 8 : 4; break;
    case 'p': layout.size = sizeof(void*); break;
    case 'f':
        layout.size = 4;
        layout.is_float = true;
        break;
    case 'd':
        layout.size = 8;
        layout.is_float = true;
        break;
    default: break;
    }
    return layout;
}

MemoryType ParseMemoryType(const char* text) {
    MemoryType type;
    while (IsBlank(*text))
        ++text;
    if (!*text)
        return type;  // UInt
    NumberLayout layout = ReadNumberLayout(text);
    type.signedness = layout.is_unsigned ? Signedness::Unsigned : Signedness::Signed;
    // Any other letter is a pointer for NumGet and NumPut.
    type.size = layout.size ? layout.size : sizeof(void*);
    type.is_float = layout.is_float;
    // Only "UInt64" reads its text values as unsigned; UPtr keeps the signed reading.
    type.is_unsigned_64 = layout.is_unsigned && layout.size == 8 && AsciiLower(text[1]) == 'i';
    return type;
}
