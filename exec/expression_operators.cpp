// Arithmetic, bitwise and comparison operators on values.
#include "exec/expression_operators.h"

#include <cmath>
#include <cstring>

#include "exec/eval_value.h"
#include "exec/thread_state.h"
#include "loader/ascii_text.h"
#include "platform/platform.h"

namespace {

// Signed overflow is undefined in C++; the language wraps, so the arithmetic is done on the
// unsigned representation.
int64_t Wrap(uint64_t value) { return static_cast<int64_t>(value); }

// These operators have no float form, so ApplyNumericOperator sends them to the integer routine
// whatever the types of their operands.
bool IsBitwise(TokenKind kind) {
    return kind == TkBitOr || kind == TkBitXor || kind == TkBitAnd || kind == TkShiftLeft || kind == TkShiftRight;
}

// Comparisons give an integer even when float operands were compared.
EvalToken Truth(bool value) { return IntegerToken(value ? 1 : 0); }

}  // namespace

// The operands are kept in two forms: the unsigned copies serve the operations that may wrap, the
// signed originals those where the sign matters (ordering, division, right shift).
bool ApplyIntegerOperator(TokenKind kind, int64_t left, int64_t right, EvalToken& result) {
    uint64_t l = static_cast<uint64_t>(left), r = static_cast<uint64_t>(right);
    switch (kind) {
    case TkEqual:
    case TkEqualCase: result = Truth(left == right); return true;
    case TkNotEqual: result = Truth(left != right); return true;
    case TkGreater: result = Truth(left > right); return true;
    case TkLess: result = Truth(left < right); return true;
    case TkGreaterOrEqual: result = Truth(left >= right); return true;
    case TkLessOrEqual: result = Truth(left <= right); return true;
    case TkBitOr: result = IntegerToken(Wrap(l | r)); return true;
    case TkBitXor: result = IntegerToken(Wrap(l ^ r)); return true;
    case TkBitAnd: result = IntegerToken(Wrap(l & r)); return true;
    // Counts of 64 and more (negative ones included, read as unsigned) shift everything out,
    // as the 32-bit target's 64-bit shift routines do.
    case TkShiftLeft: result = IntegerToken(r >= 64 ? 0 : Wrap(l << r)); return true;
    // A right shift keeps the sign, so shifting everything out leaves -1 for a negative value and
    // 0 otherwise: -8 >> 64 gives -1, 8 >> 64 gives 0.
    case TkShiftRight: result = IntegerToken(r >= 64 ? (left < 0 ? -1 : 0) : left >> r); return true;
    case TkAdd: result = IntegerToken(Wrap(l + r)); return true;
    case TkSubtract: result = IntegerToken(Wrap(l - r)); return true;
    case TkMultiply: result = IntegerToken(Wrap(l * r)); return true;
    // Integer division drops the fraction towards zero: -7 // 2 gives -3, where the float operator
    // gives -4.0.
    case TkFloorDivide:
        if (right == 0)
            return false;
        // The one quotient that does not fit wraps around to itself.
        result = IntegerToken(left == INT64_MIN && right == -1 ? INT64_MIN : left / right);
        return true;
    case TkPower: {
        if (left == 0 && right < 0)
            return false;
        // The power is taken of the magnitude and the sign put back for an odd exponent: (-2) ** 3
        // computes 8, then gives -8. An odd negative exponent leaves a remainder of -1, hence the
        // test against 0 rather than 1.
        double power = pow(fabs(static_cast<double>(left)), static_cast<double>(right));
        if (left < 0 && right % 2 != 0)
            power = -power;
        // A negative exponent generally gives a fraction, so the result is then a float: 2 ** -1
        // gives 0.5.
        result = right >= 0 ? IntegerToken(FloatToInteger(power)) : FloatToken(power);
        return true;
    }
    // TkDivide ends here too, as / has no integer form.
    default: return false;
    }
}

