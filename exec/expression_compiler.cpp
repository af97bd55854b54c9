// Stage 2 of compiling an expression: infix tokens to postfix with an operator stack,
// counting and checking the parameters of calls, rewriting object syntax into calls of the
// operator functions, linking the short-circuit operators, and the final array in the
// load-time arena.
#include "exec/expression_compiler.h"

#include <memory>

#include "exec/eval_value.h"
#include "exec/expression_compiler_internal.h"
#include "exec/messages.h"
#include "exec/object_seam.h"
#include "exec/error_reporting.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/variable.h"

namespace expression_compiler {


ResultCode CompileError(Compilation& compilation, Message message, const char* extra) {
    ReportError(compilation.line, message, Severity::Error, extra);
    return Fail;
}

CallSite* NewCallSite(Compilation& compilation, Func* function, int parameter_count, const char* text) {
    auto* site = static_cast<CallSite*>(g_script.arena.Allocate(sizeof(CallSite)));
    if (!site) {
        CompileError(compilation, Message::OutOfMemory);
        return nullptr;
    }
    *site = CallSite{function, parameter_count, 0, text};
    return site;
}

namespace {

// While this is null, a DllCall name stays a string in the compiled expression.
DllFunctionResolver g_dll_function_resolver = nullptr;

// Matches a get or a method call but not a set or an increment, so a site that Pop has rewritten
// no longer counts as a plain access.
bool IsMemberAccess(const EvalToken& token) {
    return token.kind == TkCall && token.call &&
           (token.call->function == &OpMemberGet || token.call->function == &OpMethodCall);
}

bool IsSingleVariable(const EvalToken& token) {
    return token.kind == TkVar || (token.kind == TkDynamic && token.aux == nullptr);
}

// Operands go straight to the output, while operators and openers wait on the stack until what
// follows shows that their operands are complete. Stack and output hold pointers to the same
// tokens, so changing a token's kind in place changes it wherever it is already queued. Run is
// meant for one pass over a fresh Compilation.
class Converter {
public:
    explicit Converter(Compilation& compilation) : c_(compilation) {}
    ResultCode Run();

private:
    // Does not test for an empty stack: Run puts a TkBegin token at the bottom first, and the
    // loops that look for an opener stop there.
    EvalToken* Top() { return c_.stack[c_.stack_count - 1]; }
    void Push(EvalToken* token) { c_.stack[c_.stack_count++] = token; }
    void Output(EvalToken* token) { c_.postfix[c_.postfix_count++] = token; }
    EvalToken* Create(TokenKind kind) {
        EvalToken* token = &c_.created[c_.created_count++];
        *token = EvalToken{};
        token->kind = kind;
        return token;
    }
    EvalToken& Infix(int index) { return c_.infix[index].token; }

    ResultCode Pop(int next_index);
    void MakeAssignable(EvalToken& token);
    ResultCode HandleSeparator(int& index);
    ResultCode EndParameter(int index, EvalToken& opener);
    ResultCode HandleColon(int index);
    ResultCode HandleOperator(int index);
    ResultCode Finish(int index);
    ResultCode MakeFinalArray();
    void ResolveDllFunction(int index);

