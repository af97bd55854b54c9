// RegExMatch and RegExReplace: starting positions, the variables that receive a match, the
// replacement syntax, the empty-match rule and the ErrorLevel values.
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "exec/error_level.h"
#include "exec/eval_value.h"
#include "lib/builtin_function_table.h"
#include "lib/regex_match.h"
#include "lib/string_commands.h"
#include "lib/string_values.h"
#include "loader/ascii_text.h"
#include "loader/function.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// The matcher's error when memory for the result runs out.
constexpr int OutOfMemoryCode = -6;
// A longer text between braces is not looked up as a reference; ExpandReplacement then leaves it
// in the output as written.
constexpr size_t MaxReferenceNameLength = 32;

// The matcher wants three integers per pair: offsets fill the first two thirds and the last third
// is its workspace. Two subpatterns give 9 integers, with the offsets in 0 to 5.
int VectorSize(const CompiledPattern& pattern) { return (pattern.capture_count + 1) * 3; }

// The offset vector of one match, zero-filled: on the stack for patterns of up to 15
// subpatterns, so that a match loop does not allocate on every call.
class OffsetVector {
public:
    explicit OffsetVector(const CompiledPattern& pattern) {
        size_t size = static_cast<size_t>(VectorSize(pattern));
        if (size > LocalSize) {
            heap_.assign(size, 0);
            data_ = heap_.data();
        }
    }
    OffsetVector(const OffsetVector&) = delete;
    OffsetVector& operator=(const OffsetVector&) = delete;
    int* data() { return data_; }
    int operator[](size_t index) const { return data_[index]; }

private:
    static constexpr size_t LocalSize = 48;
    int local_[LocalSize] = {};
    std::vector<int> heap_;
    int* data_ = local_;
};

// The subpattern variables each output variable's matches were stored in, so that a match
// loop does not look its part1, part2... up by name on every pass. An entry stays right for as
// long as its key and name match: variables live until the script exits, and a name looked up
// among one function's locals (or among the globals) finds the same variable once it exists.
struct SubpatternSlot {
    std::string name;
    Variable* variable = nullptr;
};
struct KnownSubpatterns {
    Func* function = nullptr;
    std::vector<SubpatternSlot> slots;
};
std::unordered_map<const Variable*, KnownSubpatterns> g_known_subpatterns;

// The variable named `name` in `scope`, remembered in slot `slot` of `known` (for matches
// made in `function`); null after an error was reported. Nothing of `known` is held across the
// lookup: reporting an error may let another thread store matches meanwhile.
Variable* SubpatternVariable(KnownSubpatterns& known, Func* function, size_t slot, const std::string& name,
                             ScopeMode scope) {
    if (known.function == function && slot < known.slots.size() && known.slots[slot].variable &&
        known.slots[slot].name == name)
        return known.slots[slot].variable;
    Variable* variable = LookupOrCreateVariable(scope, name.c_str(), name.size());
    if (variable && known.function == function) {
        if (slot >= known.slots.size())
            known.slots.resize(slot + 1);
        known.slots[slot].name = name;
        known.slots[slot].variable = variable;
    }
    return variable;
}

// Inserts subpattern `number` of a match, converted as `conversion` asks ('U', 'L', 'T' or 0).
void InsertSubpattern(std::string& out, int number, char conversion, const char* subject, const int* vector,
                      int match_result) {
    // Inserts nothing for three cases: a negative number, which is what looking up an unknown name
    // gives; a number past the last pair set; and a subpattern that took no part, whose offsets
    // are -1.
    if (number < 0 || number >= match_result || vector[2 * number] < 0)
        return;
    // Remembers where the insertion begins, so that the conversion leaves the text already in the
    // output alone.
    size_t start = out.size();
    out.append(subject + vector[2 * number], static_cast<size_t>(vector[2 * number + 1] - vector[2 * number]));
    // Taken after the append, since growing the string may move its buffer.
    char* text = out.data() + start;
    size_t length = out.size() - start;
    switch (conversion) {
    case 'U': platform::ConvertLocaleCase(text, length, platform::LetterCase::Upper); break;
    case 'L': platform::ConvertLocaleCase(text, length, platform::LetterCase::Lower); break;
    case 'T': ApplyTitleCase(text, length); break;
    default: break;
    }
}

