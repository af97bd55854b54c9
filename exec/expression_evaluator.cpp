// The expression evaluator: walks a compiled postfix array with a stack of values, resolves
// dynamic variables, applies the operators, follows the short-circuit links, calls functions,
// and delivers the final value as the line's command needs it.
#include "exec/expression_evaluator.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "exec/eval_value.h"
#include "exec/messages.h"
#include "exec/expression_compiler.h"
#include "exec/expression_operators.h"
#include "exec/function_call.h"
#include "exec/loops.h"
#include "exec/object_seam.h"
#include "exec/thread_state.h"
#include "exec/error_reporting.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/script_model.h"
#include "vars/builtin_variables.h"
#include "vars/variable.h"

namespace {

// Whether a token is an integer without looking at any text: a number, an operand whose
// integer was read at load, or an ordinary variable holding a valid cached integer. For
// these TokenNumberType answers IntegerNumber without side effects.
bool IsKnownInteger(const EvalToken& token) {
    switch (token.kind) {
    case TkInteger: return true;
    case TkOperand: return token.cached_integer != nullptr;
    case TkVar: {
        const Variable& variable = *token.variable->Target();
        return variable.kind == KindOrdinary && (variable.attributes & AttributeIntegerValid);
    }
    default: return false;
    }
}

// Whether a built-in variable's name is `expected` (at least three letters), ignoring case.
// The third letter tells most built-in names apart before the whole name is compared.
bool BuiltInNameIs(const char* name, const char* expected) {
    return name[0] && name[1] && AsciiLower(name[2]) == AsciiLower(expected[2]) && AsciiEqualIgnoringCase(name, expected);
}

// The integer of a token IsKnownInteger accepted.
int64_t KnownIntegerOf(const EvalToken& token) {
    switch (token.kind) {
    case TkInteger: return token.int_value;
    case TkOperand: return *token.cached_integer;
    default: return token.variable->Target()->value.integer;
    }
}

// Intermediate texts come from a fixed area in pieces of up to LargestScratchPiece bytes
// while it lasts; larger pieces and the rest come from the heap, at most MaxHeapBlocks per
// evaluation, which bounds what one runaway expression can hold.
constexpr size_t ScratchAreaSize = 40000;
constexpr size_t LargestScratchPiece = 4096;
constexpr size_t MaxHeapBlocks = 200;

// The working storage of one evaluation. Evaluations nest through function calls, one frame
// per depth; frames are kept for reuse, so a recursive function does not allocate them anew.
struct Frame {
    std::vector<EvalToken> values;
    std::vector<EvalToken*> slots;  // slots[i] is &values[i]: parameter lists point into it
    std::vector<Func*> dynamic_functions;
    std::unique_ptr<char[]> scratch{new char[ScratchAreaSize]};
    size_t scratch_used = 0;
    std::vector<char*> heap_blocks;

    void Prepare(size_t token_count) {
        if (values.size() < token_count)
            Grow(token_count);
        scratch_used = 0;
    }
    void Grow(size_t token_count) {
        values.resize(token_count);
        slots.resize(token_count);
        dynamic_functions.resize(token_count);
        for (size_t i = 0; i < token_count; ++i)
            slots[i] = &values[i];
    }
};

std::vector<std::unique_ptr<Frame>> g_frames;
size_t g_depth = 0;

class Evaluation {
public:
    Evaluation(Line& line, Frame& frame) : line_(line), f_(frame) {}
    ~Evaluation();
    void ReleaseAll();

    // Ok with the value in Result(), or the failing code after a reported error.
    ResultCode Run(const EvalToken* postfix);
    EvalToken& Result() { return result_; }
    // Null after reporting that memory ran out.
    char* Allocate(size_t size);
    // The text of a value; numbers are written into `number_buffer` (NumberBufferSize bytes).
    const char* TextOf(const EvalToken& token, char* number_buffer);

private:
    enum class Step {
        Push,     // the value goes on the stack (after the short-circuit step)
        Nothing,  // nothing to push
        Quiet,    // the expression yields the empty string, without an error
        Failed,   // stop; failure_code_ says how
    };

    void Drop(EvalToken& value) {
        if (value.kind == TkObject)
            ReleaseObjectReference(value.object);
    }
    EvalToken Pop() {
        EvalToken value;
        CopyToken(value, f_.values[--top_]);
        return value;
    }
    // Stops the evaluation; the error has been reported (or the thread ended) already.
    Step Failure(ResultCode code = Fail) {
        failure_code_ = code;
        return Step::Failed;
    }
    Step OutOfMemory() {
        ReportError(&line_, Message::OutOfMemory, Severity::RunTimeError);
        return Failure();
    }

