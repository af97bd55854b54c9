// The token model of expressions: the kinds of postfix tokens and evaluated values, the
// EvalToken record both are made of, the call sites that calls refer to, and the operator
// table's precedence with the range tests the compiler and the evaluator rely on.
#pragma once

#include <cstddef>
#include <cstdint>

struct ArgRef;
struct Func;
struct IObject;
struct Variable;

// The order is relied upon: operand kinds come first (a kind below TkOpenParen yields an
// operand), the assignments are contiguous from TkAssign to TkAssignConcat, so are TkElse to
// TkAnd, the relational kinds, and the five unary kinds TkNegate to TkDeref.
enum TokenKind : uint32_t {
    TkString = 0,  // text that is never numeric: a quoted literal, or a join involving one
    TkInteger,
    TkFloat,
    TkVar,
    TkOperand,  // text that is numeric when it looks numeric
    TkObject,
    TkDynamic,  // a built-in, clipboard or environment-backed variable, or a %double% reference
    TkBegin,    // the bottom of the compiler's operator stack
    TkPostIncrement,
    TkPostDecrement,
    TkDot,
    TkCloseParen,
    TkCloseBracket,
    TkCloseBrace,
    TkOpenParen,
    TkOpenBracket,
    TkOpenBrace,
    TkComma,
    TkAssign,
    TkAssignAdd,
    TkAssignSubtract,
    TkAssignMultiply,
    TkAssignDivide,
    TkAssignFloorDivide,
    TkAssignBitOr,
    TkAssignBitXor,
    TkAssignBitAnd,
    TkAssignShiftLeft,
    TkAssignShiftRight,
    TkAssignConcat,
    TkElse,
    TkThen,
    TkOr,
    TkAnd,
    TkLowNot,
    TkEqual,
    TkEqualCase,
    TkNotEqual,
    TkGreater,
    TkLess,
    TkGreaterOrEqual,
    TkLessOrEqual,
    TkConcat,
    TkBitOr,
    TkBitXor,
    TkBitAnd,
    TkShiftLeft,
    TkShiftRight,
    TkAdd,
    TkSubtract,
    TkMultiply,
    TkDivide,
    TkFloorDivide,
    TkNegate,
    TkNot,
    TkBitNot,
    TkAddress,
    TkDeref,
    TkPower,
    TkPreIncrement,
    TkPreDecrement,
    TkCall,
    TkNew,
    TkRegExMatch,
    TkEnd,
};

constexpr int TokenKindCount = TkEnd + 1;

// Where a call token points: the function and how many parameters the call passes. The
// compiler makes one per call, member access, literal and operator call; they live in the
// load-time arena.
struct CallSite {
    Func* function;       // null for a %dynamic%() call, whose function is found by name when it runs
    int parameter_count;  // counted by the compiler; object syntax starts with its target (and name)
    uint8_t is_variadic;  // the last parameter was written with a trailing "*"
    const char* text;     // where the call is written: the start of the text its messages show
};

// One postfix token or one evaluated value. The first slot is read as an integer, a double,
// or a pair of machine words according to `kind`:
//  - TkString, TkOperand: `text`; for a compiled TkOperand `cached_integer` points at the
//    literal's value when it is a pure integer (else null); for a value, see the evaluator.
//  - TkVar: `variable`. TkObject: `object` (one counted reference held by the token).
//  - TkDynamic: `variable` with a null `aux` for a single variable, or the reference list
//    (`references`, ended by an entry with a null marker) with the copied name text in
//    `double_reference_text` for a %double% reference.
//  - TkCall, TkDot, TkOpenBracket, TkOpenBrace, TkNew, TkRegExMatch: `call`; while compiling
//    only, `saved_list` holds the parameter list that was current before an opener.
//  - assignments: `call` is null for a variable target, or the member-set call site.
struct EvalToken {
    union {
        int64_t int_value;
        double float_value;
        struct {
            union {
                void* ref;
                char* text;
                Variable* variable;
                IObject* object;
                CallSite* call;
                ArgRef* references;
                const char* function_name;  // a built-in routine's result token arrives with it
            };
            union {
                void* aux;
                int64_t* cached_integer;
                char* double_reference_text;
                CallSite* saved_list;
                char* scratch_buffer;   // a built-in routine's result token: room for short text
                size_t heap_text_length;  // a built-in's text in a heap block it hands over
            };
        };
    };
    TokenKind kind;
    union {
        // A compiled token: the token where short-circuit evaluation continues.
        EvalToken* circuit;
        // A built-in routine's result: the heap block holding its text, handed to the evaluator.
        char* heap_block;
    };
};

// A built-in routine's result token carries this much room in `scratch_buffer`.
constexpr size_t ResultScratchSize = 256;

// The most tokens one expression may have before its end token, and so the depth of the
// evaluator's stack.
constexpr int MaxExpressionTokens = 512;

// --- The operator table ---

// A small integer per kind; an odd precedence marks a right-associative operator.
int Precedence(TokenKind kind);

inline bool YieldsOperand(TokenKind kind) { return kind < TkOpenParen; }
inline bool IsOperandKind(TokenKind kind) { return kind < TkBegin; }
inline bool IsAssignment(TokenKind kind) { return kind >= TkAssign && kind <= TkAssignConcat; }
inline bool IsUnaryKind(TokenKind kind) { return kind >= TkNegate && kind <= TkDeref; }
inline bool IsOpener(TokenKind kind) { return kind >= TkOpenParen && kind <= TkOpenBrace; }
inline bool IsCloser(TokenKind kind) { return kind >= TkCloseParen && kind <= TkCloseBrace; }
inline bool IsRelational(TokenKind kind) { return kind >= TkEqual && kind <= TkLessOrEqual; }

// The two-operand operator a compound assignment stands for (TkAssignAdd gives TkAdd, ...).
TokenKind OperatorOfCompoundAssignment(TokenKind assignment);

// The kind's name as it reads in code ("TkAdd"), for diagnostics and tests.
const char* TokenKindName(TokenKind kind);
