// The typing rules: classifying values as numbers, converting between integers, floats and
// text, the two truth rules, and storing a value in a variable.
#include "exec/eval_value.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/object_seam.h"
#include "vars/number_format.h"
#include "loader/ascii_text.h"

namespace {

// The clipboard's text is not held by its variable, so reading it as a value needs a home
// of its own. Values are read on the main thread only, and one such read at a time.
std::string g_clipboard_text;

// The text of a variable that does not hold it itself (the clipboard, built-in variables).
const char* ComputedText(Variable& variable) {
    // The first call supplies the length to make room for, with one byte more for a terminator;
    // the second fills the buffer, and its result trims the string. The returned pointer holds
    // until the next call here, so a caller that needs two such texts must copy the first.
    g_clipboard_text.assign(variable.GetText(nullptr) + 1, '\0');
    g_clipboard_text.resize(variable.GetText(g_clipboard_text.data()));
    return g_clipboard_text.c_str();
}

}  // namespace

// --- Text and numbers ---

int64_t TextToInteger(const char* text) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        uint64_t value = 0;
        // Each digit shifts the value by four bits, so after sixteen significant digits the
        // highest ones fall off the top. A bare "0x" gives 0.
        for (p += 2; HexDigitValue(*p) >= 0; ++p)
            value = (value << 4) | static_cast<uint64_t>(HexDigitValue(*p));
        // Negating while still unsigned wraps instead of overflowing: "-0x10" gives 0 - 16, which
        // reads as -16 once signed.
        return static_cast<int64_t>(negative ? 0 - value : value);
    }
    if (*p < '0' || *p > '9')
        return strtoll(text, nullptr, 10);  // whatever else strtoll makes of it
    // Decimal digits, read here rather than by strtoll (this is on every numeric operand's
    // path), with strtoll's saturation on overflow.
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        auto digit = static_cast<uint64_t>(*p - '0');
        // Tests for overflow before multiplying, since an unsigned product would wrap unnoticed.
        // With magnitude 1844674407370955161 a digit 5 still fits (the result is UINT64_MAX),
        // while a digit 6 lowers the bound to 1844674407370955160 and sets the flag.
        if (magnitude > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    // The negative side reaches one further than the positive, so "-9223372036854775808" is
    // converted exactly, while the same digits without the sign saturate to INT64_MAX.
    uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
    if (overflow || magnitude > limit)
        return negative ? INT64_MIN : INT64_MAX;
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

double TextToFloat(const char* text) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    if (*p == '-' || *p == '+')
        ++p;
    // Hexadecimal must be caught before strtod, which has its own reading of it, with binary
    // exponents: it would make 16 of "0x1p4", where this path stops at the "p" and gives 1. It
    // also keeps the 64-bit wrap, so 0xFFFFFFFFFFFFFFFF is -1.0 here too.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return static_cast<double>(TextToInteger(text));
    return strtod(text, nullptr);
}

int64_t FloatToInteger(double number) {
    // 2 to the 63rd: the first double beyond the range of a signed 64-bit integer.
    constexpr double Limit = 9223372036854775808.0;
    // The bounds differ on purpose: -Limit is itself a valid integer, Limit is not. The test has
    // to come before the cast, because converting an out-of-range double or NaN is undefined in
    // C++.
    if (std::isnan(number) || number >= Limit || number < -Limit)
        return INT64_MIN;
    return static_cast<int64_t>(number);
}