    bool TryFastStep(const EvalToken& token);
    Step Operate(const EvalToken& token, EvalToken& value, const EvalToken*& circuit_source, const EvalToken*& next);
    Step ReadVariable(Variable* variable, EvalToken& value);
    Step ResolveDynamic(const EvalToken& token, EvalToken& value);
    Step Call(const EvalToken& token, EvalToken& value);
    Step TakeResult(EvalToken& result, bool built_in, EvalToken& value);
    Step Unary(TokenKind kind, EvalToken& value);
    Step IncrementOrDecrement(TokenKind kind, EvalToken& value);
    Step Binary(TokenKind kind, EvalToken& value);
    Step Apply(TokenKind kind, const EvalToken& left, const EvalToken& right, EvalToken& value);
    Step Assign(const EvalToken& left, const EvalToken& right, EvalToken& value);
    Step CompoundAssign(TokenKind kind, const EvalToken& left, const EvalToken& right, EvalToken& value);
    bool TryAppendInPlace(Variable& variable, const EvalToken& right);
    Step AddressOf(const EvalToken& operand, EvalToken& value);

    Line& line_;
    Frame& f_;
    int top_ = 0;
    int dynamic_count_ = 0;
    EvalToken result_{};
    ResultCode failure_code_ = Fail;
};

Evaluation::~Evaluation() {
    // Usually the stack is empty and nothing came from the heap.
    if (top_ > 0 || !f_.heap_blocks.empty())
        ReleaseAll();
    f_.scratch_used = 0;
}

void Evaluation::ReleaseAll() {
    while (top_ > 0)
        Drop(f_.values[--top_]);
    for (char* block : f_.heap_blocks)
        free(block);
    f_.heap_blocks.clear();
}

char* Evaluation::Allocate(size_t size) {
    if (size <= LargestScratchPiece && f_.scratch_used + size <= ScratchAreaSize) {
        char* piece = f_.scratch.get() + f_.scratch_used;
        f_.scratch_used += size;
        return piece;
    }
    char* block = f_.heap_blocks.size() < MaxHeapBlocks ? static_cast<char*>(malloc(size)) : nullptr;
    if (!block) {
        ReportError(&line_, Message::OutOfMemory, Severity::RunTimeError);
        return nullptr;
    }
    f_.heap_blocks.push_back(block);
    return block;
}

const char* Evaluation::TextOf(const EvalToken& token, char* number_buffer) {
    if (token.kind == TkVar) {
        Variable& variable = *token.variable->Target();
        if (variable.kind != KindOrdinary) {
            size_t length = variable.GetText(nullptr);
            char* text = Allocate(length + 1);
            if (!text)
                return "";
            variable.GetText(text);
            return text;
        }
        // Reading an empty variable gives the unset-variable warning when #Warn asks for it.
        // (Measured first: an environment value of the same name would not fit.)
        if (variable.length == 0 && (variable.attributes & AttributeNeverAssigned) && variable.GetText(nullptr) == 0) {
            char empty[1];
            variable.GetText(empty);
        }
    }
    return TokenToText(token, number_buffer);
}

ResultCode Evaluation::Run(const EvalToken* postfix) {
    const EvalToken* token = postfix;
    while (token->kind != TkEnd) {
        // The common tokens that start no short-circuit step are handled on the stack itself:
        // plain operands, variables that hold their own value, and operators on two integers.
        if (!token->circuit && TryFastStep(*token)) {
            ++token;
            continue;
        }
        EvalToken value{};
        const EvalToken* circuit_source = token;  // whose short-circuit link the value follows
        const EvalToken* next = token + 1;
        Step step = Operate(*token, value, circuit_source, next);
        if (step == Step::Failed)
            return failure_code_;
        if (step == Step::Quiet) {
            result_ = StringToken("");
            return Ok;
        }
        if (step == Step::Nothing) {
            token = next;
            continue;
        }

        // The short-circuit step: a value that decides a condition, an || or an && skips
        // what its outcome makes unnecessary. Links only ever point further on.
        bool keep = true;
        const EvalToken* from = token;
        for (const EvalToken* circuit = circuit_source->circuit; circuit;) {
            if (circuit <= from) {
                Drop(value);
                result_ = StringToken("");
                return Ok;
            }
            if (circuit == circuit_source->circuit && value.kind == TkVar)
                value.variable->WarnIfUnset();  // the condition reads it as a truth value
            bool truth = TokenIsTrue(value);
            if (circuit->kind == TkThen) {
                Drop(value);
                keep = false;
                if (!truth) {
                    // A "?" that never met its ":" has no else-branch to go into: what follows
                    // it expects the ternary's value on the stack. The expression is then
                    // empty, as it is when such a condition is true.
                    if (!circuit->circuit || circuit->circuit->kind != TkElse) {
                        result_ = StringToken("");
                        return Ok;
                    }
                    next = circuit + 1;  // into the else-branch
                }
                break;
            }
            if (circuit->kind != TkOr && circuit->kind != TkAnd)
                break;
            Drop(value);
            if ((circuit->kind == TkOr) != truth) {
                keep = false;  // undecided: the right-hand side is evaluated
                break;
            }
            value = IntegerToken(truth ? 1 : 0);
            next = circuit + 1;
            from = circuit;
            circuit = circuit->circuit;
        }
        if (keep)
            CopyToken(f_.values[top_++], value);
        token = next;
    }
    // A well-formed expression leaves exactly one value.
    if (top_ != 1) {
        result_ = StringToken("");
        return Ok;
    }
    result_ = Pop();
    return Ok;
}

// What Operate would do for these tokens, done in place: true when the token was handled.
// Only values that hold no object reference are touched, so nothing needs releasing.
inline bool Evaluation::TryFastStep(const EvalToken& token) {
    TokenKind kind = token.kind;
    switch (kind) {
    case TkString:
    case TkInteger:
    case TkFloat:
    case TkVar:
    case TkOperand: {
        EvalToken& value = f_.values[top_++];
        value = token;
        value.circuit = nullptr;
        return true;
    }
    case TkDynamic: {
        if (token.aux)
            return false;
        // An ordinary variable that has a value of its own (or may not borrow the
        // environment's) is pushed as itself, as ReadVariable does.
        constexpr uint8_t HasValue = AttributeObject | AttributeIntegerValid | AttributeDoubleValid | AttributeTextOutOfDate;
        const Variable& target = *token.variable->Target();
        if (target.kind != KindOrdinary || (!g_load_settings.no_env && target.length == 0 && !(target.attributes & HasValue)))
            return false;
        SetVariableToken(f_.values[top_++], token.variable);
        return true;
    }
    case TkDivide:
    case TkConcat: return false;
    default: break;
    }
    if (kind < TkEqual || kind > TkFloorDivide || top_ < 2)
        return false;
    EvalToken& left = f_.values[top_ - 2];
    const EvalToken& right = f_.values[top_ - 1];
    if (!IsKnownInteger(left) || !IsKnownInteger(right))
        return false;
    int64_t a = KnownIntegerOf(left), b = KnownIntegerOf(right);
    auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    int64_t outcome;
    switch (kind) {
    case TkEqual:
    case TkEqualCase: outcome = a == b; break;
    case TkNotEqual: outcome = a != b; break;
    case TkGreater: outcome = a > b; break;
    case TkLess: outcome = a < b; break;
    case TkGreaterOrEqual: outcome = a >= b; break;
    case TkLessOrEqual: outcome = a <= b; break;
    // Arithmetic wraps modulo 2 to the 64th, done on the unsigned representation.
    case TkAdd: outcome = static_cast<int64_t>(ua + ub); break;
    case TkSubtract: outcome = static_cast<int64_t>(ua - ub); break;
    case TkMultiply: outcome = static_cast<int64_t>(ua * ub); break;
    case TkBitOr: outcome = static_cast<int64_t>(ua | ub); break;
    case TkBitXor: outcome = static_cast<int64_t>(ua ^ ub); break;
    case TkBitAnd: outcome = static_cast<int64_t>(ua & ub); break;
    default: {
        EvalToken result;
        if (!ApplyIntegerOperator(kind, a, b, result))
            result = StringToken("");
        --top_;
        left = result;
        return true;
    }
    }
    --top_;
    SetIntegerToken(left, outcome);
    return true;
}

Evaluation::Step Evaluation::Operate(const EvalToken& token, EvalToken& value, const EvalToken*& circuit_source,
                                     const EvalToken*& next) {
    switch (token.kind) {
    case TkString:
    case TkInteger:
    case TkFloat:
    case TkVar:
    case TkOperand:
        // A private copy: evaluating never alters the compiled array.
        value = token;
        value.circuit = nullptr;
        return Step::Push;
    case TkDynamic: return ResolveDynamic(token, value);
    case TkCall: return Call(token, value);
    case TkComma: {
        // The value of "a, b" is a's: the right one is evaluated for its effects only.
        if (top_ < 1)
            return Step::Quiet;
        EvalToken discarded = Pop();
        Drop(discarded);
        // As the left operand of || or && (or a condition) the value that stays decides.
        if (!token.circuit || top_ < 1)
            return Step::Nothing;
        value = Pop();
        return Step::Push;
    }
    case TkThen:
        // Reached after a true condition and its branch: skip the else-branch, and let the
        // branch's value continue as the value of the whole ternary.
        if (top_ < 1 || !token.circuit || token.circuit <= &token)
            return Step::Quiet;
        value = Pop();
        circuit_source = token.circuit;
        next = token.circuit + 1;
        return Step::Push;
    case TkElse:
        if (!token.circuit || top_ < 1)
            return Step::Nothing;
        value = Pop();
        return Step::Push;
    case TkOr:
    case TkAnd: {
        if (top_ < 1)
            return Step::Quiet;
        EvalToken right = Pop();
        if (right.kind == TkVar)
            right.variable->WarnIfUnset();
        value = IntegerToken(TokenIsTrue(right) ? 1 : 0);
        Drop(right);
        return Step::Push;
    }
    case TkNegate:
    case TkNot:
    case TkLowNot:
    case TkBitNot:
    case TkAddress:
    case TkDeref: return Unary(token.kind, value);
    case TkPreIncrement:
    case TkPreDecrement:
    case TkPostIncrement:
    case TkPostDecrement: return IncrementOrDecrement(token.kind, value);
    default: return Binary(token.kind, value);
    }
}

// --- Variables ---

Evaluation::Step Evaluation::ReadVariable(Variable* variable, EvalToken& value) {
    Variable& target = *variable->Target();
    switch (target.kind) {
    case KindBuiltIn:
        // The loop index and event information are numbers already; no text is made.
        // Recognised by their routines (by name before the routines are installed).
        if (target.getter ? IsLoopIndexGetter(target.getter) : BuiltInNameIs(target.name, "A_Index")) {
            value = IntegerToken(CurrentLoopIndex());
            return Step::Push;
        }
        if (target.getter ? IsEventInfoGetter(target.getter) : BuiltInNameIs(target.name, "A_EventInfo")) {
            value = IntegerToken(CurrentEventInfo());
            return Step::Push;
        }
        [[fallthrough]];
    case KindClipboard:
    case KindClipboardAll: {
        size_t length = target.GetText(nullptr);
        char* text = Allocate(length + 1);
        if (!text)
            return Failure();
        target.GetText(text);
        if (TakeClipboardReadFailure())
            return Failure();
        value = OperandToken(text);
        return Step::Push;
    }
    default: break;
    }
    // Without #NoEnv an empty variable lends the value of the environment variable of its name.
    constexpr uint8_t HasValue = AttributeObject | AttributeIntegerValid | AttributeDoubleValid | AttributeTextOutOfDate;
    if (!g_load_settings.no_env && target.length == 0 && !(target.attributes & HasValue)) {
        size_t length = target.GetText(nullptr);
        if (length) {
            char* text = Allocate(length + 1);
            if (!text)
                return Failure();
            target.GetText(text);
            value = OperandToken(text);
            return Step::Push;
        }
    }
    value = VariableToken(variable);
    return Step::Push;
}

Evaluation::Step Evaluation::ResolveDynamic(const EvalToken& token, EvalToken& value) {
    if (token.aux == nullptr)
        return ReadVariable(token.variable, value);

    // A %double% reference: the name is the literal text with each reference replaced by
    // its variable's value.
    char name[MaxVariableNameLength + 1];
    size_t length = 0;
    bool too_long = false;
    auto append = [&](const char* text, size_t count) {
        if (too_long || length + count > MaxVariableNameLength) {
            too_long = true;
            return;
        }
        memcpy(name + length, text, count);
        length += count;
    };
    const char* literal = token.double_reference_text;
    const ArgRef* reference = token.references;
    for (; reference->marker; ++reference) {
        append(literal, static_cast<size_t>(reference->marker - literal));
        auto* variable = static_cast<Variable*>(reference->target);
        size_t value_length = variable->GetText(nullptr);
        if (length + value_length > MaxVariableNameLength) {
            too_long = true;
        } else if (!too_long) {
            std::unique_ptr<char[]> text(new char[value_length + 1]);
            size_t copied = variable->GetText(text.get());
            append(text.get(), copied < value_length ? copied : value_length);
        }
        literal = reference->marker + reference->length;
    }
    append(literal, strlen(literal));
    name[length] = '\0';

    bool is_call = reference->is_function != 0;
    if (too_long || length == 0) {
        if (is_call)
            return Step::Quiet;
        value = StringToken("");
        return Step::Push;
    }
    if (is_call) {
        // The function is looked up now and handed to the call token that follows the
        // parameters; a function that cannot take them ends the expression quietly.
        auto* site = static_cast<CallSite*>(reference->target);
        Func* function = LookupFunction(name, length);
        if (!function || (function->minimum_parameters > site->parameter_count && !site->is_variadic))
            return Step::Quiet;
        f_.dynamic_functions[dynamic_count_++] = function;
        return Step::Nothing;
    }
    Variable* variable = LookupOrCreateVariable(ScopeMode::Dynamic, name, length);
    if (!variable)
        return Failure();
    return ReadVariable(variable, value);
}

// --- Calls ---

Evaluation::Step Evaluation::Call(const EvalToken& token, EvalToken& value) {
    const CallSite& site = *token.call;
    Func* function = site.function;
    if (!function) {
        if (dynamic_count_ == 0)
            return Step::Quiet;
        function = f_.dynamic_functions[--dynamic_count_];
    }
    int count = site.parameter_count;
    if (top_ < count)
        return Step::Quiet;
    EvalToken** parameters = &f_.slots[static_cast<size_t>(top_ - count)];
    // The fetch of a compound member assignment reads the target and keys left below its own
    // parameters (their number is its one parameter, else 2): they must be there.
    if (function == &OpMemberFetch) {
        int64_t below = count == 1 ? (parameters[0]->kind == TkInteger ? parameters[0]->int_value : 0) : 2;
        if (below < 1 || below > top_ - count)
            return Step::Quiet;
    }

    EvalToken result{};
    if (function->is_built_in) {
        result.scratch_buffer = Allocate(ResultScratchSize);
        if (!result.scratch_buffer)
            return Failure();
    }
    FunctionCallState state;
    ResultCode code = Ok;
    Step step;
    if (CallFunction(*function, result, code, parameters, count, site.is_variadic ? CallKind::Variadic : CallKind::Plain,
                     state)) {
        // Taken before the locals are cleared: a text result may live in one of them.
        step = TakeResult(result, function->is_built_in != 0, value);
    } else {
        Drop(result);
        step = code == Ok ? Step::Quiet : Failure(code);
    }
    if (state.function)
        FinishFunctionCall(state);
    for (int i = 0; i < count; ++i)
        Drop(*parameters[i]);
    top_ -= count;
    return step;
}

// A call's result becomes a value of this evaluation: numbers and objects as they are, text
// as a TkOperand (so a returned text that looks like a number acts as one), copied unless it
// already lives in memory this evaluation owns.
Evaluation::Step Evaluation::TakeResult(EvalToken& result, bool built_in, EvalToken& value) {
    switch (result.kind) {
    case TkInteger:
    case TkFloat:
    case TkObject:
    case TkVar:
        CopyToken(value, result);
        value.circuit = nullptr;
        return Step::Push;
    case TkString:
    case TkOperand: break;
    default: value = StringToken(""); return Step::Push;
    }
    const char* text = result.text ? result.text : "";
    if (built_in && result.heap_block) {
        if (f_.heap_blocks.size() >= MaxHeapBlocks) {
            free(result.heap_block);
            return OutOfMemory();
        }
        f_.heap_blocks.push_back(result.heap_block);
        value = OperandToken(text);
        return Step::Push;
    }
    if (built_in && text >= result.scratch_buffer && text < result.scratch_buffer + ResultScratchSize) {
        value = OperandToken(text);
        return Step::Push;
    }
    size_t length = strlen(text);
    char* copy = Allocate(length + 1);
    if (!copy)
        return Failure();
    memcpy(copy, text, length + 1);
    value = OperandToken(copy);
    return Step::Push;
}

// --- Operators ---

Evaluation::Step Evaluation::Unary(TokenKind kind, EvalToken& value) {
    if (top_ < 1)
        return Step::Quiet;
    EvalToken operand = Pop();
    Step step = Step::Push;
    // Taking an address is no read of the value; every other unary operator reads it.
    if (kind != TkAddress && operand.kind == TkVar)
        operand.variable->WarnIfUnset();
    switch (kind) {
    case TkNegate:
        if (!Negate(operand, TokenNumberType(operand), value))
            value = StringToken("");
        break;
    case TkNot:
    case TkLowNot: value = IntegerToken(TokenIsTrue(operand) ? 0 : 1); break;
    case TkBitNot:
        if (!Complement(operand, TokenNumberType(operand), value))
            value = StringToken("");
        break;
    case TkDeref: {
        if (TokenNumberType(operand) == NotNumber) {
            value = StringToken("");
            break;
        }
        // The lowest page is never readable: reading it would only crash.
        auto address = static_cast<uintptr_t>(TokenToInteger(operand));
        value = IntegerToken(address < 4096 ? 0 : *reinterpret_cast<const unsigned char*>(address));
        break;
    }
    default: step = AddressOf(operand, value); break;
    }
    Drop(operand);
    return step;
}

Evaluation::Step Evaluation::AddressOf(const EvalToken& operand, EvalToken& value) {
    if (operand.kind == TkObject) {
        value = IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(operand.object)));
        return Step::Push;
    }
    if (operand.kind != TkVar) {
        value = StringToken("");
        return Step::Push;
    }
    Variable& variable = *operand.variable->Target();
    if (variable.attributes & AttributeObject) {
        value = IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(variable.value.object)));
        return Step::Push;
    }
    if (variable.kind != KindOrdinary) {
        // The clipboard's text lives nowhere the variable owns: take the address of a copy.
        char number_buffer[NumberBufferSize];
        const char* text = TextOf(operand, number_buffer);
        value = IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(text)));
        return Step::Push;
    }
    // Writes through the address must stay visible, so the variable stops caching numbers.
    variable.DisableCache();
    value = IntegerToken(static_cast<int64_t>(reinterpret_cast<uintptr_t>(variable.contents)));
    return Step::Push;
}

