// The compound assignment commands, SetFormat and Random.
#include "lib/number_commands.h"

#include <cstdio>
#include <cstring>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "lib/random.h"
#include "lib/time_stamp.h"
#include "vars/calendar_text.h"
#include "loader/ascii_text.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"
#include "vars/number_format.h"
#include "vars/variable.h"

namespace {

// Carries out the four compound assignments, sets the shared number format and draws random
// numbers. Each compound command passes its operation to Compound, which picks one of three paths
// in order: date arithmetic when Add or Subtract has a time unit, floating point when either
// operand is a float, and wrapping 64-bit integers otherwise. The result goes back into the
// variable that supplied the left operand. Impossible calculations, such as a division by zero or
// an invalid stamp, empty that variable and still return Ok, so the script carries on.
enum class Operation { Add, Subtract, Multiply, Divide };

// The value operand: the integer read at load, a lone variable read directly (its cached
// number counts), or the expanded text. The lone variable may be one whose name is built
// as the line runs (w%i%): the expansion resolved it, and left its text for it to give.
EvalToken ValueOperand(Line& line) {
    const LineArg& argument = line.args[1];
    if (!argument.is_expression && argument.compiled) {
        int64_t value;
        memcpy(&value, argument.compiled, sizeof value);
        return IntegerToken(value);
    }
    int64_t integer;
    if (argument.is_expression && ArgIntegerResultOf(line, &integer))
        return IntegerToken(integer);
    if (Variable* source = g_arg_variable[1]) {
        if (source->Target()->kind == KindOrdinary && !*g_arg_text[1]) {
            source->WarnIfUnset();  // the expansion left this read to the command
            return VariableToken(source);
        }
    }
    return OperandToken(g_arg_text[1]);
}

// One interval is 100 nanoseconds, so a second has 10,000,000. Only the first letter of the unit
// matters, and 0 tells Compound that there is no time unit.
int64_t UnitIntervals(char unit) {
    switch (AsciiLower(unit)) {
    case 's': return 10000000;
    case 'm': return 600000000;
    case 'h': return 36000000000;
    case 'd': return 864000000000;
    default: return 0;
    }
}

// Var += Value, Unit: the variable's stamp moved by Value units (a fraction counts).
ResultCode AddTime(Variable& variable, const EvalToken& value, int64_t unit) {
    if (TokenNumberType(value) == NotNumber)
        return Ok;
    int64_t intervals;
    char number_buffer[NumberBufferSize];
    if (!TryStampToIntervals(TokenToText(VariableToken(&variable), number_buffer), &intervals)) {
        variable.AssignEmpty();
        return Ok;
    }
    intervals += static_cast<int64_t>(TokenToFloat(value) * static_cast<double>(unit));
    platform::CalendarTime time;
    if (!TryIntervalsToCalendarTime(intervals, &time)) {
        variable.AssignEmpty();
        return Ok;
    }
    return variable.Assign(TimeStamp(time).c_str());
}

// Var -= Value, Unit: the whole units between the two stamps.
ResultCode SubtractTime(Variable& variable, const char* value_text, char unit) {
    int64_t minuend;
    int64_t subtrahend;
    char number_buffer[NumberBufferSize];
    if (!TryStampToIntervals(TokenToText(VariableToken(&variable), number_buffer), &minuend) ||
        !TryStampToIntervals(value_text, &subtrahend)) {
        variable.AssignEmpty();
        return Ok;
    }
    // Both this division and the one by the unit cut toward zero, so a gap of 90 minutes is 1 hour
    // and one of -90 minutes is -1.
    int64_t seconds = (minuend - subtrahend) / 10000000;
    switch (AsciiLower(unit)) {
    case 'd': seconds /= 86400; break;
    case 'h': seconds /= 3600; break;
    case 'm': seconds /= 60; break;
    default: break;
    }
    return variable.Assign(seconds);
}

// Reinterprets a result computed modulo 2^64: 9223372036854775807 + 1 becomes
// -9223372036854775808. Computing in unsigned form matters because signed overflow is undefined.
int64_t Wrapping(uint64_t value) { return static_cast<int64_t>(value); }

ResultCode Compound(Line& line, Operation operation) {
    Variable& variable = *g_arg_variable[0]->Target();
    EvalToken value = ValueOperand(line);
    char unit = line.arg_count > 2 ? g_arg_text[2][0] : '\0';
    if (operation == Operation::Add && UnitIntervals(unit))
        return AddTime(variable, value, UnitIntervals(unit));
    if (operation == Operation::Subtract && UnitIntervals(unit)) {
        char number_buffer[NumberBufferSize];
        return SubtractTime(variable, TokenToText(value, number_buffer), unit);
    }
    // An integer value and a variable holding an integer, the usual counter: no classifying.
    if (value.kind == TkInteger && variable.kind == KindOrdinary && (variable.attributes & AttributeIntegerValid) &&
        operation != Operation::Divide) {
        uint64_t left = static_cast<uint64_t>(variable.value.integer);
        uint64_t right = static_cast<uint64_t>(value.int_value);
        return variable.Assign(Wrapping(operation == Operation::Add        ? left + right
                                        : operation == Operation::Subtract ? left - right
                                                                           : left * right));
    }
    EvalToken current = VariableToken(&variable);
    NumberType value_type = TokenNumberType(value);
    if (value_type == FloatNumber || TokenNumberType(current) == FloatNumber) {
        double left = TokenToFloat(current);
        double right = TokenToFloat(value);
        switch (operation) {
        case Operation::Add: return variable.Assign(left + right);
        case Operation::Subtract: return variable.Assign(left - right);
        case Operation::Multiply: return variable.Assign(left * right);
        case Operation::Divide:
            if (right == 0.0) {
                variable.AssignEmpty();
                return Ok;
            }
            return variable.Assign(left / right);
        }
    }
    int64_t left = TokenToInteger(current);
    // Text known not to be a float reads as its integer (the value's text was classified above).
    int64_t right = value.kind == TkOperand && !value.cached_integer ? TextToInteger(value.text) : TokenToInteger(value);
    auto u = [](int64_t n) { return static_cast<uint64_t>(n); };
    switch (operation) {
    case Operation::Add: return variable.Assign(Wrapping(u(left) + u(right)));
    case Operation::Subtract: return variable.Assign(Wrapping(u(left) - u(right)));
    case Operation::Multiply: return variable.Assign(Wrapping(u(left) * u(right)));
    case Operation::Divide:
        if (right == 0) {
            variable.AssignEmpty();
            return Ok;
        }
        // The one quotient beyond the range wraps, as the other operations do.
        return variable.Assign(right == -1 ? Wrapping(0 - u(left)) : left / right);
    }
    return Ok;
}

}  // namespace

