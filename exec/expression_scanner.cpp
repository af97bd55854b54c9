// Stage 1 of compiling an expression: reading its text and its variable and call references
// into infix tokens. Operators are recognised by the longest match, operands are literals,
// words, references and %double% references, and two operands written side by side get a
// concatenation between them.
#include <cstring>
#include <string>

#include "exec/expression_compiler_internal.h"
#include "exec/messages.h"
#include "exec/object_seam.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "vars/variable.h"

namespace expression_compiler {

namespace {


bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

// The characters that end a word or number operand; the end of the text does too.
bool EndsOperand(char c) { return c == '\0' || strchr(" \t<>=/|^,:*&~!()[]{}+-?.", c) != nullptr; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p))
        ++p;
    return p;
}

bool StartsWithHexPrefix(const char* p) {
    if (*p == '-')
        ++p;
    return p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

// Where a word or number operand starting at `start` ends: at the next character that ends an
// operand, with one "." allowed inside as a decimal point, and the signed exponent of a
// number such as 1.5e+3 taken along.
const char* FindOperandEnd(const char* start) {
    const char* p = start;
    bool seen_point = false;
    if (*p == '-')
        ++p;  // the sign of a negative literal belongs to it
    for (;; ++p) {
        char c = *p;
        if (c == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        if (!EndsOperand(c))
            continue;
        if ((c == '+' || c == '-') && p > start && (p[-1] == 'e' || p[-1] == 'E') && !StartsWithHexPrefix(start)) {
            ++p;
            while (IsDigit(*p))
                ++p;
        }
        return p;
    }
}

class Scanner {
public:
    explicit Scanner(Compilation& compilation)
        : c_(compilation), cursor_(compilation.text),
          reference_(static_cast<ArgRef*>(compilation.argument->references)) {}

    ResultCode Run();

private:
    bool AtEnd() const { return cursor_ >= c_.text_end || *cursor_ == '\0'; }
    bool PreviousYieldsOperand() const {
        return c_.infix_count > 0 && YieldsOperand(c_.infix[c_.infix_count - 1].token.kind);
    }
    TokenKind PreviousKind() const { return c_.infix_count ? c_.infix[c_.infix_count - 1].token.kind : TkBegin; }
    bool HasReference() const { return reference_ && reference_->marker; }

    // Null after reporting "Expression too long".
    InfixToken* Append(TokenKind kind, const char* position);
    // Two operands side by side are joined: the implied concatenation.
    bool ConcatenateIfAfterOperand(const char* position) {
        return !PreviousYieldsOperand() || Append(TkConcat, position);
    }
    bool AppendCall(TokenKind kind, Func* function, int parameter_count, const char* position);
    bool AppendOperator(TokenKind kind, size_t length) {
        if (!Append(kind, cursor_))
            return false;
        cursor_ += length;
        return true;
    }

    ResultCode ScanOperator();
    ResultCode ScanStringLiteral();
    ResultCode ScanDot();
    ResultCode ScanMemberName();
    ResultCode ScanMinus();
    ResultCode ScanWord();
    ResultCode ScanReference();
    ResultCode ScanDoubleReference(const char* end);
    bool IsConstructorChain() const;
    char* CopyText(const char* start, const char* end);
    Func* FunctionNamed(const char* name);

    Compilation& c_;
    const char* cursor_;
    ArgRef* reference_;  // the next reference not yet taken
};

InfixToken* Scanner::Append(TokenKind kind, const char* position) {
    // The end token always fits: the arrays hold one more than the longest expression.
    if (kind != TkEnd && c_.infix_count >= MaxExpressionTokens - 1) {
        CompileError(c_, Message::ExpressionTooLong);
        return nullptr;
    }
    InfixToken& infix = c_.infix[c_.infix_count++];
    infix.token = EvalToken{};
    infix.token.kind = kind;
    infix.position = position;
    infix.skipped = false;
    return &infix;
}

bool Scanner::AppendCall(TokenKind kind, Func* function, int parameter_count, const char* position) {
    CallSite* site = NewCallSite(c_, function, parameter_count, position);
    if (!site)
        return false;
    InfixToken* infix = Append(kind, position);
    if (!infix)
        return false;
    infix->token.call = site;
    return true;
}

char* Scanner::CopyText(const char* start, const char* end) {
    return g_script.arena.AllocString(start, end - start);
}

// Array, Object and RegExMatch back the literals and ~=; a script function of the same name
// takes their place, as it does for every call.
Func* Scanner::FunctionNamed(const char* name) {
    Func* function = LookupFunction(name);
    if (!function)
        CompileError(c_, Message::NonexistentFunction, name);
    return function;
}

ResultCode Scanner::Run() {
    for (;;) {
        cursor_ = SkipBlanks(cursor_);
        // A reference the text scanning already passed (inside a word) has been taken with it.
        while (HasReference() && reference_->marker < cursor_)
            ++reference_;
        if (HasReference() && cursor_ == reference_->marker) {
            if (ScanReference() != Ok)
                return Fail;
            continue;
        }
        if (AtEnd()) {
            Append(TkEnd, cursor_);
            return Ok;
        }
        if (ScanOperator() != Ok)
            return Fail;
    }
}

ResultCode Scanner::ScanOperator() {
    const char* p = cursor_;
    bool after_operand = PreviousYieldsOperand();
    bool ok = true;
    switch (*p) {
    case '!': ok = p[1] == '=' ? AppendOperator(TkNotEqual, 2) : AppendOperator(TkNot, 1); break;
    case '&':
        if (p[1] == '&')
            ok = AppendOperator(TkAnd, 2);
        else if (p[1] == '=')
            ok = AppendOperator(TkAssignBitAnd, 2);
        else
            ok = AppendOperator(after_operand ? TkBitAnd : TkAddress, 1);
        break;
    case '(': {
        // Only a blank, a closing parenthesis or a quote before "(" makes it a separate operand;
        // otherwise it belongs to what precedes it (a call, a method call, new Cls(...)).
        bool separated = p > c_.text && (IsBlank(p[-1]) || p[-1] == ')' || p[-1] == '"');
        if (separated && !ConcatenateIfAfterOperand(p))
            return Fail;
        ok = AppendOperator(TkOpenParen, 1);
        break;
    }
    case ')': ok = AppendOperator(TkCloseParen, 1); break;
    case '*':
        if (p[1] == '=')
            ok = AppendOperator(TkAssignMultiply, 2);
        else if (p[1] == '*')
            ok = AppendOperator(TkPower, 2);
        else
            ok = AppendOperator(after_operand ? TkMultiply : TkDeref, 1);
        break;
    case '+':
        if (p[1] == '=')
            ok = AppendOperator(TkAssignAdd, 2);
        else if (p[1] == '+')
            ok = AppendOperator(after_operand ? TkPostIncrement : TkPreIncrement, 2);
        else if (after_operand)
            ok = AppendOperator(TkAdd, 1);
        else
            ++cursor_;  // a unary plus changes nothing
        break;
    case ',': ok = AppendOperator(TkComma, 1); break;
    case '-':
        if (p[1] == '=')
            ok = AppendOperator(TkAssignSubtract, 2);
        else if (p[1] == '-')
            ok = AppendOperator(after_operand ? TkPostDecrement : TkPreDecrement, 2);
        else if (after_operand)
            ok = AppendOperator(TkSubtract, 1);
        else
            return ScanMinus();
        break;
    case '/':
        if (p[1] == '=')
            ok = AppendOperator(TkAssignDivide, 2);
        else if (p[1] == '/')
            ok = p[2] == '=' ? AppendOperator(TkAssignFloorDivide, 3) : AppendOperator(TkFloorDivide, 2);
        else
            ok = AppendOperator(TkDivide, 1);
        break;
    case ':': ok = p[1] == '=' ? AppendOperator(TkAssign, 2) : AppendOperator(TkElse, 1); break;
    case '<':
        if (p[1] == '<')
            ok = p[2] == '=' ? AppendOperator(TkAssignShiftLeft, 3) : AppendOperator(TkShiftLeft, 2);
        else if (p[1] == '=')
            ok = AppendOperator(TkLessOrEqual, 2);
        else if (p[1] == '>')
            ok = AppendOperator(TkNotEqual, 2);
        else
            ok = AppendOperator(TkLess, 1);
        break;
    case '=': ok = p[1] == '=' ? AppendOperator(TkEqualCase, 2) : AppendOperator(TkEqual, 1); break;
    case '>':
        if (p[1] == '>')
            ok = p[2] == '=' ? AppendOperator(TkAssignShiftRight, 3) : AppendOperator(TkShiftRight, 2);
        else if (p[1] == '=')
            ok = AppendOperator(TkGreaterOrEqual, 2);
        else
            ok = AppendOperator(TkGreater, 1);
        break;
    case '?': ok = AppendOperator(TkThen, 1); break;
    case '[': {
        InfixToken* previous = c_.infix_count ? &c_.infix[c_.infix_count - 1] : nullptr;
        if (previous && previous->token.kind == TkDot && *SkipBlanks(p + 1) != ']') {
            // a.b[c] is one access with the keys "b" and c.
            previous->token.kind = TkOpenBracket;
            ++cursor_;
        } else if (after_operand) {
            ok = AppendCall(TkOpenBracket, &OpMemberGet, 1, p) && (++cursor_, true);
        } else {
            Func* array = FunctionNamed("Array");
            ok = array && AppendCall(TkOpenBracket, array, 0, p) && (++cursor_, true);
        }
        break;
    }
    case ']': ok = AppendOperator(TkCloseBracket, 1); break;
    case '^': ok = p[1] == '=' ? AppendOperator(TkAssignBitXor, 2) : AppendOperator(TkBitXor, 1); break;
    case '{': {
        if (after_operand)
            return CompileError(c_, Message::UnexpectedOpenBrace);
        Func* object = FunctionNamed("Object");
        ok = object && AppendCall(TkOpenBrace, object, 0, p) && (++cursor_, true);
        break;
    }
    case '}': ok = AppendOperator(TkCloseBrace, 1); break;
    case '|':
        if (p[1] == '|')
            ok = AppendOperator(TkOr, 2);
        else if (p[1] == '=')
            ok = AppendOperator(TkAssignBitOr, 2);
        else
            ok = AppendOperator(TkBitOr, 1);
        break;
    case '~':
        if (p[1] == '=') {
            Func* match = FunctionNamed("RegExMatch");
            ok = match && AppendCall(TkRegExMatch, match, 2, p) && (cursor_ += 2, true);
        } else {
            ok = AppendOperator(TkBitNot, 1);
        }
        break;
    case '"': return ScanStringLiteral();
    case '.': return ScanDot();
    default: return ScanWord();
    }
    return ok ? Ok : Fail;
}

// "text" with each doubled quote standing for one. A literal directly followed by one of
// + - * & ~ ! (but not by an assignment, != or &&) is joined to what follows, which is then
// read as a unary operator: "abc" -1 gives abc-1.
ResultCode Scanner::ScanStringLiteral() {
    const char* start = cursor_;
    std::string value;
    const char* p = start + 1;
    for (;; ++p) {
        if (p >= c_.text_end || *p == '\0')
            return CompileError(c_, Message::MissingCloseQuote);
        if (*p == '"') {
            if (p[1] != '"')
                break;
            ++p;
        }
        value += *p;
    }
    cursor_ = p + 1;
    if (!ConcatenateIfAfterOperand(start))
        return Fail;
    char* text = g_script.arena.AllocString(value.data(), static_cast<ptrdiff_t>(value.size()));
    if (!text)
        return Fail;
    InfixToken* literal = Append(TkString, start);
    if (!literal)
        return Fail;
    literal->token.text = text;

    const char* next = SkipBlanks(cursor_);
    if (strchr("+-*&~!", *next) && *next != '\0' && next[1] != '=' && !(next[0] == '&' && next[1] == '&'))
        return Append(TkConcat, next) ? Ok : Fail;
    return Ok;
}

// A dot is an append-assignment (.=), a concatenation between blanks, member access right
// after an operand, or the start of a number such as .5.
ResultCode Scanner::ScanDot() {
    const char* p = cursor_;
    if (p[1] == '=')
        return AppendOperator(TkAssignConcat, 2) ? Ok : Fail;
    bool blank_before = p > c_.text && IsBlank(p[-1]);
    if (IsBlank(p[1])) {
        if (!blank_before)
            return CompileError(c_, Message::UnsupportedPeriod, p);
        return AppendOperator(TkConcat, 1) ? Ok : Fail;
    }
    if (PreviousYieldsOperand() && p > c_.text && !blank_before)
        return ScanMemberName();
    return ScanWord();
}

// Whether the chain of member accesses being written goes back to an operand right after
// new: then "(" opens the constructor's parameters rather than a method call.
bool Scanner::IsConstructorChain() const {
    int index = c_.infix_count - 1;
    while (index >= 1 && c_.infix[index].token.kind == TkDot && c_.infix[index - 1].token.kind == TkOperand)
        index -= 2;
    return index >= 1 && c_.infix[index - 1].token.kind == TkNew;
}

ResultCode Scanner::ScanMemberName() {
    const char* dot = cursor_;
    const char* name = dot + 1;
    const char* p = name;
    while (IsNameCharacter(*p))
        ++p;
    // An empty name is allowed only for x.(), which calls the function x holds.
    if (p == name && *p != '(')
        return CompileError(c_, Message::UnsupportedPeriod, dot);
    if (!EndsOperand(*p))
        return CompileError(c_, Message::OnlyAlphanumeric, p);
    char* name_text = CopyText(name, p);
    if (!name_text)
        return Fail;
    bool constructor_chain = IsConstructorChain();
    InfixToken* operand = Append(TkOperand, name);
    if (!operand)
        return Fail;
    operand->token.text = name_text;
    bool method_call = *p == '(' && !constructor_chain;
    if (!AppendCall(method_call ? TkCall : TkDot, method_call ? &OpMethodCall : &OpMemberGet, 2, dot))
        return Fail;
    cursor_ = p;
    return Ok;
}

// A minus that does not follow an operand: with a number after it, one negative literal
// (-5), unless ** follows the number, so that -2**2 negates the power.
ResultCode Scanner::ScanMinus() {
    const char* p = cursor_;
    if (IsDigit(p[1]) || p[1] == '.') {
        const char* end = FindOperandEnd(p);
        if (strncmp(SkipBlanks(end), "**", 2) != 0)
            return ScanWord();
    }
    return AppendOperator(TkNegate, 1) ? Ok : Fail;
}

ResultCode Scanner::ScanWord() {
    const char* start = cursor_;
    const char* end = FindOperandEnd(start);
    if (end == start)
        end = start + 1;  // a character no rule knows: a one-character operand
    // A reference inside the word: the word is a %double% reference built around it.
    if (HasReference() && reference_->marker < end)
        return ScanDoubleReference(end);

    if (end - start == 3 && *SkipBlanks(end) != ':') {
        if (AsciiLower(start[0]) == 'n' && AsciiLower(start[1]) == 'o' && AsciiLower(start[2]) == 't') {
            cursor_ = end;
            return Append(TkLowNot, start) ? Ok : Fail;
        }
        if (AsciiLower(start[0]) == 'n' && AsciiLower(start[1]) == 'e' && AsciiLower(start[2]) == 'w') {
            cursor_ = end;
            return ConcatenateIfAfterOperand(start) && AppendCall(TkNew, &OpNew, 1, start) ? Ok : Fail;
        }
    }
    char* text = CopyText(start, end);
    if (!text || !ConcatenateIfAfterOperand(start))
        return Fail;
    InfixToken* operand = Append(TkOperand, start);
    if (!operand)
        return Fail;
    operand->token.text = text;
    cursor_ = end;
    return Ok;
}

ResultCode Scanner::ScanReference() {
    ArgRef& reference = *reference_;
    if (reference.is_function) {
        if (!reference.target) {
            // Calls are bound before compiling; one that is not names no function.
            std::string name(reference.marker, reference.length);
            return CompileError(c_, Message::NonexistentFunction, name.c_str());
        }
        if (!ConcatenateIfAfterOperand(reference.marker))
            return Fail;
        if (!AppendCall(TkCall, static_cast<Func*>(reference.target), 0, reference.marker))
            return Fail;
        cursor_ = reference.marker + reference.length;
        ++reference_;
        // The reference may or may not count the parenthesis that opens the parameters.
        if (cursor_[-1] == '(' && !Append(TkOpenParen, cursor_ - 1))
            return Fail;
        return Ok;
    }
    const char deref = g_load_settings.deref_char;
    const char* after = reference.marker + reference.length;
    if (*reference.marker == deref || *after == deref) {
        const char* end = FindOperandEnd(cursor_);
        return ScanDoubleReference(end > after ? end : after);
    }

    if (!ConcatenateIfAfterOperand(reference.marker))
        return Fail;
    auto* variable = static_cast<Variable*>(reference.target);
    InfixToken* operand = Append(TkDynamic, reference.marker);
    if (!operand)
        return Fail;
    if (variable->kind == KindBuiltIn && AsciiEqualIgnoringCase(variable->name, "true")) {
        operand->token.kind = TkInteger;
        operand->token.int_value = 1;
    } else if (variable->kind == KindBuiltIn && AsciiEqualIgnoringCase(variable->name, "false")) {
        operand->token.kind = TkInteger;
        operand->token.int_value = 0;
    } else if (variable->kind == KindBuiltIn && AsciiEqualIgnoringCase(variable->name, "A_PtrSize")) {
        operand->token.kind = TkInteger;
        operand->token.int_value = static_cast<int64_t>(sizeof(void*));
    } else {
        // Without #NoEnv an ordinary variable may stand for an environment variable, which
        // is decided each time it is read.
        bool plain = variable->kind == KindOrdinary && g_load_settings.no_env;
        operand->token.kind = plain ? TkVar : TkDynamic;
        operand->token.variable = variable;
        operand->token.aux = nullptr;
    }
    cursor_ = after;
    ++reference_;
    return Ok;
}

// A name built at run time, such as %prefix%suffix or x%i%: the operand's text is copied
// with the references inside it, whose markers are moved into the copy. The list ends with
// an empty entry, which becomes the call record when "(" follows.
ResultCode Scanner::ScanDoubleReference(const char* end) {
    const char* start = cursor_;
    const char deref = g_load_settings.deref_char;
    // Only %name% references supply parts of the name; a plain name inside the word is text.
    int count = 0;
    for (ArgRef* reference = reference_; reference->marker && reference->marker < end; ++reference)
        count += *reference->marker == deref;
    size_t list_size = sizeof(ArgRef) * static_cast<size_t>(count + 1);
    // The list must fit in one arena block.
    auto* list = list_size <= LoadArena::BlockSize ? static_cast<ArgRef*>(g_script.arena.Allocate(list_size)) : nullptr;
    char* text = list ? CopyText(start, end) : nullptr;
    if (!text)
        return CompileError(c_, Message::OutOfMemory);
    int index = 0;
    for (; HasReference() && reference_->marker < end; ++reference_) {
        if (*reference_->marker != deref)
            continue;
        list[index] = *reference_;
        list[index].marker = text + (reference_->marker - start);
        ++index;
    }
    list[count] = ArgRef{};

    if (!ConcatenateIfAfterOperand(start))
        return Fail;
    InfixToken* operand = Append(TkDynamic, start);
    if (!operand)
        return Fail;
    operand->token.references = list;
    operand->token.double_reference_text = text;
    cursor_ = end;
    if (*cursor_ == '(') {
        CallSite* site = NewCallSite(c_, nullptr, 0, start);
        if (!site)
            return Fail;
        list[count].is_function = 1;
        list[count].target = site;
        InfixToken* call = Append(TkCall, start);
        if (!call)
            return Fail;
        call->token.call = site;
    }
    return Ok;
}

}  // namespace

ResultCode ScanExpression(Compilation& compilation) { return Scanner(compilation).Run(); }

}  // namespace expression_compiler