Evaluation::Step Evaluation::IncrementOrDecrement(TokenKind kind, EvalToken& value) {
    if (top_ < 1)
        return Step::Quiet;
    EvalToken operand = Pop();
    if (operand.kind != TkVar) {
        Drop(operand);
        value = StringToken("");
        return Step::Push;
    }
    Variable& variable = *operand.variable;
    bool is_ordinary = variable.Target()->kind == KindOrdinary;
    bool increment = kind == TkPreIncrement || kind == TkPostIncrement;
    bool postfix = kind == TkPostIncrement || kind == TkPostDecrement;
    EvalToken old_value, new_value;
    switch (TokenNumberType(operand)) {
    case IntegerNumber: {
        int64_t old_integer = TokenToInteger(operand);
        auto changed = static_cast<uint64_t>(old_integer) + (increment ? 1 : static_cast<uint64_t>(-1));
        old_value = IntegerToken(old_integer);
        new_value = IntegerToken(static_cast<int64_t>(changed));
        if (variable.Assign(new_value.int_value) != Ok)
            return Failure();
        break;
    }
    case FloatNumber: {
        double old_number = TokenToFloat(operand);
        old_value = FloatToken(old_number);
        new_value = FloatToken(old_number + (increment ? 1.0 : -1.0));
        if (variable.Assign(new_value.float_value) != Ok)
            return Failure();
        break;
    }
    default:
        // Not a number: the variable is emptied and the value is empty.
        variable.AssignEmpty();
        value = postfix ? StringToken("") : operand;
        return Step::Push;
    }
    value = postfix ? old_value : is_ordinary ? operand : new_value;
    return Step::Push;
}

