// Escape sequences with their literal map, and splitting a statement's argument text into
// the arguments of its command, with the minimum-count checks.
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "loader/argument_parser.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "vars/variable.h"

using namespace parser_text;

// --- Escape sequences ---

void ResolveEscapes(const char* raw, ResolvedText* out) {
    char escape = g_load_settings.escape_char;
    out->text.clear();
    out->map.clear();
    // Copied a run at a time between escape characters: most arguments hold none.
    const char* p = raw;
    for (;;) {
        const char* run_end = escape ? strchr(p, escape) : nullptr;
        size_t run_length = run_end ? static_cast<size_t>(run_end - p) : strlen(p);
        out->text.append(p, run_length);
        out->map.append(run_length, '\0');
        if (!run_end)
            return;
        p = run_end;
        if (!p[1]) {  // a final lone escape character stays as it is
            out->text += *p;
            out->map += '\0';
            return;
        }
        out->text += EscapedCharacter(p[1]);
        out->map += '\1';
        p += 2;
    }
}

size_t FindExpressionDelimiter(const char* text, size_t start, char delimiter, const char* map) {
    int depth = 0;
    bool in_quotes = false;
    size_t i = start;
    for (; text[i]; ++i) {
        char c = text[i];
        // A doubled quote inside a string toggles twice, which leaves the state as it was.
        if (c == '"') {
            in_quotes = !in_quotes;
            continue;
        }
        // An unclosed quote hides every later delimiter, and the scan then returns the end of the
        // text.
        if (in_quotes)
            continue;
        // The three bracket kinds share one counter and are not matched against each other. A
        // closer at depth 0 is ignored, so `a), b` still splits at its comma.
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0)
            --depth;
        else if (c == delimiter && depth == 0 && !IsLiteral(map, i))
            return i;
    }
    return i;
}

// --- Splitting ---

namespace {

bool IsIfWin(ActionType action) { return action >= ActionIfWinExist && action <= ActionIfWinNotActive; }

// Whether `text` begins with the name of a command of either table.
bool BeginsWithCommandName(const char* text) {
    size_t length = FirstWordLength(text);
    return length > 0 && (FindCommand(text, length) != ActionNone || FindLegacyCommand(text, length) != LegacyNone);
}

size_t NextUnescapedDelimiter(const char* text, size_t start, const char* map) {
    char delimiter = g_load_settings.delimiter;
    size_t i = start;
    while (text[i] && (text[i] != delimiter || IsLiteral(map, i)))
        ++i;
    return i;
}

// Trailing blanks that came from an escape sequence are text, not padding.
void TrimArgumentEnd(char* text, const char* map) {
    // `text` must already be terminated at the argument's end, and `map` must start at the same
    // character as `text`, or the marks would be read for the wrong characters.
    size_t length = strlen(text);
    while (length > 0 && IsBlank(text[length - 1]) && !IsLiteral(map, length - 1))
        --length;
    text[length] = '\0';
}

size_t SkipPaddingBlanks(const char* text, size_t position, const char* map) {
    while (IsBlank(text[position]) && !IsLiteral(map, position))
        ++position;
    return position;
}

std::string TrimmedCopy(const char* text, size_t length) {
    const char* start = SkipBlanks(text);
    // The blanks skipped must lie inside the range, or this subtraction would wrap; callers end
    // the range at a delimiter or at the terminator.
    length -= static_cast<size_t>(start - text);
    while (length > 0 && IsBlank(start[length - 1]))
        --length;
    return std::string(start, length);
}

// MsgBox accepts its whole text as the only parameter unless the line is unmistakably the
// Options, Title, Text[, Timeout] form: a text with commas stays one message.
int MsgBoxMaximum(const char* text, const char* map, int maximum) {
    constexpr int MaxCounted = 20;
    size_t delimiters[MaxCounted];
    int count = 0;
    for (size_t i = NextUnescapedDelimiter(text, 0, map); text[i] && count < MaxCounted;
         i = NextUnescapedDelimiter(text, i + 1, map))
        delimiters[count++] = i;
    if (count <= 1)
        return 1;
    // `Hello, Bob, bye` has enough delimiters but no integer first, so it is one message; `4,
    // Title, Text` passes and keeps the full maximum.
    if (IsNumber(TrimmedCopy(text, delimiters[0]).c_str(), AllowNegative) != IntegerNumber)
        return 1;
    char deref = g_load_settings.deref_char;
    size_t after_third = count >= 3 ? SkipPaddingBlanks(text, delimiters[2] + 1, map) : 0;
    // With three delimiters the fourth piece must look like a timeout. `0, T, Hi, 5` keeps the
    // full maximum, while `0, T, Hi, Bob` returns 3 and the text becomes `Hi, Bob`.
    if (count == 3) {
        std::string timeout = TrimmedCopy(text + after_third, strlen(text + after_third));
        bool begins_with_deref = text[after_third] == deref && !IsLiteral(map, after_third);
        if (IsNumber(timeout.c_str(), AllowNegative | AllowFraction) == NotNumber && !begins_with_deref)
            return 3;
    } else if (count >= 4) {
        // Four or more delimiters leave too many pieces, unless the timeout is a forced expression
        // with commas of its own, as in `0, T, Hi, % f(1, 2)`.
        bool forced_expression =
            text[after_third] == deref && !IsLiteral(map, after_third) && IsBlank(text[after_third + 1]);
        if (!forced_expression)
            return 3;
    }
    return maximum;
}

// For's "in" becomes delimiters, so that the loop variables and the expression split like any
// other arguments: "k in x" becomes "k ,, x" (an empty second variable), "k, v in x" becomes
// "k, v , x".
ResultCode RewriteForIn(char* text, char* map, const char* line_text) {
    char delimiter = g_load_settings.delimiter;
    char* in = nullptr;
    for (char* p = text + 1; p[0] && p[1]; ++p) {
        if (IsBlank(p[-1]) && AsciiLower(p[0]) == 'i' && AsciiLower(p[1]) == 'n' && IsBlank(p[2])) {
            in = p;
            break;
        }
    }
    if (!in)
        return ReportLoadError(Message::ForWithoutIn, line_text);
    size_t position = static_cast<size_t>(in - text);
    int delimiters = 0;
    for (size_t i = 0; i < position; ++i)
        if (text[i] == delimiter && !IsLiteral(map, i))
            ++delimiters;
    if (delimiters > 1)
        return ReportLoadError(Message::ForTooManyVariables, line_text);
    in[0] = delimiter;
    in[1] = delimiters == 0 ? delimiter : ' ';
    map[position] = map[position + 1] = '\0';
    return Ok;
}

}  // namespace