namespace {

bool ApplyFloatOperator(TokenKind kind, double left, double right, EvalToken& result) {
    switch (kind) {
    case TkEqual:
    case TkEqualCase: result = Truth(left == right); return true;
    case TkNotEqual: result = Truth(left != right); return true;
    case TkGreater: result = Truth(left > right); return true;
    case TkLess: result = Truth(left < right); return true;
    case TkGreaterOrEqual: result = Truth(left >= right); return true;
    case TkLessOrEqual: result = Truth(left <= right); return true;
    case TkAdd: result = FloatToken(left + right); return true;
    case TkSubtract: result = FloatToken(left - right); return true;
    case TkMultiply: result = FloatToken(left * right); return true;
    case TkDivide:
        if (right == 0.0)
            return false;
        result = FloatToken(left / right);
        return true;
    case TkFloorDivide:
        if (right == 0.0)
            return false;
        // Rounds down, not towards zero: -7.0 // 2 gives -4.0.
        result = FloatToken(floor(left / right));
        return true;
    case TkPower: {
        // The fractional exponent must be refused before fabs hides the sign; otherwise (-4.0) **
        // 0.5 would come out as -2.0.
        if ((left == 0.0 && right < 0.0) || (left < 0.0 && right != trunc(right)))
            return false;
        double power = pow(fabs(left), right);
        // The exponent is known to be whole here, so any remainder means it is odd.
        if (left < 0.0 && fmod(right, 2.0) != 0.0)
            power = -power;
        result = FloatToken(power);
        return true;
    }
    default: return false;
    }
}

}  // namespace

bool ApplyNumericOperator(TokenKind kind, const EvalToken& left, NumberType left_type, const EvalToken& right,
                          NumberType right_type, EvalToken& result) {
    // One float operand is enough to make the operation a float one, and / is so even for two
    // integers: 7 / 2 gives 3.5. NotNumber is not refused here, so callers classify the operands
    // first.
    bool integers = left_type == IntegerNumber && right_type == IntegerNumber && kind != TkDivide;
    if (integers || IsBitwise(kind))
        return ApplyIntegerOperator(kind, TokenToInteger(left), TokenToInteger(right), result);
    return ApplyFloatOperator(kind, TokenToFloat(left), TokenToFloat(right), result);
}

EvalToken CompareTexts(TokenKind kind, const char* left, const char* right) {
    StringCaseSense mode = CurrentStringCaseSense();
    int order;
    if (kind == TkEqualCase) {
        order = strcmp(left, right);
    } else if (kind == TkEqual) {
        // Only Off selects the ASCII comparison; On shares the locale one with Locale, which keeps
        // = case-insensitive in every mode.
        order = mode == StringCaseSense::Off ? AsciiCompareIgnoringCase(left, right)
                                             : platform::CompareTextLocaleIgnoringCase(left, right);
    } else {
        // The mode can reverse an ordering: "a" > "B" is true under On, where the character codes
        // 97 and 66 are compared, but false under Off.
        switch (mode) {
        case StringCaseSense::On: order = strcmp(left, right); break;
        case StringCaseSense::Locale: order = platform::CompareTextLocaleIgnoringCase(left, right); break;
        default: order = AsciiCompareIgnoringCase(left, right); break;
        }
    }
    // Only the sign of the order counts. Any kind not listed is answered as <=, so callers must
    // pass comparison operators only.
    switch (kind) {
    case TkEqual:
    case TkEqualCase: return Truth(order == 0);
    case TkNotEqual: return Truth(order != 0);
    case TkGreater: return Truth(order > 0);
    case TkLess: return Truth(order < 0);
    case TkGreaterOrEqual: return Truth(order >= 0);
    default: return Truth(order <= 0);
    }
}

bool Negate(const EvalToken& operand, NumberType type, EvalToken& result) {
    switch (type) {
    // Subtracting from zero in unsigned arithmetic lets INT64_MIN negate to itself instead of
    // overflowing.
    case IntegerNumber: result = IntegerToken(Wrap(0 - static_cast<uint64_t>(TokenToInteger(operand)))); return true;
    case FloatNumber: result = FloatToken(-TokenToFloat(operand)); return true;
    default: return false;
    }
}

bool Complement(const EvalToken& operand, NumberType type, EvalToken& result) {
    if (type == NotNumber)
        return false;
    // A float operand is converted to an integer first, and that integer decides the width.
    int64_t value = TokenToInteger(operand);
    // ~5 gives 4294967290, while ~-1 lies outside the range and gives 0 on 64 bits. Both bounds
    // take the 32-bit path: ~0 gives 4294967295 and ~4294967295 gives 0.
    if (value >= 0 && value <= 0xFFFFFFFFll)
        result = IntegerToken(static_cast<uint32_t>(~static_cast<uint32_t>(value)));
    else
        result = IntegerToken(~value);
    return true;
}