Evaluation::Step Evaluation::Binary(TokenKind kind, EvalToken& value) {
    if (top_ < 2)
        return Step::Quiet;
    EvalToken right = Pop();
    EvalToken left = Pop();
    Step step;
    if (kind == TkAssign)
        step = Assign(left, right, value);
    else if (IsAssignment(kind))
        step = CompoundAssign(OperatorOfCompoundAssignment(kind), left, right, value);
    else
        step = Apply(kind, left, right, value);
    Drop(left);
    Drop(right);
    return step;
}

// The value of left op right for every two-operand operator.
Evaluation::Step Evaluation::Apply(TokenKind kind, const EvalToken& left, const EvalToken& right, EvalToken& value) {
    if (kind != TkConcat) {
        // Two operands already known to be integers need no classifying.
        if (IsKnownInteger(left) && IsKnownInteger(right)) {
            // / divides in floating point even for two integers.
            bool has_value = kind == TkDivide
                                 ? ApplyNumericOperator(kind, left, IntegerNumber, right, IntegerNumber, value)
                                 : ApplyIntegerOperator(kind, KnownIntegerOf(left), KnownIntegerOf(right), value);
            if (!has_value)
                value = StringToken("");
            return Step::Push;
        }
        NumberType left_type = TokenNumberType(left);
        NumberType right_type = left_type == NotNumber ? NotNumber : TokenNumberType(right);
        if (left_type != NotNumber && right_type != NotNumber) {
            if (!ApplyNumericOperator(kind, left, left_type, right, right_type, value))
                value = StringToken("");
            return Step::Push;
        }
    }
    if (kind == TkEqual || kind == TkEqualCase || kind == TkNotEqual) {
        IObject* left_object = TokenObject(left);
        IObject* right_object = TokenObject(right);
        if (left_object || right_object) {
            bool same = left_object == right_object;
            value = IntegerToken(same == (kind != TkNotEqual) ? 1 : 0);
            return Step::Push;
        }
    }
    if (!IsRelational(kind) && kind != TkConcat) {
        // An operand that is not a number gives an empty result without its text being
        // copied; reading it is still a read of an unset variable.
        for (const EvalToken* operand : {&left, &right})
            if (operand->kind == TkVar)
                operand->variable->WarnIfUnset();
        value = StringToken("");
        return Step::Push;
    }
    char left_buffer[NumberBufferSize], right_buffer[NumberBufferSize];
    const char* left_text = TextOf(left, left_buffer);
    const char* right_text = TextOf(right, right_buffer);
    if (kind != TkConcat) {
        value = CompareTexts(kind, left_text, right_text);
        return Step::Push;
    }
    size_t left_length = strlen(left_text), right_length = strlen(right_text);
    char* joined = Allocate(left_length + right_length + 1);
    if (!joined)
        return Failure();
    memcpy(joined, left_text, left_length);
    memcpy(joined + left_length, right_text, right_length + 1);
    // Joined digits stay numeric unless a quoted literal took part.
    value = left.kind == TkString || right.kind == TkString ? StringToken(joined) : OperandToken(joined);
    return Step::Push;
}