// The replacement text with its $-references expanded.
void ExpandReplacement(std::string& out, const char* replacement, const CompiledPattern& pattern, const char* subject,
                       const int* vector, int match_result) {
    for (const char* r = replacement; *r;) {
        if (*r != '$') {
            out += *r++;
            continue;
        }
        if (r[1] == '$') {
            out += '$';
            r += 2;
            continue;
        }
        const char* p = r + 1;
        char conversion = 0;
        // Clearing bit 0x20 turns a small letter into its capital: 'u' (0x75) becomes 'U' (0x55),
        // so $u1 and $U1 mean the same.
        char letter = static_cast<char>(*p & ~0x20);
        if (letter == 'U' || letter == 'L' || letter == 'T') {
            conversion = letter;
            ++p;
        }
        // Without braces a reference is one digit long: $12 is subpattern 1 followed by the
        // character 2, while ${12} is subpattern 12. $0 is the whole match.
        if (IsDigit(*p)) {
            InsertSubpattern(out, *p - '0', conversion, subject, vector, match_result);
            r = p + 1;
            continue;
        }
        if (*p == '{') {
            const char* close = strchr(p + 1, '}');
            size_t name_length = close ? static_cast<size_t>(close - (p + 1)) : 0;
            // An unclosed brace, an empty name or one that is too long falls through to the
            // literal dollar sign below.
            if (close && name_length && name_length <= MaxReferenceNameLength) {
                std::string name(p + 1, name_length);
                bool numeric = true;
                for (char c : name)
                    numeric = numeric && IsDigit(c);
                // An unknown name gives a negative number here, which InsertSubpattern turns into
                // no text.
                int number = numeric ? atoi(name.c_str()) : pcre_get_stringnumber(pattern.code, name.c_str());
                InsertSubpattern(out, number, conversion, subject, vector, match_result);
                r = close + 1;
                continue;
            }
        }
        // Not a reference: just the dollar sign is consumed, so a conversion letter or brace after
        // it is copied as ordinary text by the next rounds. "$Ux" stays "$Ux".
        out += '$';
        ++r;
    }
}

void RegExMatchFunction(EvalToken& result, EvalToken* parameters[], int count) {
    char haystack_buffer[NumberBufferSize];
    char needle_buffer[NumberBufferSize];
    TextSpan haystack = ParameterText(*parameters[0], haystack_buffer);
    const char* needle = TokenToText(*parameters[1], needle_buffer);
    const CompiledPattern* pattern = CompilePatternCached(needle, &result, "RegExMatch");
    if (!pattern)
        return;
    size_t offset = StartingOffset(count > 3 ? TokenToInteger(*parameters[3]) : 1, haystack.length);
    OffsetVector vector(*pattern);
    MatchContext context{pattern, haystack.text, haystack.length};
    int match_result = ExecutePattern(*pattern, haystack.text, haystack.length, offset, 0, vector.data(),
                                      VectorSize(*pattern), &context);
    if (match_result < 0 && match_result != PCRE_ERROR_NOMATCH) {
        ReturnEmpty(result);
        (void)SetErrorLevelInteger(match_result, "RegExMatch");
        return;
    }
    if (count > 2 && parameters[2]->kind == TkVar) {
        Variable& output = *parameters[2]->variable;
        std::string copy;
        const char* subject = haystack.text;
        // Assigning the output would change the haystack that the subpatterns are read from.
        if (parameters[0]->kind == TkVar && parameters[0]->variable->Target() == output.Target() &&
            pattern->capture_count > 0) {
            copy.assign(haystack.text, haystack.length);
            subject = copy.c_str();
        }
        if (StoreMatch(output, g_current_function, *pattern, subject, vector.data(), match_result) != Ok) {
            ReturnEmpty(result);
            return;
        }
    }
    (void)SetErrorLevelText("0");
    result = IntegerToken(match_result >= 0 ? vector[0] + 1 : 0);
}

