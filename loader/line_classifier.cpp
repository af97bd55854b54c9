// The line classifier: each logical line is tested against the forms recognised by their
// shape, in a fixed order, and whatever remains goes to the statement parser. A function or
// class header is held until the next line shows whether its opening brace follows.
#include "loader/line_classifier.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "exec/error_reporting.h"
#include "loader/argument_parser.h"
#include "loader/class_definition.h"
#include "loader/command_table.h"
#include "loader/directives.h"
#include "loader/function.h"
#include "loader/function_definition.h"
#include "loader/hotkey_definitions.h"
#include "exec/messages.h"
#include "loader/parser_text.h"
#include "loader/script_model.h"
#include "loader/statement_parser.h"
#include "platform/platform.h"

using namespace parser_text;

namespace {

// A hotstring's abbreviation may be at most this long.
constexpr size_t MaxHotstringAbbreviation = 40;

// A header waiting for the next line: "f(x)" or "Class Name" may be followed by "{" there.
struct PendingDefinition {
    bool active = false;
    bool is_class = false;
    bool brace_on_header = false;
    uint32_t line_number = 0;
    std::string header;  // without its trailing "{"
};

PendingDefinition g_pending;

// Lines produced for a held header carry the header's line number, not the current one.
class LineNumberScope {
public:
    explicit LineNumberScope(uint32_t number) : saved_(g_script.current_line_number) {
        g_script.current_line_number = number;
    }
    ~LineNumberScope() { g_script.current_line_number = saved_; }
    LineNumberScope(const LineNumberScope&) = delete;
    LineNumberScope& operator=(const LineNumberScope&) = delete;

private:
    uint32_t saved_;
};

bool InClassBody() { return CurrentClass() && !g_current_function; }

// --- Function and class headers ---

// "name(...)": the first of the header stop characters is "(" (not the first character and
// not after IF or WHILE, nor followed by a colon), and the line ends with ")" once a final
// "{" is set aside.
bool IsFunctionHeader(const char* text, std::string* header, bool* brace) {
    const char* p = text;
    while (*p && !IsOneOf(*p, HeaderStopChars))
        ++p;
    if (*p != '(' || p == text || p[1] == ':')
        return false;
    size_t word_length = static_cast<size_t>(p - text);
    if (WordEquals(text, word_length, "if") || WordEquals(text, word_length, "while"))
        return false;
    size_t end = strlen(text);
    bool has_brace = end > 0 && text[end - 1] == '{';
    if (has_brace) {
        --end;
        while (end > 0 && IsBlank(text[end - 1]))
            --end;
    }
    if (end == 0 || text[end - 1] != ')')
        return false;
    header->assign(text, end);
    *brace = has_brace;
    return true;
}

bool IsClassHeader(const char* text, std::string* header, bool* brace) {
    if (!StartsWithIgnoringCase(text, "Class") || !IsBlank(text[5]))
        return false;
    const char* name = SkipBlanks(text + 5);
    if (!*name || IsOneOf(*name, HeaderStopChars))
        return false;
    size_t end = strlen(name);
    *brace = name[end - 1] == '{';
    if (*brace) {
        --end;
        while (end > 0 && IsBlank(name[end - 1]))
            --end;
    }
    header->assign(name, end);
    return true;
}

// The held header is followed by "{" (or carried one itself): the definition begins.
ResultCode DefinePending(const PendingDefinition& pending) {
    LineNumberScope number(pending.line_number);
    if (pending.is_class) {
        if (BeginClassDefinition(pending.header.c_str()) != Ok)
            return Fail;
    } else {
        if (g_current_function)
            return ReportLoadError(Message::FunctionsInFunctions, pending.header.c_str());
        if (BeginFunctionDefinition(pending.header.c_str()) != Ok)
            return Fail;
    }
    return AppendParsedLine(ActionBlockBegin);
}

// The held header is not followed by "{": outside a class body a "function header" was a
// call all along.
ResultCode ResolveUnbracedPending(PendingDefinition& pending) {
    LineNumberScope number(pending.line_number);
    if (pending.is_class)
        return ReportLoadError(Message::MissingOpenBrace, pending.header.c_str());
    if (InClassBody())
        return ReportLoadError(Message::ExpectedClassMember, pending.header.c_str());
    return ParseStatement(pending.header.data(), ActionExpression);
}

// A class-body line outside any method declares class variables or is an error.
ResultCode ClassifyClassBodyLine(char* text) {
    char* p = text;
    while (IsWordChar(*p))
        ++p;
    char* after = SkipBlanks(p);
    if (p > text && after[0] == ':' && after[1] == '=')
        return DeclareClassVariables(text, ClassVariableKind::Instance);
    if (StartsWithIgnoringCase(text, "Static") && IsBlank(text[6]))
        return DeclareClassVariables(SkipBlanks(text + 6), ClassVariableKind::Static);
    return ReportLoadError(Message::ExpectedClassMember, text);
}

// --- Hotkeys, hotstrings and labels ---

// The first hotkey or hotstring ends the auto-execute section: a Return goes in front of it.
ResultCode CloseAutoExecuteSection() {
    if (!g_script.auto_execute_section_open)
        return Ok;
    g_script.auto_execute_section_open = false;
    // Labels waiting above the definition belong to what follows, not to this Return.
    return g_script.AppendLine(ActionReturn, nullptr, AppendNoLabels);
}

HotkeyDefinition NewDefinition(DefinitionKind kind, Label* label) {
    HotkeyDefinition definition{};
    definition.kind = kind;
    definition.name = label->name;
    definition.options = g_empty_string;
    definition.action = g_empty_string;
    definition.label = label;
    definition.line_number = g_script.current_line_number;
    definition.criterion = g_hotkey_criterion;
    definition.use_hook = g_load_settings.use_hook;
    definition.max_threads = g_load_settings.max_threads_per_hotkey;
    definition.max_threads_buffer = g_load_settings.max_threads_buffer;
    definition.hotstring_default_options = g_script.arena.AllocString(g_load_settings.hotstring_default_options.c_str());
    return definition;
}

ResultCode CheckDefinitionPlace(const char* text) {
    if (g_current_function)
        return ReportLoadError(Message::HotkeyInFunction, text);
    // An IfWin line right above a hotkey was meant as the #IfWin directive.
    if (g_script.last_line && g_script.last_line->action_type == ActionIfWinActive)
        return ReportLoadError(Message::IfWinBeforeHotkey, text);
    return CloseAutoExecuteSection();
}

ResultCode DefineHotkey(const std::string& key, const char* action, const char* text) {
    if (CheckDefinitionPlace(text) != Ok)
        return Fail;
    Label* label = g_script.CreateLabel(key.c_str(), DuplicateLabels::Allow);
    if (!label)
        return Fail;
    HotkeyDefinition definition = NewDefinition(DefinitionKind::Hotkey, label);
    definition.action = g_script.arena.AllocString(action);
    if (!definition.action || !definition.hotstring_default_options)
        return Fail;
    if (*action) {
        definition.hook_action = AltTabActionCode(action);
        if (!definition.hook_action && IsRemapTarget(action)) {
            definition.is_remap = true;
            RecordHotkeyDefinition(definition);
            return ExpandRemap(definition);
        }
        if (!definition.hook_action) {
            std::string statement = action;
            if (ParseStatement(statement.data()) != Ok || AppendParsedLine(ActionReturn) != Ok)
                return Fail;
        }
    }
    RecordHotkeyDefinition(definition);
    return Ok;
}

// ":options:abbreviation::replacement". Returns false when the line is no hotstring; on true
// the abbreviation has its escape sequences resolved (an escaped colon does not end it).
bool ParseHotstring(const char* text, std::string* options, std::string* abbreviation, std::string* label_name,
                    const char** replacement) {
    const char* p;
    if (text[1] == ':') {
        options->clear();
        p = text + 2;
    } else {
        const char* close = strchr(text + 1, ':');
        if (!close)
            return false;
        options->assign(text + 1, static_cast<size_t>(close - text - 1));
        p = close + 1;
    }
    char escape = g_load_settings.escape_char;
    abbreviation->clear();
    for (; *p; ++p) {
        if (*p == escape && p[1]) {
            ++p;
            *abbreviation += EscapedCharacter(*p);
            continue;
        }
        if (p[0] == ':' && p[1] == ':') {
            label_name->assign(text, static_cast<size_t>(p - text));
            *replacement = SkipBlanks(p + 2);
            return true;
        }
        *abbreviation += *p;
    }
    return false;
}

ResultCode DefineHotstring(const std::string& options, const std::string& abbreviation, const std::string& label_name,
                           const char* replacement, const char* text) {
    if (abbreviation.empty())
        return ReportLoadError(Message::HotstringWithoutAbbreviation, text);
    if (abbreviation.size() > MaxHotstringAbbreviation)
        return ReportLoadError(Message::HotstringTooLong, text);
    if (CheckDefinitionPlace(text) != Ok)
        return Fail;
    Label* label = g_script.CreateLabel(label_name.c_str(), DuplicateLabels::Allow);
    if (!label)
        return Fail;
    HotkeyDefinition definition = NewDefinition(DefinitionKind::Hotstring, label);
    definition.name = g_script.arena.AllocString(abbreviation.c_str());
    definition.options = g_script.arena.AllocString(options.c_str());
    definition.action = g_script.arena.AllocString(replacement);
    if (!definition.name || !definition.options || !definition.action || !definition.hotstring_default_options)
        return Fail;
    RecordHotkeyDefinition(definition);
    return Ok;
}

// "name:" with no blank, delimiter or escape character before its colon.
bool IsLabelShape(const char* text, size_t length) {
    if (length == 0 || text[length - 1] != ':')
        return false;
    for (size_t i = 0; i + 1 < length; ++i) {
        char c = text[i];
        if (IsBlank(c) || c == g_load_settings.delimiter || c == g_load_settings.escape_char)
            return false;
    }
    return true;
}

ResultCode DefineLabel(char* text, size_t length) {
    if (length == 1)
        return ReportLoadError(Message::UnrecognizedAction, text);
    if (length >= 3 && text[length - 2] == ':') {
        // A hotkey whose key this keyboard layout lacks: kept as a label, and said so.
        if (CloseAutoExecuteSection() != Ok)
            return Fail;
        std::string key(text, length - 2);
        char note[512];
        snprintf(note, sizeof note, MessageText(Message::HotkeyNotInLayout), key.c_str());
        platform::ShowMessageBox(note, g_script.file_name, platform::MessageBoxOk | platform::MessageBoxSetForeground);
    }
    std::string name(text, length - 1);
    while (!name.empty() && IsBlank(name.back()))
        name.pop_back();
    return g_script.CreateLabel(name.c_str(), DuplicateLabels::Refuse) ? Ok : Fail;
}

// --- The classification ---

// Runs the tests in order on `text`; the forms that leave text over (braces, Else, Try, a
// held header) classify the rest from the top.
ResultCode Classify(char* text) {
    for (;;) {
        text = SkipBlanks(text);
        if (!*text)
            return Ok;

        if (g_pending.active) {
            PendingDefinition pending = std::move(g_pending);
            g_pending = PendingDefinition{};
            if (pending.brace_on_header || *text == '{') {
                if (DefinePending(pending) != Ok)
                    return Fail;
                if (!pending.brace_on_header)
                    ++text;  // this line's "{" opened the body
            } else if (ResolveUnbracedPending(pending) != Ok) {
                return Fail;
            }
            // Those lines carry the header's number: an error in the rest of this line must
            // name this line, not them.
            g_script.current_line = nullptr;
            continue;
        }

        if (InClassBody() && *text == '}') {
            while (*text == '}' && InClassBody()) {
                EndClassDefinition();
                if (AppendParsedLine(ActionBlockEnd) != Ok)
                    return Fail;
                text = SkipBlanks(text + 1);
            }
            continue;
        }

        // Inside a function body no class header or class-body line is looked for.
        std::string header;
        bool brace = false;
        bool is_function = IsFunctionHeader(text, &header, &brace);
        bool is_class = !is_function && !g_current_function && IsClassHeader(text, &header, &brace);
        if (is_function || is_class) {
            g_pending = PendingDefinition{true, is_class, brace, g_script.current_line_number, header};
            return Ok;
        }
        if (InClassBody())
            return ClassifyClassBodyLine(text);

        if (*text == ':') {
            std::string options, abbreviation, label_name;
            const char* replacement = nullptr;
            if (ParseHotstring(text, &options, &abbreviation, &label_name, &replacement))
                return DefineHotstring(options, abbreviation, label_name, replacement, text);
        }

        if (char* colons = strstr(text, "::")) {
            // ":::" is the colon key followed by the "::" of its definition.
            char* key_end = !strncmp(text, ":::", 3) ? text + 1 : colons;
            std::string key(text, static_cast<size_t>(key_end - text));
            while (!key.empty() && IsBlank(key.back()))
                key.pop_back();
            if (IsValidHotkeyName(key.c_str()))
                return DefineHotkey(key, SkipBlanks(key_end + 2), text);
        }

        size_t length = strlen(text);
        if (IsLabelShape(text, length))
            return DefineLabel(text, length);

        if (*text == '#') {
            switch (ProcessDirective(text)) {
            case DirectiveFailed: return Fail;
            case DirectiveApplied: return Ok;
            case NotADirective: break;  // "#x" without "::" is some other statement
            }
        }

        if (*text == '{' || *text == '}') {
            if (AppendParsedLine(*text == '{' ? ActionBlockBegin : ActionBlockEnd) != Ok)
                return Fail;
            ++text;
            continue;
        }

        size_t word_length = 0;
        while (text[word_length] && !IsBlank(text[word_length]) && text[word_length] != ',' &&
               text[word_length] != '{')
            ++word_length;
        bool is_else = WordEquals(text, word_length, "Else");
        if (is_else || WordEquals(text, word_length, "Try")) {
            if (AppendParsedLine(is_else ? ActionElse : ActionTry) != Ok)
                return Fail;
            text = SkipBlanks(text + word_length);
            if (*text == g_load_settings.delimiter)
                ++text;
            continue;
        }

        return ParseStatement(text);
    }
}

}  // namespace