Evaluation::Step Evaluation::Assign(const EvalToken& left, const EvalToken& right, EvalToken& value) {
    if (left.kind != TkVar) {
        value = StringToken("");
        return Step::Push;
    }
    if (AssignValue(*left.variable, right) != Ok)
        return Failure();
    // The clipboard keeps no value of its own to refer to: the assigned value is the result.
    if (left.variable->Target()->kind == KindOrdinary) {
        value = left;
    } else {
        value = right;
        if (value.kind == TkObject)
            AddObjectReference(value.object);
    }
    return Step::Push;
}

Evaluation::Step Evaluation::CompoundAssign(TokenKind kind, const EvalToken& left, const EvalToken& right,
                                            EvalToken& value) {
    if (left.kind != TkVar) {
        value = StringToken("");
        return Step::Push;
    }
    Variable& variable = *left.variable;
    if (kind == TkConcat && TryAppendInPlace(*variable.Target(), right)) {
        value = left;
        return Step::Push;
    }
    EvalToken combined{};
    if (Apply(kind, left, right, combined) == Step::Failed)
        return Step::Failed;
    ResultCode assigned = AssignValue(variable, combined);
    if (assigned != Ok)
        return Failure();
    value = variable.Target()->kind == KindOrdinary ? left : combined;
    return Step::Push;
}