bool TransformTakesNumbers(const char* sub_command) {
    // Asc, Deref, Unicode and HTML work on text; Chr and everything from Mod on take numbers.
    static const char* const NumericSubCommands[] = {
        "Chr",  "Mod",   "Pow",  "Exp",  "Sqrt", "Log",  "Ln",     "Round",  "Ceil",   "Floor",        "Abs",
        "Sin",  "Cos",   "Tan",  "ASin", "ACos", "ATan", "BitAnd", "BitOr",  "BitXOr", "BitNot",       "BitShiftLeft",
        "BitShiftRight",
    };
    for (const char* name : NumericSubCommands)
        if (AsciiEqualIgnoringCase(sub_command, name))
            return true;
    return false;
}

ResultCode SplitArguments(char* text, char* map, ActionType action, int legacy_action, StatementArguments* out,
                          const char* line_text) {
    const CommandDef& row = legacy_action ? LegacyCommandRow(legacy_action) : CommandRow(action);
    int maximum = row.maximum_parameters;
    if (g_script.legacy_dialect && !legacy_action)
        maximum = row.LegacyMaximum();
    if (!legacy_action && action == ActionMsgBox)
        maximum = MsgBoxMaximum(text, map, maximum);
    if (!legacy_action && action == ActionFor && RewriteForIn(text, map, line_text) != Ok)
        return Fail;

    char delimiter = g_load_settings.delimiter;
    char deref = g_load_settings.deref_char;
    out->count = 0;
    out->same_line_action = out->same_line_map = nullptr;
    size_t position = SkipPaddingBlanks(text, 0, map);
    // A command that takes no parameters ignores whatever follows its name.
    if (text[position] && maximum > 0) {
        for (;;) {
            int number = out->count + 1;
            char* start = text + position;
            if (!legacy_action && IsIfWin(action) && number == 3 && BeginsWithCommandName(start)) {
                out->same_line_action = start;
                out->same_line_map = map + position;
                break;
            }
            bool numeric = row.IsNumericParameter(number);
            if (!legacy_action && action == ActionTransform && (number == 3 || number == 4) &&
                !HasUnescapedDeref(out->texts[1], out->maps[1]))
                numeric = TransformTakesNumbers(out->texts[1]);
            bool forced_expression = *start == deref && !IsLiteral(map, position) && IsBlank(start[1]);
            size_t end;
            if (number >= maximum)
                end = position + strlen(start);
            else if (numeric || forced_expression)
                end = FindExpressionDelimiter(text, position, delimiter, map);
            else
                end = NextUnescapedDelimiter(text, position, map);
            bool more = text[end] == delimiter && number < maximum;
            text[end] = '\0';
            TrimArgumentEnd(start, map + position);
            out->texts[out->count] = start;
            out->maps[out->count] = map + position;
            ++out->count;
            if (!more)
                break;
            position = SkipPaddingBlanks(text, end + 1, map);
        }
    }

    const char* name = row.name;
    if (out->count < row.minimum_parameters) {
        return ReportLoadError(FormatMessageText(Message::TooFewCommandParameters, name,
                                                 static_cast<int>(row.minimum_parameters),
                                                 row.minimum_parameters == 1 ? "" : "s"),
                               line_text);
    }
    for (int i = 0; i < row.minimum_parameters; ++i) {
        if (!*out->texts[i]) {
            return ReportLoadError(
                FormatMessageText(Message::RequiredParameterBlank, name, static_cast<unsigned>(i + 1)), line_text);
        }
    }
    return Ok;
}
