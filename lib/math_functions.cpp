// The arithmetic functions. Several names share a routine and tell themselves apart by a
// letter of the name as the script wrote it.
#include "lib/math_functions.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "exec/eval_value.h"
#include "lib/builtin_function_table.h"
#include "lib/string_values.h"
#include "lib/number_values.h"
#include "loader/ascii_text.h"

namespace {

// The 0.2 absorbs the error of a division that should have given a whole number.
int64_t TruncateCorrected(double value) { return FloatToInteger(value > 0 ? value + 0.2 : value - 0.2); }

// A positive number of places gives text with exactly that many decimals; zero or negative places
// give an integer.
void RoundFunction(EvalToken& result, EvalToken* parameters[], int count) {
    int32_t places = count > 1 ? ParameterInt32(*parameters[1]) : 0;
    double multiplier = PowerOfTen(places);
    double value = TokenToFloat(*parameters[0]);
    // Halves go away from zero: with a multiplier of 1, 2.5 becomes floor(3.0) = 3 and -2.5
    // becomes ceil(-3.0) = -3.
    value = value >= 0 ? floor(value * multiplier + 0.5) / multiplier : ceil(value * multiplier - 0.5) / multiplier;
    if (places > 0) {
        char text[NumberBufferSize];
        int length = snprintf(text, sizeof text, "%0.*f", places, value);
        if (length < 0)
            length = 0;
        // snprintf returns the length the complete text would have had, so a value at or above the
        // buffer size means the text was cut and only the characters before the terminator count.
        ReturnCopiedText(result, text, static_cast<size_t>(length) < sizeof text ? static_cast<size_t>(length) : sizeof text - 1);
        return;
    }
    result = IntegerToken(TruncateCorrected(value));
}

void FloorCeilFunction(EvalToken& result, EvalToken* parameters[], int) {
    double value = TokenToFloat(*parameters[0]);
    // The name is read from result here, before the next line overwrites result. Floor goes down
    // and Ceil up for negative values too: -2.5 gives -3 and -2.
    value = AsciiLower(result.function_name[0]) == 'f' ? floor(value) : ceil(value);
    result = IntegerToken(TruncateCorrected(value));
}

void ModFunction(EvalToken& result, EvalToken* parameters[], int) {
    NumberType dividend_type = TokenNumberType(*parameters[0]);
    NumberType divisor_type = TokenNumberType(*parameters[1]);
    if (dividend_type == NotNumber || divisor_type == NotNumber) {
        ReturnEmpty(result);
        return;
    }
    // Two integers stay in 64-bit arithmetic, since a double cannot hold every integer beyond
    // 2^53. The remainder takes the sign of the dividend: -7 and 3 give -1.
    if (dividend_type == IntegerNumber && divisor_type == IntegerNumber) {
        int64_t dividend = TokenToInteger(*parameters[0]);
        int64_t divisor = TokenToInteger(*parameters[1]);
        if (divisor == 0) {
            ReturnEmpty(result);
            return;
        }
        // The one quotient that overflows has a remainder of 0.
        result = IntegerToken(divisor == -1 ? 0 : dividend % divisor);
        return;
    }
    double divisor = TokenToFloat(*parameters[1]);
    if (divisor == 0.0) {
        ReturnEmpty(result);
        return;
    }
    // One float operand is enough to come here. fmod also keeps the dividend's sign: -7.5 and 2
    // give -1.5.
    result = FloatToken(fmod(TokenToFloat(*parameters[0]), divisor));
}

void AbsFunction(EvalToken& result, EvalToken* parameters[], int) {
    switch (TokenNumberType(*parameters[0])) {
    case IntegerNumber: {
        int64_t value = TokenToInteger(*parameters[0]);
        // Negating as unsigned avoids signed overflow for the lowest 64-bit value, which has no
        // positive counterpart and comes back unchanged.
        result = IntegerToken(value < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(value)) : value);
        return;
    }
    case FloatNumber: result = FloatToken(fabs(TokenToFloat(*parameters[0]))); return;
    default: ReturnEmpty(result); return;
    }
}

void TrigonometryFunction(EvalToken& result, EvalToken* parameters[], int) {
    const char* name = result.function_name;
    double value = TokenToFloat(*parameters[0]);
    char first = AsciiLower(name[0]);
    char second = AsciiLower(name[1]);
    // Among the names starting with 'a', a second letter 't' means ATan, which accepts any number
    // and is left to the switch below. The other two are defined only from -1 to 1 and give an
    // empty result outside it.
    if (first == 'a' && second != 't') {
        if (value > 1 || value < -1) {
            ReturnEmpty(result);
            return;
        }
        result = FloatToken(second == 's' ? asin(value) : acos(value));
        return;
    }
    switch (first) {
    case 's': result = FloatToken(sin(value)); return;
    case 'c': result = FloatToken(cos(value)); return;
    case 't': result = FloatToken(tan(value)); return;
    default: result = FloatToken(atan(value)); return;
    }
}

void ExpFunction(EvalToken& result, EvalToken* parameters[], int) {
    result = FloatToken(exp(TokenToFloat(*parameters[0])));
}

// Sqrt, Log and Ln: the second letter of the name decides.
void RootLogFunction(EvalToken& result, EvalToken* parameters[], int) {
    double value = TokenToFloat(*parameters[0]);
    // Zero passes this test; only values below it give an empty result.
    if (value < 0) {
        ReturnEmpty(result);
        return;
    }
    switch (AsciiLower(result.function_name[1])) {
    case 'q': result = FloatToken(sqrt(value)); return;
    case 'o': result = FloatToken(log10(value)); return;
    // Reached by Ln, whose second letter is 'n': the natural logarithm, where Log uses base 10.
    default: result = FloatToken(log(value)); return;
    }
}

constexpr BuiltInFunctionRow MathFunctionRows[] = {
    {"Round", 1, 2, RoundFunction},
    {"Floor", 1, 1, FloorCeilFunction},
    {"Ceil", 1, 1, FloorCeilFunction},
    {"Mod", 2, 2, ModFunction},
    {"Abs", 1, 1, AbsFunction},
    {"Sin", 1, 1, TrigonometryFunction},
    {"Cos", 1, 1, TrigonometryFunction},
    {"Tan", 1, 1, TrigonometryFunction},
    {"ASin", 1, 1, TrigonometryFunction},
    {"ACos", 1, 1, TrigonometryFunction},
    {"ATan", 1, 1, TrigonometryFunction},
    {"Exp", 1, 1, ExpFunction},
    {"Sqrt", 1, 1, RootLogFunction},
    {"Log", 1, 1, RootLogFunction},
    {"Ln", 1, 1, RootLogFunction},
};

}  // namespace

const BuiltInFunctionTable MathFunctionTable = MathFunctionRows;