// x .= y writes y after x's text when x's buffer has room, instead of building the joined
// text elsewhere and copying it back.
bool Evaluation::TryAppendInPlace(Variable& variable, const EvalToken& right) {
    constexpr uint8_t NotPlainText = AttributeObject | AttributeBinaryClipboard | AttributeNeverAssigned;
    if (variable.kind != KindOrdinary || variable.memory_kind == MemoryNone || (variable.attributes & NotPlainText))
        return false;
    // An empty variable adds nothing here; the general path reads it (its environment value,
    // its unset-variable warning) exactly once.
    if (right.kind == TkVar && right.variable->Target()->kind == KindOrdinary && !right.variable->Target()->length &&
        !(right.variable->Target()->attributes & AttributeTextOutOfDate))
        return false;
    char number_buffer[NumberBufferSize];
    const char* text = TextOf(right, number_buffer);
    size_t length = strlen(text);
    variable.Contents();  // writes the text of a cached number first
    if (length == 0)
        return false;
    // The appended text may lie in the variable's own buffer, which growing can move.
    bool own_text = text >= variable.contents && text < variable.contents + variable.capacity;
    if (variable.length + length + 1 > variable.capacity && (own_text || !variable.TryGrowForAppend(variable.length + length)))
        return false;
    // The appended text may be the variable's own: it lies before the end, so it is intact.
    memmove(variable.contents + variable.length, text, length);
    variable.length += static_cast<uint32_t>(length);
    variable.contents[variable.length] = '\0';
    return variable.Close() == Ok;
}