ResultCode RunAddCommand(Line& line) { return Compound(line, Operation::Add); }
ResultCode RunSubtractCommand(Line& line) { return Compound(line, Operation::Subtract); }
ResultCode RunMultiplyCommand(Line& line) { return Compound(line, Operation::Multiply); }
ResultCode RunDivideCommand(Line& line) { return Compound(line, Operation::Divide); }

// Changes g_number_format, which outlasts the command. Settings that are not accepted are ignored,
// leaving the earlier format in force with Ok returned.
ResultCode RunSetFormat(Line&) {
    const char* kind = g_arg_text[0];
    const char* format = g_arg_text[1];
    if (parser_text::StartsWithIgnoringCase(kind, "Float")) {
        size_t length = strlen(format);
        if (length >= 30)
            return Ok;
        int64_t width = TextToInteger(format);
        const char* point = strchr(format, '.');
        int64_t precision = point ? TextToInteger(point + 1) : 0;
        if (width + precision + 2 > 255)
            return Ok;
        // Builds a printf format: "0.6" becomes "%0.6f", and "6", having no point, becomes "%6.f",
        // which prints no decimals.
        snprintf(g_number_format->float_format, sizeof g_number_format->float_format, "%%%s%s%s", format,
                 point ? "" : ".", IsNumber(format) != NotNumber ? "f" : "");
        return Ok;
    }
    if (parser_text::StartsWithIgnoringCase(kind, "Integer")) {
        char letter = format[0];
        // Either case of D is stored as 'D', but H keeps the case the script used. Any other
        // letter changes nothing.
        if (letter == 'D' || letter == 'd')
            g_number_format->integer_format = 'D';
        else if (letter == 'H' || letter == 'h')
            g_number_format->integer_format = letter;
    }
    return Ok;
}

ResultCode RunRandom(Line&) {
    Variable* output = g_arg_variable[0];
    // Without an output variable the command seeds the generator, and the first value is the seed,
    // reduced to its low 32 bits.
    if (!output) {
        SeedRandomGenerator(static_cast<uint32_t>(TextToInteger(g_arg_text[1])));
        return Ok;
    }
    const char* minimum_text = g_arg_text[1];
    const char* maximum_text = g_arg_text[2];
    // One float bound makes the result a float. Blank bounds default to 0 and 2147483647 on both
    // paths, and reversed bounds are swapped.
    if (IsNumber(minimum_text) == FloatNumber || IsNumber(maximum_text) == FloatNumber) {
        double minimum = *minimum_text ? TextToFloat(minimum_text) : 0.0;
        double maximum = *maximum_text ? TextToFloat(maximum_text) : 2147483647.0;
        if (maximum < minimum) {
            double swap = minimum;
            minimum = maximum;
            maximum = swap;
        }
        return output->Assign(minimum + NextRandomFraction() * (maximum - minimum));
    }
    // Bounds are reduced to 32 bits but held in 64, so that even the widest span, 4294967296, is
    // computed without overflow.
    int64_t minimum = *minimum_text ? static_cast<int32_t>(TextToInteger(minimum_text)) : 0;
    int64_t maximum = *maximum_text ? static_cast<int32_t>(TextToInteger(maximum_text)) : 2147483647;
    if (maximum < minimum) {
        int64_t swap = minimum;
        minimum = maximum;
        maximum = swap;
    }
    // Adding 1 includes the maximum: for 1 to 6 the span is 6, the remainder runs from 0 to 5 and
    // the result from 1 to 6. Equal bounds give a span of 1, so the modulo never divides by zero.
    uint64_t span = static_cast<uint64_t>(maximum - minimum) + 1;
    return output->Assign(minimum + static_cast<int64_t>(NextRandomNumber() % span));
}
