// The statement parser: what a statement's first word and the operator after it make of the
// line, the legacy IF forms, and adding the lines with their braces, legacy rewrites and
// same-line actions.
#include "loader/statement_parser.h"

#include <cstring>
#include <string>

#include "exec/error_reporting.h"
#include "loader/argument_parser.h"
#include "loader/declarations.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"

using namespace parser_text;

namespace {

// A first word longer than this is no command, variable or anything else the parser knows.
constexpr size_t MaxFirstWordLength = 253;

// Whether an opening brace line follows a statement's line ("if (x) {", "Loop {", Repeat).
enum class BraceAfter { No, Yes };

// A statement once its action is known: the raw text of its arguments (escape sequences not
// yet resolved), and whether an opening brace line follows it.
struct Statement {
    ActionType action = ActionNone;
    LegacyActionId legacy = LegacyNone;
    std::string arguments;
    BraceAfter brace = BraceAfter::No;
};

char Delimiter() { return g_load_settings.delimiter; }

// The command of either table named by the `length` characters at `word`.
bool LookupCommand(const char* word, size_t length, Statement* statement) {
    if (ActionId action = FindCommand(word, length)) {
        statement->action = action;
        return true;
    }
    if (LegacyActionId legacy = FindLegacyCommand(word, length)) {
        statement->legacy = legacy;
        return true;
    }
    return false;
}

// The commands after whose last parameter another command may follow on the same line.
bool TakesSameLineAction(ActionType action, LegacyActionId legacy) {
    if (legacy)
        return LegacyCommandRow(legacy).Has(CommandTrait::SameLineAction);
    return ActionHas(action, CommandTrait::SameLineAction);
}

// Looks in the last argument for a delimiter followed by a command name: the argument ends
// there and the rest is the same-line action.
void FindSameLineAction(StatementArguments* split) {
    char* argument = split->texts[split->count - 1];
    char* map = split->maps[split->count - 1];
    char delimiter = Delimiter();
    for (size_t i = 0; argument[i]; ++i) {
        if (argument[i] != delimiter || IsLiteral(map, i))
            continue;
        char* word = SkipBlanks(argument + i + 1);
        size_t length = FirstWordLength(word);
        if (length && (FindCommand(word, length) || FindLegacyCommand(word, length))) {
            split->same_line_action = word;
            split->same_line_map = map + (word - argument);
            argument[i] = '\0';
            TrimEnd(argument, i);
        }
        return;  // only the first delimiter counts
    }
}

// Loop, While, For and Catch accept the block's "{" at the end of their line.
ResultCode StripTrailingBrace(ActionType action, StatementArguments* split, BraceAfter* brace,
                              const char* line_text) {
    bool applies = ((action == ActionLoop || action == ActionWhile) && split->count == 1 && *split->texts[0]) ||
                   ((action == ActionFor || action == ActionCatch) && split->count > 0);
    if (!applies)
        return Ok;
    char* last = split->texts[split->count - 1];
    size_t length = strlen(last);
    if (length == 0 || last[length - 1] != '{' || IsLiteral(split->maps[split->count - 1], length - 1))
        return Ok;
    TrimEnd(last, length - 1);
    *brace = BraceAfter::Yes;
    if (*last)
        return Ok;
    if (action == ActionWhile || action == ActionFor)
        return ReportLoadError(Message::Parameter1Required, line_text);
    split->count = 0;  // Loop and Catch without an argument
    return Ok;
}

// Adds the lines a legacy command becomes, its arguments already split and checked.
ResultCode AppendRewritten(LegacyActionId legacy, StatementArguments& split, BraceAfter* brace) {
    const LegacyRewrite& rewrite = LegacyRewriteOf(legacy);
    for (const RewrittenLine& rewritten : rewrite.lines) {
        if (rewritten.action == ActionNone)
            continue;
        if (rewritten.parameter_count == KeepParameters) {
            if (AppendParsedLine(rewritten.action, split.texts, split.count, split.maps) != Ok)
                return Fail;
            continue;
        }
        std::string fixed[MaxRewriteParameters];
        char* texts[MaxRewriteParameters];
        char* maps[MaxRewriteParameters] = {};
        for (int i = 0; i < rewritten.parameter_count; ++i) {
            const RewriteParameter& parameter = rewritten.parameters[i];
            int number = parameter.parameter_number;
            const char* given = number >= 1 && number <= split.count ? split.texts[number - 1] : "";
            switch (parameter.source) {
            case RewriteSource::Parameter:
                if (number >= 1 && number <= split.count) {
                    texts[i] = split.texts[number - 1];
                    maps[i] = split.maps[number - 1];
                    continue;
                }
                fixed[i] = "";
                break;
            case RewriteSource::Text: fixed[i] = parameter.text; break;
            case RewriteSource::OnOffChoice:
                fixed[i] = AsciiEqualIgnoringCase(given, "On") ? parameter.text : parameter.other_text;
                break;
            }
            texts[i] = fixed[i].data();
        }
        if (AppendParsedLine(rewritten.action, texts, rewritten.parameter_count, maps) != Ok)
            return Fail;
    }
    if (rewrite.after == AfterRewrite::OpenBrace)
        *brace = BraceAfter::Yes;
    return Ok;
}

// Splits the resolved argument text and adds the line, then the opening brace that is due,
// then the same-line action.
ResultCode AddResolved(ActionType action, LegacyActionId legacy, char* text, char* map, const char* line_text,
                       BraceAfter brace) {
    StatementArguments split;
    if (SplitArguments(text, map, action, legacy, &split, line_text) != Ok)
        return Fail;
    if (!split.same_line_action && split.count > 0 && TakesSameLineAction(action, legacy))
        FindSameLineAction(&split);
    if (!legacy && StripTrailingBrace(action, &split, &brace, line_text) != Ok)
        return Fail;

    if (legacy) {
        if (AppendRewritten(legacy, split, &brace) != Ok)
            return Fail;
    } else if (AppendParsedLine(action, split.texts, split.count, split.maps) != Ok) {
        return Fail;
    }
    if (brace == BraceAfter::Yes && AppendParsedLine(ActionBlockBegin) != Ok)
        return Fail;
    if (!split.same_line_action)
        return Ok;
    Statement command;
    char* word = split.same_line_action;
    LookupCommand(word, FirstWordLength(word), &command);
    return ParseStatement(word, command.action, command.legacy, split.same_line_map);
}

ResultCode AddStatement(const Statement& statement, const char* line_text) {
    ResolvedText resolved;
    ResolveEscapes(statement.arguments.c_str(), &resolved);
    return AddResolved(statement.action, statement.legacy, resolved.text.data(), resolved.map.data(), line_text,
                       statement.brace);
}

ResultCode AddExpressionStatement(const char* text) {
    return AddStatement({ActionExpression, LegacyNone, text, BraceAfter::No}, text);
}

ResultCode Unrecognised(const char* text) {
    return ReportLoadError(strstr(text, "::") ? Message::InvalidHotkey : Message::UnrecognizedAction, text);
}

bool HasQuestionThenColon(const char* text) {
    const char* question = strchr(text, '?');
    return question && strchr(question + 1, ':');
}

// What follows a word that is neither a command nor an assignment: an expression if it looks
// like one (an increment, a ternary, a call or subscript), else nothing this parser knows.
ResultCode ParseUnknownWord(const char* text, const char* rest) {
    if (*rest && !IsOneOf(*rest, StatementOperatorChars))
        return Unrecognised(text);
    bool doubled_sign = (rest[0] == '+' || rest[0] == '-') && rest[1] == rest[0] && rest[2];
    if (doubled_sign || *rest == '?' || HasQuestionThenColon(rest))
        return AddExpressionStatement(text);
    if (*rest == '(' || *rest == '[' || *text == '(')
        return AddExpressionStatement(text);
    return Unrecognised(text);
}

// After "x.": a chain of member names ending in a call, a subscript, the end of the line or
// an assignment makes an expression statement.
bool IsMemberChainStatement(const char* p) {
    while (*p == '.') {
        ++p;
        while (IsNameChar(*p))
            ++p;
    }
    p = SkipBlanks(p);
    if (!*p || *p == '(' || *p == '[')
        return true;
    if (IsOneOf(p[0], ":+-*/|&^.") && p[1] == '=')
        return true;
    if ((p[0] == '/' && p[1] == '/' && p[2] == '=') || (p[0] == '<' && p[1] == '<' && p[2] == '=') ||
        (p[0] == '>' && p[1] == '>' && p[2] == '='))
        return true;
    return (p[0] == '+' || p[0] == '-') && p[1] == p[0];
}

// --- Legacy IF ---

// Matches the words of a legacy IF operator ("not", "between" ...), each followed by a blank
// (the last one also by the end). Returns the position after the last word, or null.
const char* MatchOperatorWords(const char* text, std::initializer_list<const char*> words) {
    const char* p = text;
    for (const char* word : words) {
        size_t length = strlen(word);
        if (!StartsWithIgnoringCase(p, word) || (p[length] && !IsBlank(p[length])))
            return nullptr;
        p = SkipBlanks(p + length);
    }
    return p;
}

ResultCode AddIfExpression(const char* condition) {
    Statement statement{ActionIfExpression, LegacyNone, condition, BraceAfter::No};
    std::string& text = statement.arguments;
    size_t length = text.size();
    bool escaped = length >= 2 && text[length - 2] == g_load_settings.escape_char;
    if (length > 0 && text[length - 1] == '{' && !escaped) {
        text.resize(length - 1);
        while (!text.empty() && IsBlank(text.back()))
            text.pop_back();
        statement.brace = BraceAfter::Yes;
    }
    return AddStatement(statement, condition);
}

// IF followed by a variable and one of the legacy operators, or else an expression.
ResultCode ParseIf(const char* text, const char* rest) {
    if (*rest == '(' || (*rest == g_load_settings.deref_char && IsBlank(rest[1])))
        return AddIfExpression(rest);
    size_t name_length = FirstWordLength(rest);
    if (WordEquals(rest, name_length, "not"))
        return AddIfExpression(rest);
    const char* op = SkipBlanks(rest + name_length);

    struct SymbolOperator {
        const char* symbol;
        ActionId action;
    };
    static const SymbolOperator Symbols[] = {{"<>", ActionIfNotEqual}, {"!=", ActionIfNotEqual},
                                             {">=", ActionIfGreaterOrEqual}, {"<=", ActionIfLessOrEqual},
                                             {"=", ActionIfEqual}, {">", ActionIfGreater}, {"<", ActionIfLess}};
    ActionId action = ActionNone;
    const char* value = nullptr;
    for (const SymbolOperator& symbol : Symbols) {
        if (!strncmp(op, symbol.symbol, strlen(symbol.symbol))) {
            action = symbol.action;
            value = SkipBlanks(op + strlen(symbol.symbol));
            break;
        }
    }
    struct WordOperator {
        std::initializer_list<const char*> words;
        ActionId action;
    };
    static const WordOperator Words[] = {{{"not", "between"}, ActionNotBetween}, {{"not", "in"}, ActionNotIn},
                                         {{"not", "contains"}, ActionNotContains}, {{"between"}, ActionBetween},
                                         {{"in"}, ActionIn}, {{"contains"}, ActionContains},
                                         {{"is", "not"}, ActionIsNot}, {{"is"}, ActionIs}};
    for (const WordOperator& word : Words) {
        if (action)
            break;
        if (const char* end = MatchOperatorWords(op, word.words)) {
            action = word.action;
            value = end;
        }
    }
    if (!action)
        return AddIfExpression(rest);

    std::string arguments(rest, name_length);
    arguments += Delimiter();
    if (action == ActionBetween || action == ActionNotBetween) {
        // The bounds are separated by the word "and" with a blank on both sides.
        const char* and_word = nullptr;
        for (const char* p = value; *p; ++p) {
            if (p > value && IsBlank(p[-1]) && StartsWithIgnoringCase(p, "and") && IsBlank(p[3])) {
                and_word = p;
                break;
            }
        }
        if (!and_word)
            return ReportLoadError(Message::BetweenWithoutAnd, text);
        arguments.append(value, static_cast<size_t>(and_word - value));
        arguments += Delimiter();
        arguments += SkipBlanks(and_word + 3);
    } else {
        arguments += value;
    }
    return AddStatement({action, LegacyNone, arguments, BraceAfter::No}, text);
}

// --- Assignments ---

// "x op value": whether a delimiter later in the value (outside quotes and brackets) makes
// the line an expression statement. For += and -= a third part naming a time unit is allowed.
bool ValueContinuesAsExpression(const char* value, ActionId action) {
    ResolvedText resolved;
    ResolveEscapes(value, &resolved);
    size_t position = FindExpressionDelimiter(resolved.text.c_str(), 0, Delimiter(), resolved.map.data());
    if (!resolved.text[position])
        return false;
    if (action != ActionAdd && action != ActionSubtract)
        return true;
    const char* unit = SkipBlanks(resolved.text.c_str() + position + 1);
    std::string trimmed = unit;
    while (!trimmed.empty() && IsBlank(trimmed.back()))
        trimmed.pop_back();
    for (char c : trimmed)
        if (IsOneOf(c, StatementOperatorChars))
            return true;
    return false;
}

bool StartsWithAny(const char* text, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        if (!strncmp(text, prefix, strlen(prefix)))
            return true;
    return false;
}

// Decides an unforced statement's action from its shape and adds it.
ResultCode RecogniseAndAdd(char* text) {
    if (g_current_function) {
        switch (ParseDeclaration(text)) {
        case DeclarationOutcome::Declared: return Ok;
        case DeclarationOutcome::Failed: return Fail;
        case DeclarationOutcome::NotADeclaration: break;
        }
    }
    char delimiter = Delimiter();

    // ++x and --x on a plain variable are the compound assignments by 1.
    if ((text[0] == '+' || text[0] == '-') && text[1] == text[0]) {
        const char* name = SkipBlanks(text + 2);
        const char* end = name;
        while (IsNameChar(*end))
            ++end;
        if (end == name || *end)
            return AddExpressionStatement(text);
        std::string arguments = std::string(name) + delimiter + "1";
        return AddStatement({text[0] == '+' ? ActionAdd : ActionSubtract, LegacyNone, arguments, BraceAfter::No},
                            text);
    }

    size_t word_length = FirstWordLength(text);
    if (word_length > MaxFirstWordLength)
        return ReportLoadError(Message::UnrecognizedAction, text);
    std::string word(text, word_length);
    char after = text[word_length];
    bool is_if = WordEquals(text, word_length, "if");
    bool is_while = WordEquals(text, word_length, "while");
    bool may_be_command =
        !after || IsBlank(after) || after == delimiter || (after == '(' && (is_if || is_while));
    const char* rest = SkipBlanks(text + word_length);

    Statement statement;
    if (may_be_command && *rest == delimiter) {
        if (!LookupCommand(text, word_length, &statement))
            return ParseUnknownWord(text, rest);
        statement.arguments = SkipBlanks(rest + 1);
        return AddStatement(statement, text);
    }
    if (is_if && may_be_command)
        return ParseIf(text, rest);

    if (rest[0] == '=') {
        statement = {ActionAssignLegacy, LegacyNone, word + delimiter + (rest + 1), BraceAfter::No};
        return AddStatement(statement, text);
    }
    if (IsOneOf(rest[0], ":+-*/") && rest[1] == '=') {
        ActionId action = rest[0] == ':'   ? ActionAssignExpression
                          : rest[0] == '+' ? ActionAdd
                          : rest[0] == '-' ? ActionSubtract
                          : rest[0] == '*' ? ActionMultiply
                                           : ActionDivide;
        const char* value = rest + 2;
        if (ValueContinuesAsExpression(value, action))
            return AddExpressionStatement(text);
        statement = {action, LegacyNone, word + delimiter + " " + value, BraceAfter::No};
        return AddStatement(statement, text);
    }
    if ((rest[0] == '+' || rest[0] == '-') && rest[1] == rest[0]) {
        if (rest[2])
            return AddExpressionStatement(text);
        statement = {rest[0] == '+' ? ActionAdd : ActionSubtract, LegacyNone, word + delimiter + "1", BraceAfter::No};
        return AddStatement(statement, text);
    }
    if (StartsWithAny(rest, {"&=", "|=", "^=", "<<=", ">>=", "//=", ".="}))
        return AddExpressionStatement(text);
    if (after == '.' && IsMemberChainStatement(text + word_length))
        return AddExpressionStatement(text);

    if (may_be_command && LookupCommand(text, word_length, &statement)) {
        statement.arguments = rest;
        return AddStatement(statement, text);
    }
    // Loop{, try{ and catch{ written without a blank before the brace.
    if (!*rest) {
        if (WordEquals(text, word_length, "Loop{"))
            return AddStatement({ActionLoop, LegacyNone, "", BraceAfter::Yes}, text);
        if (WordEquals(text, word_length, "catch{"))
            return AddStatement({ActionCatch, LegacyNone, "", BraceAfter::Yes}, text);
        if (WordEquals(text, word_length, "try{"))
            return AppendParsedLine(ActionTry) != Ok ? Fail : AppendParsedLine(ActionBlockBegin);
    }
    return ParseUnknownWord(text, rest);
}

}  // namespace

