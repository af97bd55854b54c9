// The operator table: precedence and associativity of every token kind, and the names of the
// kinds. From loosest to tightest: comma; assignments; ternary; ||; &&; not; equality;
// relational; ~=; concatenation; |; ^; &; shifts; + -; * / //; unary; **; prefix ++ --;
// postfix ++ --; member access, calls and new.
#include "exec/eval_token.h"

namespace {

struct OperatorRow {
    const char* name;
    int precedence;  // odd: right-associative
};

// Indexed by TokenKind; the static_assert below keeps the rows in step with the enum.
constexpr OperatorRow OperatorRows[] = {
    {"TkString", 0},
    {"TkInteger", 0},
    {"TkFloat", 0},
    {"TkVar", 0},
    {"TkOperand", 0},
    {"TkObject", 0},
    {"TkDynamic", 0},
    {"TkBegin", 0},
    {"TkPostIncrement", 82},
    {"TkPostDecrement", 82},
    {"TkDot", 86},
    {"TkCloseParen", 4},
    {"TkCloseBracket", 4},
    {"TkCloseBrace", 4},
    {"TkOpenParen", 4},
    {"TkOpenBracket", 4},
    {"TkOpenBrace", 4},
    {"TkComma", 6},
    {"TkAssign", 7},
    {"TkAssignAdd", 7},
    {"TkAssignSubtract", 7},
    {"TkAssignMultiply", 7},
    {"TkAssignDivide", 7},
    {"TkAssignFloorDivide", 7},
    {"TkAssignBitOr", 7},
    {"TkAssignBitXor", 7},
    {"TkAssignBitAnd", 7},
    {"TkAssignShiftLeft", 7},
    {"TkAssignShiftRight", 7},
    {"TkAssignConcat", 7},
    {"TkElse", 11},
    {"TkThen", 11},
    {"TkOr", 16},
    {"TkAnd", 20},
    {"TkLowNot", 25},
    {"TkEqual", 30},
    {"TkEqualCase", 30},
    {"TkNotEqual", 30},
    {"TkGreater", 34},
    {"TkLess", 34},
    {"TkGreaterOrEqual", 34},
    {"TkLessOrEqual", 34},
    {"TkConcat", 38},
    {"TkBitOr", 42},
    {"TkBitXor", 46},
    {"TkBitAnd", 50},
    {"TkShiftLeft", 54},
    {"TkShiftRight", 54},
    {"TkAdd", 58},
    {"TkSubtract", 58},
    {"TkMultiply", 62},
    {"TkDivide", 62},
    {"TkFloorDivide", 62},
    // Unary minus binds looser than **, so -2**2 is -(2**2); the compiler lets a unary
    // operator written right after ** bind to the exponent instead.
    {"TkNegate", 67},
    {"TkNot", 67},
    {"TkBitNot", 67},
    {"TkAddress", 67},
    {"TkDeref", 67},
    {"TkPower", 72},
    {"TkPreIncrement", 77},
    {"TkPreDecrement", 77},
    {"TkCall", 86},
    {"TkNew", 86},
    {"TkRegExMatch", 36},
    {"TkEnd", 0},
};
static_assert(sizeof OperatorRows / sizeof OperatorRows[0] == TokenKindCount, "one row per token kind");

}  // namespace

int Precedence(TokenKind kind) { return kind < TokenKindCount ? OperatorRows[kind].precedence : 0; }

const char* TokenKindName(TokenKind kind) { return kind < TokenKindCount ? OperatorRows[kind].name : "?"; }

TokenKind OperatorOfCompoundAssignment(TokenKind assignment) {
    switch (assignment) {
    case TkAssignAdd: return TkAdd;
    case TkAssignSubtract: return TkSubtract;
    case TkAssignMultiply: return TkMultiply;
    case TkAssignDivide: return TkDivide;
    case TkAssignFloorDivide: return TkFloorDivide;
    case TkAssignBitOr: return TkBitOr;
    case TkAssignBitXor: return TkBitXor;
    case TkAssignBitAnd: return TkBitAnd;
    case TkAssignShiftLeft: return TkShiftLeft;
    case TkAssignShiftRight: return TkShiftRight;
    case TkAssignConcat: return TkConcat;
    default: return TkAssign;
    }
}