size_t FormatFloat(double number, char* buffer) {
    int length = snprintf(buffer, NumberBufferSize, g_number_format->float_format, number);
    if (length < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // snprintf returns the length the whole text would have needed, so for a cut text the length
    // actually in the buffer is returned instead.
    return static_cast<size_t>(length) < NumberBufferSize ? static_cast<size_t>(length) : NumberBufferSize - 1;
}

// --- Values ---

NumberType TokenNumberType(const EvalToken& token) {
    switch (token.kind) {
    case TkInteger: return IntegerNumber;
    case TkFloat: return FloatNumber;
    case TkOperand:
        if (token.cached_integer)
            return IntegerNumber;
        return IsNumber(token.text, AllowNegative | AllowFraction);
    case TkVar: return token.variable->Classify();
    default: return NotNumber;
    }
}

int64_t TokenToInteger(const EvalToken& token) {
    switch (token.kind) {
    case TkInteger: return token.int_value;
    case TkFloat: return FloatToInteger(token.float_value);
    case TkOperand:
        if (token.cached_integer)
            return *token.cached_integer;
        if (IsNumber(token.text, AllowNegative | AllowFraction) == FloatNumber)
            return FloatToInteger(TextToFloat(token.text));
        return TextToInteger(token.text);
    // Leading digits count even though TokenNumberType never calls this kind a number: a quoted
    // "12abc" gives 12.
    case TkString: return TextToInteger(token.text);
    case TkVar: {
        Variable& variable = *token.variable->Target();
        if (variable.kind != KindOrdinary)
            return TextToInteger(ComputedText(variable));
        // The integer is preferred to the double because a double cannot hold every integer beyond
        // 2 to the 53rd. TokenToFloat asks in the opposite order.
        if (variable.attributes & AttributeIntegerValid)
            return variable.value.integer;
        if (variable.attributes & AttributeDoubleValid)
            return FloatToInteger(variable.value.number);
        if (variable.attributes & AttributeObject)
            return 0;
        NumberType type = variable.Classify();
        const char* text = variable.Contents();
        if (type == FloatNumber) {
            double number = TextToFloat(text);
            // The untruncated double is cached, so reading "2.7" as an integer gives 2 without
            // losing the fraction for a later TokenToFloat.
            variable.CacheNumber(number);
            return FloatToInteger(number);
        }
        // Text that is not a number still converts by its leading digits, but the result is not
        // cached, since it does not represent the whole text.
        int64_t integer = TextToInteger(text);
        if (type == IntegerNumber)
            variable.CacheNumber(integer);
        return integer;
    }
    default: return 0;
    }
}

double TokenToFloat(const EvalToken& token) {
    switch (token.kind) {
    case TkInteger: return static_cast<double>(token.int_value);
    case TkFloat: return token.float_value;
    case TkOperand:
        if (token.cached_integer)
            return static_cast<double>(*token.cached_integer);
        return TextToFloat(token.text);
    case TkString: return TextToFloat(token.text);
    case TkVar: {
        Variable& variable = *token.variable->Target();
        if (variable.kind != KindOrdinary)
            return TextToFloat(ComputedText(variable));
        if (variable.attributes & AttributeDoubleValid)
            return variable.value.number;
        if (variable.attributes & AttributeIntegerValid)
            return static_cast<double>(variable.value.integer);
        if (variable.attributes & AttributeObject)
            return 0.0;
        NumberType type = variable.Classify();
        const char* text = variable.Contents();
        // Integer text is cached as an integer even though a double was asked for; caching the
        // rounded double would lose digits of large values.
        if (type == IntegerNumber) {
            int64_t integer = TextToInteger(text);
            variable.CacheNumber(integer);
            return static_cast<double>(integer);
        }
        double number = TextToFloat(text);
        if (type == FloatNumber)
            variable.CacheNumber(number);
        return number;
    }
    default: return 0.0;
    }
}

const char* TokenToText(const EvalToken& token, char* number_buffer) {
    switch (token.kind) {
    case TkString:
    case TkOperand: return token.text;
    case TkInteger: FormatInteger(token.int_value, number_buffer); return number_buffer;
    case TkFloat: FormatFloat(token.float_value, number_buffer); return number_buffer;
    case TkVar: {
        Variable& variable = *token.variable->Target();
        if (variable.kind != KindOrdinary)
            return ComputedText(variable);
        return variable.Contents();
    }
    default: return "";
    }
}

// The pointer is borrowed: no reference is added, so a caller that keeps the object must add its
// own.
IObject* TokenObject(const EvalToken& token) {
    if (token.kind == TkObject)
        return token.object;
    if (token.kind == TkVar) {
        const Variable& variable = *token.variable->Target();
        if (variable.attributes & AttributeObject)
            return variable.value.object;
    }
    return nullptr;
}

bool TokenIsTrue(const EvalToken& token) {
    // Objects have to be tested first: they are not numbers and their text is empty, so the steps
    // below would find them false.
    if (TokenObject(token))
        return true;
    switch (TokenNumberType(token)) {
    case IntegerNumber: return TokenToInteger(token) != 0;
    case FloatNumber: return TokenToFloat(token) != 0.0;
    default: break;
    }
    char number_buffer[NumberBufferSize];
    return *TokenToText(token, number_buffer) != '\0';
}

bool TokenIsTrueAsCondition(const EvalToken& token) {
    switch (token.kind) {
    case TkInteger: return token.int_value != 0;
    case TkFloat: return token.float_value != 0.0;
    case TkObject: return true;
    default: break;
    }
    if (TokenObject(token))
        return true;
    char number_buffer[NumberBufferSize];
    const char* text = TokenToText(token, number_buffer);
    if (!*text)
        return false;
    // The text is judged whatever the token's kind, so a quoted "0" is false here although
    // TokenIsTrue finds it true.
    switch (IsNumber(text, AllowNegative | AllowFraction)) {
    case IntegerNumber: return TextToInteger(text) != 0;
    case FloatNumber: return TextToFloat(text) != 0.0;
    default: return true;
    }
}

ResultCode AssignValue(Variable& target, const EvalToken& value) {
    switch (value.kind) {
    case TkInteger: return target.Assign(value.int_value);
    case TkFloat: return target.Assign(value.float_value);
    case TkObject:
        AddObjectReference(value.object);
        return target.Assign(value.object);
    case TkVar: return target.Assign(*value.variable);
    case TkOperand: {
        // An integer literal is an integer result: under a hexadecimal integer format it is
        // stored as the number, so that it reads as a copy of it would (255 as 0xFF).
        char format = g_number_format->integer_format;
        if (value.cached_integer && g_integer_format_changed && (format == 'H' || format == 'h'))
            return target.Assign(*value.cached_integer);
        ResultCode result = target.Assign(value.text);
        // A literal such as 007 keeps its text; its value is known already.
        if (result == Ok && value.cached_integer)
            target.CacheNumber(*value.cached_integer);
        return result;
    }
    default: return target.Assign(value.text ? value.text : "");
    }
}

// The token borrows the text without copying it, so the text must outlive the token.
EvalToken StringToken(const char* text) {
    EvalToken token{};
    token.kind = TkString;
    token.text = const_cast<char*>(text);
    return token;
}

EvalToken OperandToken(const char* text) {
    EvalToken token{};
    token.kind = TkOperand;
    token.text = const_cast<char*>(text);
    // The readers above follow this pointer whenever it is not null; null makes them judge the
    // text itself.
    token.cached_integer = nullptr;
    return token;
}