    Compilation& c_;
};

ResultCode Converter::Run() {
    c_.begin = EvalToken{};
    c_.begin.kind = TkBegin;
    Push(&c_.begin);
    for (int index = 0; index < c_.infix_count; ++index) {
        // Pop marks a ++ or -- this way once it has been merged into a member increment; handling
        // it again would increment twice.
        if (c_.infix[index].skipped)
            continue;
        EvalToken& token = Infix(index);
        switch (token.kind) {
        case TkString:
        case TkInteger:
        case TkFloat:
        case TkVar:
        case TkOperand:
        case TkObject:
        case TkDynamic: {
            // A variable that is assigned, incremented or decremented is the variable itself,
            // never the value an environment variable of its name would lend it.
            TokenKind next = Infix(index + 1).kind;
            TokenKind top = Top()->kind;
            if (IsAssignment(next) || next == TkPostIncrement || next == TkPostDecrement || top == TkPreIncrement ||
                top == TkPreDecrement)
                MakeAssignable(token);
            Output(&token);
            break;
        }
        case TkDot:
            token.kind = TkCall;
            // Pushed and popped at once, without releasing the operators already waiting, so a
            // member access binds tighter than they do. Going through Pop lets the token after it
            // turn the access into a set or an increment.
            Push(&token);
            if (Pop(index + 1) != Ok)
                return Fail;
            break;
        case TkCall:
            Push(&token);
            // The parenthesis is consumed here because the TkOpenParen case would take it for
            // grouping and clear the parameter list. Example: f(a, b) pushes f and "(", outputs a,
            // counts 1 at the comma, outputs b, counts 2 at ")", then pops f, giving the postfix a
            // b f.
            if (Infix(index + 1).kind == TkOpenParen) {
                ++index;
                EvalToken& paren = Infix(index);
                // Each opener remembers the list around it, which makes nesting work: in f(g(1),
                // 2), the ")" of g makes f's list current again, so the 2 is counted for f.
                paren.saved_list = c_.current_list;
                Push(&paren);
                c_.current_list = token.call;
            } else if (Pop(index + 1) != Ok) {
                return Fail;
            }
            break;
        case TkOpenParen:
            token.saved_list = c_.current_list;
            if (Top()->kind == TkNew) {
                // new Cls(args): the parentheses hold the constructor's parameters.
                Top()->kind = TkCall;
                c_.current_list = Top()->call;
            } else {
                // With no current list, commas inside the group act as operators instead of
                // counting parameters.
                c_.current_list = nullptr;  // grouping
            }
            Push(&token);
            break;
        case TkOpenBracket:
        case TkOpenBrace:
            token.saved_list = c_.current_list;
            c_.current_list = token.call;
            Push(&token);
            break;
        case TkComma:
        case TkCloseParen:
        case TkCloseBracket:
        case TkCloseBrace:
            if (HandleSeparator(index) != Ok)
                return Fail;
            break;
        case TkElse:
            if (HandleColon(index) != Ok)
                return Fail;
            break;
        case TkEnd: return Finish(index);
        default:
            if (HandleOperator(index) != Ok)
                return Fail;
            break;
        }
    }
    return Fail;  // the scanner always ends the infix tokens with TkEnd
}

// Only ordinary and clipboard variables become TkVar; other kinds stay dynamic. The aux test comes
// first because `variable` is read only for a token that names its variable directly.
void Converter::MakeAssignable(EvalToken& token) {
    if (token.kind != TkDynamic || token.aux != nullptr)
        return;
    uint8_t kind = token.variable->kind;
    if (kind == KindOrdinary || kind == KindClipboard)
        token.kind = TkVar;
}

// Moves the top of the operator stack to the output. A member access looks at the token
// after it: before an assignment it becomes the member set that the assignment performs
// (a compound one fetching the old value first), before ++ or -- and after a prefix ++ or --
// it becomes the member increment.
ResultCode Converter::Pop(int next_index) {
    EvalToken* token = c_.stack[--c_.stack_count];
    // A short-circuit link is set once the token has been output, so one left from earlier must
    // not survive.
    token->circuit = nullptr;
    if (IsMemberAccess(*token)) {
        CallSite& site = *token->call;
        InfixToken& next = c_.infix[next_index];
        TokenKind next_kind = next.token.kind;
        if (IsAssignment(next_kind)) {
            int target_and_keys = site.parameter_count;
            // The access itself is not output here. Its site moves to the assignment token, which
            // becomes the call when it is popped after the right-hand side; the extra parameter is
            // the value to store.
            site.function = &OpMemberSet;
            ++site.parameter_count;
            next.token.call = &site;
            if (next_kind != TkAssign) {
                // The fetch leaves the target and keys on the stack for the set that follows.
                int fetch_parameters = 0;
                // A target with one key makes 2, which the fetch assumes when it gets no
                // parameter. Example: a[i] += 5 becomes a i fetch 5 + set with 3 parameters, while
                // a[i, j] += 5 becomes a i j 3 fetch 5 + set with 4, the added 3 telling the fetch
                // how many values to keep.
                if (target_and_keys != 2) {
                    EvalToken* count = Create(TkInteger);
                    count->int_value = target_and_keys;
                    Output(count);
                    fetch_parameters = 1;
                }
                CallSite* fetch_site = NewCallSite(c_, &OpMemberFetch, fetch_parameters, site.text);
                if (!fetch_site)
                    return Fail;
                EvalToken* fetch = Create(TkCall);
                fetch->call = fetch_site;
                Output(fetch);
            }
            return Ok;
        }
        // The increment function does the whole job, so the sign itself must vanish: a postfix one
        // is marked skipped ahead of Run, and a prefix one, waiting just below the access, is
        // taken off the stack.
        if (next_kind == TkPostIncrement || next_kind == TkPostDecrement) {
            site.function = MemberIncrementFunction(next_kind);
            next.skipped = true;
        } else if (Top()->kind == TkPreIncrement || Top()->kind == TkPreDecrement) {
            site.function = MemberIncrementFunction(Top()->kind);
            --c_.stack_count;
        }
        Output(token);
        return Ok;
    }
    // A call on an assignment token means a member is assigned; without one, the assignment goes
    // out as it is. For a compound form the arithmetic operator goes out first, so that the set
    // receives the combined value.
    if (IsAssignment(token->kind) && token->call) {
        if (token->kind != TkAssign)
            Output(Create(OperatorOfCompoundAssignment(token->kind)));
        token->kind = TkCall;
    } else if (token->kind == TkNew || token->kind == TkRegExMatch) {
        token->kind = TkCall;
    }
    Output(token);
    return Ok;
}

ResultCode Converter::HandleSeparator(int& index) {
    EvalToken& token = Infix(index);
    TokenKind kind = token.kind;
    for (;;) {
        EvalToken* top = Top();
        if (IsOpener(top->kind))
            break;
        if (top->kind == TkBegin) {
            if (kind == TkComma)
                break;
            return CompileError(c_, kind == TkCloseParen     ? Message::UnexpectedCloseParen
                                    : kind == TkCloseBracket ? Message::UnexpectedCloseBracket
                                                             : Message::UnexpectedCloseBrace);
        }
        if (Pop(index) != Ok)
            return Fail;
    }
    EvalToken& opener = *Top();
    if (kind != TkComma) {
        TokenKind expected = kind == TkCloseParen ? TkOpenParen : kind == TkCloseBracket ? TkOpenBracket : TkOpenBrace;
        if (opener.kind != expected)
            return CompileError(c_, kind == TkCloseParen     ? Message::UnexpectedCloseParen
                                    : kind == TkCloseBracket ? Message::UnexpectedCloseBracket
                                                             : Message::UnexpectedCloseBrace);
    }
    if (opener.kind != TkBegin && c_.current_list && EndParameter(index, opener) != Ok)
        return Fail;

    switch (kind) {
    case TkComma:
        if (c_.current_list)
            return Ok;  // it only separated parameters
        Push(&token);
        // After a top-level comma, "x = 1" assigns, also in chains such as a = b = 1.
        for (int next = index + 1; IsSingleVariable(Infix(next)) && Infix(next + 1).kind == TkEqual; next += 2) {
            Infix(next + 1).kind = TkAssign;
            MakeAssignable(Infix(next));
        }
        return Ok;
    case TkCloseParen: {
        CallSite* list = c_.current_list;
        if (list && list->function && list->parameter_count < list->function->minimum_parameters && !list->is_variadic)
            return CompileError(c_, Message::TooFewParameters, list->text);
        --c_.stack_count;  // the "(" itself produces nothing
        c_.current_list = opener.saved_list;
        if (Top()->kind == TkCall)
            return Pop(index + 1);
        return Ok;
    }
    default: {
        opener.kind = TkCall;
        CallSite& site = *opener.call;
        if (kind == TkCloseBracket && c_.infix[index].position[1] == '(') {
            // a[b](c) calls the method b of a; anything longer before "(" is refused.
            if (site.function != &OpMemberGet || site.parameter_count != 2)
                return CompileError(c_, Message::UnsupportedMethodCall, site.text);
            site.function = &OpMethodCall;
            ++index;
            EvalToken& paren = Infix(index);
            paren.saved_list = opener.saved_list;
            Push(&paren);
            return Ok;
        }
        c_.current_list = opener.saved_list;
        return Pop(index + 1);
    }
    }
}

// A comma or closer ends a parameter of the current list: count it, check the count against
// the function, and give an empty parameter its default.
ResultCode Converter::EndParameter(int index, EvalToken& opener) {
    TokenKind kind = Infix(index).kind;
    TokenKind previous_kind = Infix(index - 1).kind;
    bool right_after_opener = &Infix(index - 1) == &opener;
    if (kind != TkComma && previous_kind == TkComma)
        return CompileError(c_, Message::BlankParameter, c_.current_list->text);
    if (kind != TkComma && right_after_opener)
        return Ok;  // f() and [] pass nothing

    CallSite& site = *c_.current_list;
    Func* function = site.function;
    if (function && !site.is_variadic && !function->is_variadic && site.parameter_count >= function->parameter_count)
        return CompileError(c_, Message::TooManyParameters, site.text);

    if (kind == TkComma && (previous_kind == TkComma || right_after_opener)) {
        // f(a,,b): the middle parameter takes its default, which only user functions have.
        const FuncParameter* parameter = function && !function->is_built_in && function->parameters &&
                                                 site.parameter_count >= function->minimum_parameters &&
                                                 site.parameter_count < function->parameter_count
                                             ? &function->parameters[site.parameter_count]
                                             : nullptr;
        if (!parameter || parameter->default_kind == DefaultNone)
            return CompileError(c_, Message::BlankParameter, site.text);
        EvalToken* value = nullptr;
        switch (parameter->default_kind) {
        case DefaultString:
            value = Create(TkString);
            value->text = const_cast<char*>(parameter->default_value.text);
            break;
        case DefaultInteger:
            value = Create(TkInteger);
            value->int_value = parameter->default_value.integer;
            break;
        default:
            value = Create(TkFloat);
            value->float_value = parameter->default_value.number;
            break;
        }
        Output(value);
        ++site.parameter_count;
        return Ok;
    }

    ++site.parameter_count;
    if (site.parameter_count == 1 && function && function->is_built_in && function->name &&
        !IsOperatorFunction(function) && AsciiEqualIgnoringCase(function->name, "DllCall"))
        ResolveDllFunction(index);
    if (opener.kind == TkOpenBrace && site.parameter_count % 2 != 0)
        return CompileError(c_, Message::MissingKeyInObjectLiteral);
    return Ok;
}

// DllCall("Name", ...): a function that can be found now is called through its address.
void Converter::ResolveDllFunction(int index) {
    if (!g_dll_function_resolver || index < 2)
        return;
    // The name must be a string right after the opener and also the last token output, which
    // proves that it is the whole first parameter. With "a" . "b" the operator would come last,
    // and the call is left alone.
    EvalToken& literal = Infix(index - 1);
    if (literal.kind != TkString || !IsOpener(Infix(index - 2).kind) || c_.postfix_count == 0 ||
        c_.postfix[c_.postfix_count - 1] != &literal)
        return;
    void* address = g_dll_function_resolver(literal.text);
    if (!address)
        return;
    EvalToken* resolved = Create(TkInteger);
    // Converting through uintptr_t keeps the address unsigned: on a 32-bit build 0x80000000
    // becomes 2147483648, not a negative number.
    resolved->int_value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(address));
    c_.postfix[c_.postfix_count - 1] = resolved;
}

ResultCode Converter::HandleColon(int index) {
    EvalToken& colon = Infix(index);
    for (;;) {
        EvalToken* top = Top();
        switch (top->kind) {
        case TkBegin: return CompileError(c_, Message::ColonWithoutQuestionMark);
        case TkOpenParen: return CompileError(c_, Message::MissingCloseParenBeforeColon);
        case TkOpenBracket: return CompileError(c_, Message::MissingCloseBracketBeforeColon);
        case TkOpenBrace:
            ++c_.current_list->parameter_count;  // the key just written
            return Ok;
        case TkThen:
            // The then-branch is complete: its end jumps past the else-branch.
            top->circuit = &colon;
            Output(top);
            c_.stack[c_.stack_count - 1] = &colon;
            return Ok;
        default:
            if (Pop(index) != Ok)
                return Fail;
        }
    }
}

ResultCode Converter::HandleOperator(int index) {
    EvalToken& token = Infix(index);
    TokenKind next = Infix(index + 1).kind;
    // An asterisk right before a closer has no right operand, so it is a marker and not a
    // multiplication. It must be caught before the precedence loop, which would push it.
    if (token.kind == TkMultiply && c_.current_list && (next == TkCloseParen || next == TkCloseBracket)) {
        c_.current_list->is_variadic = 1;  // f(args*) spreads an array over the parameters
        return Ok;
    }
    int precedence = Precedence(token.kind);
    for (;;) {
        EvalToken* top = Top();
        // Odd levels group right to left and even ones left to right. With both operators at 5, 5
        // < 6 pushes; with both at 6, 6 < 6 fails and the earlier one is popped first. An
        // assignment goes above even a tighter operator, which would otherwise take the variable
        // before it is assigned, and a power waits for the sign of its exponent, as in 2 ** -1.
        bool push = Precedence(top->kind) < precedence + (precedence % 2) ||
                    (IsAssignment(token.kind) && top->kind != TkDeref) ||
                    (top->kind == TkPower && (IsUnaryKind(token.kind) || token.kind == TkLowNot));
        if (push) {
            Push(&token);
            // The left operand ends with the last token output: evaluation can skip from
            // there to the operator once the left value decides the outcome.
            if ((token.kind == TkThen || token.kind == TkOr || token.kind == TkAnd) && c_.postfix_count > 0)
                c_.postfix[c_.postfix_count - 1]->circuit = &token;
            return Ok;
        }
        if (Pop(index) != Ok)
            return Fail;
    }
}

ResultCode Converter::Finish(int index) {
    for (;;) {
        switch (Top()->kind) {
        case TkBegin: return MakeFinalArray();
        case TkOpenParen: return CompileError(c_, Message::MissingCloseParen);
        case TkOpenBracket: return CompileError(c_, Message::MissingCloseBracket);
        case TkOpenBrace: return CompileError(c_, Message::MissingCloseBrace);
        default:
            if (Pop(index) != Ok)
                return Fail;
        }
    }
}

ResultCode Converter::MakeFinalArray() {
    int count = c_.postfix_count;
    // A header token before the array holds the count, so that the evaluator sizes its stack
    // without walking the array each time it runs.
    size_t size = sizeof(EvalToken) * static_cast<size_t>(count + 2);
    auto* block = size <= LoadArena::BlockSize ? static_cast<EvalToken*>(g_script.arena.Allocate(size)) : nullptr;
    if (!block)
        return CompileError(c_, Message::OutOfMemory);
    block[0] = EvalToken{};
    block[0].kind = TkBegin;
    block[0].int_value = count;
    EvalToken* final_tokens = block + 1;
    for (int i = 0; i < count; ++i) {
        EvalToken& token = final_tokens[i];
        token = *c_.postfix[i];
        if (token.kind == TkOperand) {
            token.cached_integer = nullptr;
            if (IsNumber(token.text, AllowNegative) == IntegerNumber) {
                auto* cell = static_cast<int64_t*>(g_script.arena.Allocate(sizeof(int64_t)));
                if (!cell)
                    return CompileError(c_, Message::OutOfMemory);
                *cell = TextToInteger(token.text);
                token.cached_integer = cell;
            }
        } else if (token.kind == TkCall || IsOpener(token.kind)) {
            token.aux = nullptr;  // the saved parameter list mattered only while compiling
        }
        // Short-circuit targets always lie further on; one that went nowhere is dropped.
        EvalToken* target = token.circuit;
        token.circuit = nullptr;
        for (int j = i + 1; target && j < count; ++j) {
            if (c_.postfix[j] == target) {
                token.circuit = &final_tokens[j];
                break;
            }
        }
    }
    final_tokens[count] = EvalToken{};
    final_tokens[count].kind = TkEnd;
    c_.argument->compiled = final_tokens;
    return Ok;
}

}  // namespace

