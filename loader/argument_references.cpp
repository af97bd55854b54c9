// Finding the references inside an argument: %name% references in plain text, and the
// variables, function calls and dynamic references of an expression, each variable found or
// created at load so that running a line never searches for one by name.
#include <cstring>

#include "exec/error_reporting.h"
#include "loader/argument_parser.h"
#include "loader/directives.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "vars/variable.h"

using namespace parser_text;

namespace {

// A reference spans both % signs, so its name may be at most this long minus two.
constexpr size_t MaxReferenceLength = 255;

ResultCode AddReference(std::vector<ArgRef>* references, const ArgRef& reference) {
    if (references->size() >= static_cast<size_t>(MaxReferencesPerArg))
        return ReportLoadError(Message::TooManyReferences);
    references->push_back(reference);
    return Ok;
}

// Whether [start, end) reads digits, a period, digits and an "e": a number whose exponent's
// sign the operand scan stopped at, since + and - are operators.
bool IsFractionBeforeExponent(const char* start, const char* end) {
    if (end - start < 3 || (end[-1] != 'e' && end[-1] != 'E'))
        return false;
    bool period = false;
    for (const char* p = start; p < end - 1; ++p) {
        if (*p == '.' && !period)
            period = true;
        else if (!IsDigit(*p))
            return false;
    }
    return period;
}

bool ConsistsOfWordChars(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (!IsWordChar(text[i]))
            return false;
    return length > 0;
}

// The operand [start, end) tested as a number, without copying: the end character is
// swapped out for the duration.
bool IsNumericOperand(char* start, char* end) {
    char saved = *end;
    *end = '\0';
    bool numeric = IsNumber(start, AllowNegative | AllowFraction) != NotNumber;
    *end = saved;
    return numeric;
}

}  // namespace

ResultCode ParseReferences(char* text, size_t length, const char* map, std::vector<ArgRef>* references) {
    char deref = g_load_settings.deref_char;
    for (size_t i = 0; i < length;) {
        if (text[i] != deref || IsLiteral(map, i)) {
            ++i;
            continue;
        }
        size_t close = i + 1;
        while (close < length && text[close] != deref)
            ++close;
        if (close >= length)
            return ReportLoadError(Message::MissingEndingPercent, text);
        if (IsLiteral(map, close))
            return ReportLoadError(Message::InvalidEscapedPercent, text);
        if (close == i + 1)
            return ReportLoadError(Message::EmptyReference, text);
        size_t reference_length = close - i + 1;
        if (reference_length > MaxReferenceLength)
            return ReportLoadError(Message::VariableNameTooLong, text + i);
        Variable* variable = LookupOrCreateVariable(ScopeMode::Default, text + i + 1, close - i - 1);
        if (!variable)
            return Fail;
        if (AddReference(references, {text + i, variable, 0, 0, static_cast<uint16_t>(reference_length)}) != Ok)
            return Fail;
        i = close + 1;
    }
    return Ok;
}

ResultCode ScanExpressionReferences(char* text, const char* map, std::vector<ArgRef>* references) {
    char deref = g_load_settings.deref_char;
    // Set after the word "new": the class name that follows is no function call, even though
    // the parameters of the constructor follow it in parentheses.
    bool after_new = false;
    for (char* p = text; *p;) {
        if (*p == '.' && p[1] == '=') {  // the concatenating assignment
            p += 2;
            continue;
        }
        if (IsOneOf(*p, ExpressionOperatorChars)) {
            ++p;
            continue;
        }
        if (*p == '"') {
            char* close = p + 1;
            for (;;) {
                close = strchr(close, '"');
                if (!close)
                    return ReportLoadError(Message::MissingCloseQuote, p);
                if (close[1] != '"')
                    break;
                close += 2;  // a doubled quote stands for one quote inside the string
            }
            p = close + 1;
            continue;
        }

        char* start = p;
        char* end = p;
        while (*end && !IsOneOf(*end, ExpressionOperatorChars) && !(*end == '.' && end[1] == '='))
            ++end;
        // A lone period between blanks is the concatenation operator, not a member access.
        if (end - start == 1 && *start == '.') {
            p = end;
            continue;
        }
        if ((*end == '+' || *end == '-') && IsDigit(end[1]) && IsFractionBeforeExponent(start, end)) {
            end += 2;
            while (IsDigit(*end))
                ++end;
        }
        size_t length = static_cast<size_t>(end - start);
        p = end;

        // An object literal's key: a bare word before a colon, after "{" or a comma.
        char* after = SkipBlanks(end);
        if (*after == ':' && after[1] != '=') {
            char* before = start;
            while (before > text && IsBlank(before[-1]))
                --before;
            if (before > text && (before[-1] == ',' || before[-1] == '{')) {
                if (!ConsistsOfWordChars(start, length) && !memchr(start, '.', length))
                    return ReportLoadError(Message::KeyNeedsQuotes, start);
                after_new = false;
                continue;
            }
        }

        if (WordEquals(start, length, "and")) {
            memcpy(start, "&& ", 3);
            continue;
        }
        if (WordEquals(start, length, "or")) {
            memcpy(start, "||", 2);
            continue;
        }
        if (WordEquals(start, length, "not"))
            continue;  // the compiler's low-precedence not
        if (WordEquals(start, length, "new") && IsBlank(*end)) {
            after_new = true;
            continue;
        }
        bool marked_by_new = after_new;
        after_new = false;

        for (char* c = start; c < end; ++c)
            if (*c == '\'' || *c == '\\' || *c == ';' || *c == '`')
                return ReportLoadError(Message::IllegalCharacter, c);
        if (IsNumericOperand(start, end))
            continue;
        if (*start == '.') {  // a member name after a call or a bracket
            if (memchr(start, deref, length))
                return ReportLoadError(Message::UnsupportedPeriod, start);
            continue;
        }
        char* period = static_cast<char*>(memchr(start, '.', length));
        size_t name_length = period ? static_cast<size_t>(period - start) : length;
        if (period && memchr(period, deref, static_cast<size_t>(end - period)))
            return ReportLoadError(Message::UnsupportedPeriod, start);
        if (memchr(start, deref, name_length)) {
            if (ParseReferences(start, name_length, map ? map + (start - text) : nullptr, references) != Ok)
                return Fail;
            continue;
        }
        if (!period && *end == '(' && !marked_by_new) {
            if (AddReference(references, {start, nullptr, 1, 0, static_cast<uint16_t>(name_length)}) != Ok)
                return Fail;
            continue;
        }
        Variable* variable = LookupOrCreateVariable(ScopeMode::Default, start, name_length);
        if (!variable)
            return Fail;
        if (AddReference(references, {start, variable, 0, 0, static_cast<uint16_t>(name_length)}) != Ok)
            return Fail;
    }
    return Ok;
}