ResultCode ClassifyLine(char* line, size_t /*length*/, uint32_t line_number) {
    // An error on a line that adds nothing must not name the line added before it.
    g_script.current_line = nullptr;
    g_script.current_line_number = line_number;
    return Classify(line);
}

ResultCode FinishPendingDefinition() {
    if (!g_pending.active)
        return Ok;
    PendingDefinition pending = std::move(g_pending);
    g_pending = PendingDefinition{};
    g_script.current_line = nullptr;
    if (pending.is_class) {
        LineNumberScope number(pending.line_number);
        return ReportLoadError(pending.brace_on_header ? Message::MissingCloseBrace : Message::MissingOpenBrace,
                               pending.header.c_str());
    }
    if (pending.brace_on_header)
        return DefinePending(pending);  // its body is missing; the block check reports that
    return ResolveUnbracedPending(pending);
}

ResultCode BuildIfExpressionLine(const char* expression, uint32_t line_number, Line** line) {
    // Variables of an #If expression are global wherever the directive stands.
    Func* function = g_current_function;
    Variable** declared = g_script.declared_variables;
    int declared_count = g_declared_variable_count;
    g_current_function = nullptr;
    g_script.declared_variables = nullptr;
    g_declared_variable_count = 0;
    std::string text = expression;
    Line* first = nullptr;
    Line* last = nullptr;
    ResultCode result = ParseDetached(
        [&] {
            char* texts[] = {text.data()};
            return AppendParsedLine(ActionExpression, texts, 1);
        },
        &first, &last);
    g_current_function = function;
    g_script.declared_variables = declared;
    g_declared_variable_count = declared_count;
    *line = first;
    if (result != Ok)
        return Fail;
    first->line_number = line_number;
    return Ok;
}

void ResetLineParser() {
    g_pending = PendingDefinition{};
    ResetClassDefinitions();
    ClearHotkeyDefinitions();
    g_current_function = nullptr;
    g_script.declared_variables = nullptr;
    g_declared_variable_count = 0;
    g_script.open_brace_count = 0;
    g_script.next_line_is_function_body = false;
    g_script.auto_execute_section_open = true;
    g_line_is_detached = false;
}