void RegExReplaceFunction(EvalToken& result, EvalToken* parameters[], int count) {
    char haystack_buffer[NumberBufferSize];
    char needle_buffer[NumberBufferSize];
    char replacement_buffer[NumberBufferSize];
    TextSpan haystack = ParameterText(*parameters[0], haystack_buffer);
    const char* needle = TokenToText(*parameters[1], needle_buffer);
    // An omitted replacement is empty, so the matches are deleted.
    std::string replacement = count > 2 ? TokenToText(*parameters[2], replacement_buffer) : "";
    const CompiledPattern* pattern = CompilePatternCached(needle, &result, "RegExReplace");
    if (!pattern)
        return;
    Variable* count_variable = count > 3 && parameters[3]->kind == TkVar ? parameters[3]->variable : nullptr;
    // A negative limit means no limit, and an empty parameter keeps this default. A limit of 0
    // skips the loop and returns the haystack unchanged.
    int64_t limit = -1;
    if (count > 4) {
        char limit_buffer[NumberBufferSize];
        if (*TokenToText(*parameters[4], limit_buffer))
            limit = TokenToInteger(*parameters[4]);
    }
    size_t offset = StartingOffset(count > 5 ? TokenToInteger(*parameters[5]) : 1, haystack.length);

    std::vector<int> vector(static_cast<size_t>(VectorSize(*pattern)));
    MatchContext context{pattern, haystack.text, haystack.length};
    std::string out;
    int64_t replaced = 0;
    size_t copied = 0;  // the haystack up to here is in `out` already
    // Can run ahead of `copied` after an empty match; the characters stepped over are then added
    // along with the next match or the tail.
    size_t position = offset;
    int options = 0;
    try {
        // With x* replaced by "-", "abc" becomes "-a-b-c-": each empty match inserts a dash, the
        // retry at the same place fails, and the search moves on by one character.
        while (limit < 0 || replaced < limit) {
            int match_result = ExecutePattern(*pattern, haystack.text, haystack.length, position, options, vector.data(),
                                              VectorSize(*pattern), &context);
            if (match_result == PCRE_ERROR_NOMATCH) {
                // Options are set just for the retry after an empty match, so a failure without
                // them means that no match is left in the rest of the haystack.
                if (!options)
                    break;
                // No non-empty match where the empty one was: step over one character, or over
                // a carriage return and linefeed when they make one newline.
                size_t step = pattern->crlf_is_newline && position + 1 < haystack.length &&
                                      haystack.text[position] == '\r' && haystack.text[position + 1] == '\n'
                                  ? 2
                                  : 1;
                position += step;
                options = 0;
                // A position equal to the length is still tried, because an empty match can lie at
                // the very end.
                if (position > haystack.length)
                    break;
                continue;
            }
            // A matching error discards the text built so far, and the count variable is not
            // assigned.
            if (match_result < 0) {
                ReturnEmpty(result);
                (void)SetErrorLevelInteger(match_result, "RegExReplace");
                return;
            }
            size_t start = static_cast<size_t>(vector[0]);
            size_t end = static_cast<size_t>(vector[1]);
            out.append(haystack.text + copied, start - copied);
            ExpandReplacement(out, replacement.c_str(), *pattern, haystack.text, vector.data(),
                              match_result ? match_result : pattern->capture_count + 1);
            copied = end;
            position = end;
            ++replaced;
            // After an empty match, the next try must find a non-empty one at the same place. A
            // plain search would find the same empty match again and never advance.
            options = start == end ? PCRE_NOTEMPTY_ATSTART | PCRE_ANCHORED : 0;
        }
        if (replaced)
            out.append(haystack.text + copied, haystack.length - copied);
    } catch (const std::bad_alloc&) {
        // Reached when the growing output, or another allocation in the loop, runs out of memory.
        ReturnEmpty(result);
        (void)SetErrorLevelInteger(OutOfMemoryCode, "RegExReplace");
        return;
    }
    // Assigned even when nothing was replaced, so the variable then holds 0.
    if (count_variable && count_variable->Assign(replaced) != Ok) {
        ReturnEmpty(result);
        return;
    }
    (void)SetErrorLevelText("0");
    if (replaced)
        ReturnCopiedText(result, out.data(), out.size());
    else
        ReturnCopiedText(result, haystack.text, haystack.length);
}

}  // namespace

// Returns the matcher's result unchanged: negative for no match or an error, otherwise one more
// than the highest subpattern set. (a)|(b) on "a" gives 2, so pair 2 must not be read as set.
int ExecutePattern(const CompiledPattern& pattern, const char* subject, size_t length, size_t offset, int options,
                   int* offset_vector, int vector_size, MatchContext* context) {
    pcre_extra extra{};
    // A copy, because the study data belongs to the cached pattern. Writing the context into the
    // original would leave it pointing at a caller's local variable after the call.
    if (pattern.study)
        extra = *pattern.study;
    if (context) {
        extra.flags |= PCRE_EXTRA_CALLOUT_DATA;
        extra.callout_data = context;
    }
    return pcre_exec(pattern.code, &extra, subject, static_cast<int>(length), static_cast<int>(offset), options,
                     offset_vector, vector_size);
}