ResultCode AppendParsedLine(ActionType action, char* texts[], int count, char* maps[]) {
    return g_script.AppendLine(action, texts, count + (g_line_is_detached ? AppendNoLabels : 0), maps);
}

ResultCode ParseStatement(char* text, ActionType forced_action, LegacyActionId forced_legacy_action,
                          char* literal_map) {
    if (!forced_action && !forced_legacy_action)
        return RecogniseAndAdd(text);
    char* arguments = text;
    if (forced_legacy_action || (forced_action && !ActionHas(forced_action, CommandTrait::Shape))) {
        arguments = SkipBlanks(text + FirstWordLength(text));
        if (*arguments == Delimiter())
            arguments = SkipBlanks(arguments + 1);
    }
    if (literal_map)
        return AddResolved(forced_action, forced_legacy_action, arguments, literal_map + (arguments - text), text,
                           BraceAfter::No);
    return AddStatement({forced_action, forced_legacy_action, arguments, BraceAfter::No}, text);
}

ResultCode ParseDetached(const std::function<ResultCode()>& parse, Line** first, Line** last) {
    Line* before = g_script.last_line;
    bool was_detached = g_line_is_detached;
    g_line_is_detached = true;
    ResultCode result = parse();
    g_line_is_detached = was_detached;
    Line* cut = before ? before->next_line : g_script.first_line;
    *first = cut;
    *last = cut ? g_script.last_line : nullptr;
    if (cut) {
        if (before)
            before->next_line = nullptr;
        else
            g_script.first_line = nullptr;
        g_script.last_line = before;
        g_script.current_line = before;
        cut->previous_line = nullptr;
    }
    return result;
}

void AppendStaticInitialisers(Line* first, Line* last) {
    if (!first)
        return;
    first->previous_line = g_script.last_static_line;
    if (g_script.last_static_line)
        g_script.last_static_line->next_line = first;
    else
        g_script.first_static_line = first;
    g_script.last_static_line = last;
}