ResultCode ConvertToPostfix(Compilation& compilation) { return Converter(compilation).Run(); }

}  // namespace expression_compiler

using namespace expression_compiler;

namespace {

// Clears what one compilation used, so that the next finds the arrays as a fresh record
// would have them. Only the used entries (and a few past them, which a scan may write before
// it counts them) are cleared: clearing the whole record, tens of kilobytes, was most of the
// cost of loading a script of short expressions.
void ClearUsed(Compilation& compilation) {
    auto clear = [](auto& array, int count) {
        constexpr int size = static_cast<int>(sizeof array / sizeof array[0]);
        int end = count + 4 < size ? count + 4 : size;
        for (int i = 0; i < end; ++i)
            array[i] = {};
    };
    clear(compilation.infix, compilation.infix_count);
    clear(compilation.created, compilation.created_count);
    clear(compilation.stack, compilation.stack_count);
    clear(compilation.postfix, compilation.postfix_count);
    compilation.infix_count = compilation.created_count = 0;
    compilation.stack_count = compilation.postfix_count = 0;
    compilation.begin = {};
    compilation.current_list = nullptr;
}

}  // namespace

ResultCode CompileExpression(Line& line, LineArg& argument) {
    // One record serves every compilation: loading compiles one expression at a time, and
    // nothing compiles while another compilation runs.
    static std::unique_ptr<Compilation> reusable = std::make_unique<Compilation>();
    Compilation* compilation = reusable.get();
    struct Cleaner {
        Compilation* compilation;
        ~Cleaner() { ClearUsed(*compilation); }
    } cleaner{compilation};
    compilation->line = &line;
    compilation->argument = &argument;
    compilation->text = argument.text ? argument.text : "";
    compilation->text_end = compilation->text + argument.length;
    if (ScanExpression(*compilation) != Ok)
        return Fail;
    return ConvertToPostfix(*compilation);
}

// Affects expressions compiled from now on; an address already compiled in stays as it is.
void SetDllFunctionResolver(DllFunctionResolver resolver) { g_dll_function_resolver = resolver; }