// --- Delivery ---

Frame& AddFrame() {
    g_frames.push_back(std::make_unique<Frame>());
    return *g_frames.back();
}

// The frame of the evaluation about to start at the current depth; only a new depth makes one.
inline Frame& AcquireFrame() {
    if (g_depth < g_frames.size())
        return *g_frames[g_depth];
    return AddFrame();
}

// Writes `length` bytes of `text` and a terminating zero at the area's position.
char* WriteText(ExpansionArea& area, const char* text, size_t length, ResultCode& result) {
    if (ReserveExpansionSpace(area, length + 1) != Ok) {
        result = Fail;
        return nullptr;
    }
    char* start = area.position;
    memmove(start, text, length);
    start[length] = '\0';
    area.position += length + 1;
    return start;
}

// One level of evaluation: a frame sized for the expression, counted in g_depth while it runs.
struct EvaluationLevel {
    explicit EvaluationLevel(const EvalToken* postfix) : frame(AcquireFrame()) {
        frame.Prepare(CompiledTokenCount(postfix) + 1);
        ++g_depth;
    }
    ~EvaluationLevel() { --g_depth; }
    EvaluationLevel(const EvaluationLevel&) = delete;
    EvaluationLevel& operator=(const EvaluationLevel&) = delete;
    Frame& frame;
};

}  // namespace