// For a text of length 5, position 1 gives offset 0, 0 gives 4, -1 gives 3, -9 is raised to 0 and
// 20 is lowered to 5.
size_t StartingOffset(int64_t starting_position, size_t length) {
    int64_t offset = starting_position - 1;
    if (starting_position < 1) {
        offset = static_cast<int64_t>(length) + starting_position - 1;
        if (offset < 0)
            offset = 0;
    }
    // The length itself is a valid offset: an empty match can still be found there.
    if (offset > static_cast<int64_t>(length))
        offset = static_cast<int64_t>(length);
    return static_cast<size_t>(offset);
}

ResultCode StoreMatch(Variable& output, Func* scope_function, const CompiledPattern& pattern, const char* subject,
                      const int* vector, int match_result) {
    bool matched = match_result >= 0;
    if (pattern.position_mode) {
        if (output.Assign(static_cast<int64_t>(matched ? vector[1] - vector[0] : 0)) != Ok)
            return Fail;
    } else if (matched) {
        if (output.Assign(subject + vector[0], static_cast<size_t>(vector[1] - vector[0])) != Ok)
            return Fail;
    } else {
        output.AssignEmpty();
    }
    if (pattern.capture_count == 0)
        return Ok;
    // The subpatterns' variables live where the output variable does.
    Func* saved_function = g_current_function;
    g_current_function = scope_function;
    ScopeMode scope = (output.scope & ScopeLocal) ? ScopeMode::Local : ScopeMode::Global;
    // A match leaves 0 when the offset vector was too small, which its sizing rules out.
    int pairs_set = matched ? (match_result ? match_result : pattern.capture_count + 1) : 0;
    KnownSubpatterns& known = g_known_subpatterns[&output];
    if (known.function != scope_function) {
        known.function = scope_function;
        known.slots.clear();
    }
    std::set<std::string> names_matched;
    ResultCode code = Ok;
    for (int number = 1; number <= pattern.capture_count && code == Ok; ++number) {
        bool took_part = number < pairs_set && vector[2 * number] >= 0;
        const std::string& name = pattern.names[static_cast<size_t>(number)];
        std::string suffix = name.empty() ? std::to_string(number) : name;
        // With duplicate names, the first subpattern of a name that took part keeps its values.
        if (!name.empty()) {
            if (names_matched.count(name))
                continue;
            if (took_part)
                names_matched.insert(name);
        }
        int start = took_part ? vector[2 * number] : 0;
        int length = took_part ? vector[2 * number + 1] - start : 0;
        size_t slot = 2 * static_cast<size_t>(number);
        if (pattern.position_mode) {
            std::string position_name = output.name + std::string("Pos") + suffix;
            Variable* position = SubpatternVariable(known, scope_function, slot, position_name, scope);
            code = position ? position->Assign(static_cast<int64_t>(took_part ? start + 1 : 0)) : Fail;
            if (code == Ok) {
                std::string length_name = output.name + std::string("Len") + suffix;
                Variable* length_variable = SubpatternVariable(known, scope_function, slot + 1, length_name, scope);
                code = length_variable ? length_variable->Assign(static_cast<int64_t>(length)) : Fail;
            }
        } else {
            Variable* variable = SubpatternVariable(known, scope_function, slot, output.name + suffix, scope);
            code = variable ? variable->Assign(subject + start, static_cast<size_t>(length)) : Fail;
        }
    }
    g_current_function = saved_function;
    return code;
}

bool RegExFindsMatch(const char* pattern_text, const char* text) {
    const CompiledPattern* pattern = CompilePatternCached(pattern_text, nullptr, nullptr, CompileErrors::Ignore);
    if (!pattern)
        return false;
    OffsetVector vector(*pattern);
    return ExecutePattern(*pattern, text, strlen(text), 0, 0, vector.data(), VectorSize(*pattern), nullptr) >= 0;
}

namespace {

constexpr BuiltInFunctionRow RegExFunctionRows[] = {
    {"RegExMatch", 2, 4, RegExMatchFunction},
    {"RegExReplace", 2, 6, RegExReplaceFunction},
};

}  // namespace

const BuiltInFunctionTable RegExFunctionTable = RegExFunctionRows;