ResultCode EvaluateCondition(Line& line, int argument_index, bool& truth) {
    truth = false;
    auto* postfix = static_cast<const EvalToken*>(line.args[argument_index].compiled);
    if (!postfix)
        return Ok;
    EvaluationLevel level(postfix);
    Evaluation evaluation(line, level.frame);
    ResultCode result = evaluation.Run(postfix);
    if (result != Ok)
        return result;
    EvalToken& value = evaluation.Result();
    if (value.kind == TkVar)
        value.variable->WarnIfUnset();  // the condition reads it as a truth value
    truth = TokenIsTrueAsCondition(value);
    if (value.kind == TkObject)
        ReleaseObjectReference(value.object);
    // A clipboard read that failed inside the expression ends the thread, as it does for an
    // expanded argument.
    return TakeClipboardReadFailure() ? Fail : Ok;
}

ResultCode EvaluateStatement(Line& line, int argument_index, Variable* output) {
    // Neither an expression statement nor a := line writes any text, so the evaluation needs
    // no room in the expansion buffer.
    Variable* variables[1] = {output};  // all that a := line's delivery reads
    ExpansionArea area;
    area.variables = variables;
    ResultCode result = Ok;
    if (!EvaluateExpression(line, argument_index, result, nullptr, area))
        return result;
    return TakeClipboardReadFailure() ? Fail : Ok;
}

char* EvaluateExpression(Line& line, int argument_index, ResultCode& result, EvalToken* out_token, ExpansionArea& area) {
    result = Ok;
    const LineArg& argument = line.args[argument_index];
    auto* postfix = static_cast<const EvalToken*>(argument.compiled);
    if (!postfix)
        return g_empty_string;

    EvaluationLevel level(postfix);
    Evaluation evaluation(line, level.frame);
    result = evaluation.Run(postfix);
    if (result != Ok)
        return nullptr;
    EvalToken& value = evaluation.Result();
    // The value is handed out below; the evaluation no longer owns an object it holds.
    struct ObjectRelease {
        EvalToken& value;
        ~ObjectRelease() {
            if (value.kind == TkObject)
                ReleaseObjectReference(value.object);
        }
    } object_release{value};

    switch (line.action_type) {
    case ActionExpression: return g_empty_string;
    case ActionAssignExpression: {
        Variable* output = area.variables ? area.variables[0] : nullptr;
        if (output && AssignValue(*output, value) != Ok) {
            result = Fail;
            return nullptr;
        }
        return g_empty_string;
    }
    case ActionIfExpression:
    case ActionWhile: {
        if (value.kind == TkVar)
            value.variable->WarnIfUnset();  // the condition reads it as a truth value
        bool truth = TokenIsTrueAsCondition(value);
        return WriteText(area, truth ? "1" : "", truth ? 1 : 0, result);
    }
    default: break;
    }

    if (out_token) {
        IObject* object = TokenObject(value);
        if (value.kind == TkInteger || value.kind == TkFloat || object) {
            *out_token = value;
            out_token->circuit = nullptr;
            if (object) {
                out_token->kind = TkObject;
                out_token->object = object;
                AddObjectReference(object);
            }
            return g_empty_string;
        }
    }
    if (value.kind == TkVar) {
        Variable& variable = *value.variable;
        size_t length = variable.GetText(nullptr);
        if (ReserveExpansionSpace(area, length + 1) != Ok) {
            result = Fail;
            return nullptr;
        }
        char* start = area.position;
        length = variable.GetText(start);
        area.position += length + 1;
        return start;
    }
    if (area.integer_out && value.kind == TkInteger) {
        // The command takes the number itself: no text is made for it.
        *area.integer_out = value.int_value;
        *area.integer_found = true;
        return g_empty_string;
    }
    char number_buffer[NumberBufferSize];
    const char* text = evaluation.TextOf(value, number_buffer);
    return WriteText(area, text, strlen(text), result);
}
