// Merging a script with its #Include and #IncludeAgain files: decoding, line splitting, the
// directive syntax, and the once-only and cycle rules.
#include "tools/packer/include_merge.h"

#include <cstdint>
#include <unordered_set>

#include "loader/ascii_text.h"

namespace packer {

namespace {

// Text made of blanks alone gives an empty string: the first loop brings begin up to end, and the
// second then has nothing to do.
std::string TrimBlanks(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Bytes outside A to Z pass unchanged, which keeps multi-byte UTF-8 sequences intact. As keys are
// made with this, two paths that differ in the case of a non-ASCII letter count as different
// files.
char FoldAscii(char character) {
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

std::string FoldAscii(const std::string& text) {
    std::string folded = text;
    for (char& character : folded)
        character = FoldAscii(character);
    return folded;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Picks the shortest UTF-8 form by range, then puts the high bits in the lead byte and six bits in
// each following byte. For example 0xE9 becomes C3 A9. Surrogates are not filtered here;
// Utf16LeToUtf8 replaces unpaired ones before calling.
void AppendUtf8(std::string& out, uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

std::string Utf16LeToUtf8(const std::string& bytes, size_t offset) {
    constexpr uint32_t Replacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    // Going through unsigned char stops a byte of 0x80 or more from being sign-extended into the
    // upper bits. It reads index + 1 as well, so callers check that bound first.
    auto unit_at = [&](size_t index) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[index])) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[index + 1])) << 8);
    };
    // A trailing odd byte is not a whole code unit and is dropped.
    for (size_t index = offset; index + 1 < bytes.size(); index += 2) {
        uint32_t unit = unit_at(index);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The low half occupies bytes index + 2 and index + 3, so both must exist before it is
            // read.
            if (index + 3 < bytes.size()) {
                uint32_t low = unit_at(index + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    index += 2;
                    continue;
                }
            }
            // Only the high half is consumed here, so the unit after it is decoded on its own in
            // the next round and is not lost.
            AppendUtf8(out, Replacement);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(out, Replacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// A line that opens a continuation section: "(" not followed by ":", not ending in ":",
// and with no ")" in its option words (that would make it an ordinary expression line).
bool OpensContinuationSection(const std::string& trimmed) {
    if (trimmed.empty() || trimmed[0] != '(')
        return false;
    if (trimmed.size() > 1 && trimmed[1] == ':')
        return false;
    if (trimmed.back() == ':')
        return false;
    return trimmed.find(')') == std::string::npos;
}

enum class IncludeKind { Once, Again };
enum class WhenMissing { Fail, Skip };

struct IncludeDirective {
    IncludeKind kind = IncludeKind::Once;
    WhenMissing when_missing = WhenMissing::Fail;
    std::string path;  // trimmed, without the "*i" prefix and any same-line comment
};

// Recognises "#Include" and "#IncludeAgain" as the first word of a trimmed line.
std::optional<IncludeDirective> ParseIncludeLine(const std::string& trimmed) {
    // The word ends at a blank or a comma, so "#Include,a.txt" is recognised while "#IncludeX" is
    // not a directive.
    size_t word_end = 0;
    while (word_end < trimmed.size() && !IsBlank(trimmed[word_end]) && trimmed[word_end] != ',')
        ++word_end;
    std::string word = FoldAscii(trimmed.substr(0, word_end));
    IncludeDirective directive;
    if (word == "#include")
        directive.kind = IncludeKind::Once;
    else if (word == "#includeagain")
        directive.kind = IncludeKind::Again;
    else
        return std::nullopt;

    std::string rest = TrimBlanks(trimmed.substr(word_end));
    if (!rest.empty() && rest[0] == ',')
        rest = TrimBlanks(rest.substr(1));
    // A semicolon starts a comment only after a blank: "a.txt ; note" becomes "a.txt", but
    // "a;b.txt" stays whole. The scan starts at 1 because it looks at the character before.
    for (size_t index = 1; index < rest.size(); ++index) {
        if (rest[index] == ';' && IsBlank(rest[index - 1])) {
            rest = TrimBlanks(rest.substr(0, index));
            break;
        }
    }
    // The text is already trimmed, so a blank in third place means that a path follows. "*i" by
    // itself is therefore kept as a path.
    if (rest.size() > 2 && rest[0] == '*' && FoldAscii(rest[1]) == 'i' && IsBlank(rest[2])) {
        directive.when_missing = WhenMissing::Skip;
        rest = TrimBlanks(rest.substr(3));
    }
    directive.path = rest;
    return directive;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// One file whose merge is in progress.
struct ChainEntry {
    std::string key;      // folded full path
    std::string display;  // the name as the user wrote it
    size_t line_number = 0;
};

// Holds the state of one merge. MergeFile and Include call each other, one level for each nested
// file, and share the output, the chain of open files and the set of merged ones. Run moves the
// results out, so an object serves a single run.
class Merger {
public:
    explicit Merger(IncludeFiles& files) : files_(files) {}

    MergeResult Run(const std::string& script_path) {
        MergeResult result;
        std::string full_path = files_.ResolvePath("", script_path);
        std::optional<std::string> bytes;
        if (files_.Classify(full_path) == PathKind::File)
            bytes = files_.TryReadFile(full_path);
        if (!bytes) {
            result.error = "cannot read script " + Quoted(script_path);
            return result;
        }
        included_.insert(FoldAscii(full_path));
        result.succeeded = MergeFile(full_path, script_path, *bytes);
        if (result.succeeded)
            result.text = std::move(output_);
        else
            result.error = std::move(error_);
        return result;
    }

private:
    // Appends one file's lines to output_, handing directives to Include. On failure error_ is
    // already set and the chain is left as it stands, since the whole merge ends there.
    bool MergeFile(const std::string& full_path, const std::string& display, const std::string& bytes) {
        chain_.push_back({FoldAscii(full_path), display, 0});
        // Local to this file, so a directive that names a folder changes neither the includer's
        // base nor that of the files included from here.
        std::string base_directory = files_.DirectoryOf(full_path);
        bool in_comment_block = false;
        bool in_section = false;
        std::vector<std::string> lines = SplitLines(DecodeScriptBytes(bytes));
        for (size_t index = 0; index < lines.size(); ++index) {
            const std::string& line = lines[index];
            chain_.back().line_number = index + 1;
            std::string trimmed = TrimBlanks(line);
            // The order of these tests matters: inside a section or comment block, text that looks
            // like a directive is copied and not acted on. The opening and closing lines are
            // copied too.
            if (in_section) {
                // Section text is literal: only its closing line is looked at.
                in_section = !StartsWith(trimmed, ")");
            } else if (in_comment_block) {
                in_comment_block = !StartsWith(trimmed, "*/");
            } else if (StartsWith(trimmed, "/*")) {
                in_comment_block = true;
            } else if (OpensContinuationSection(trimmed)) {
                in_section = true;
            } else if (std::optional<IncludeDirective> directive = ParseIncludeLine(trimmed)) {
                if (!Include(*directive, base_directory))
                    return false;
                // Skips the copying below, so the directive line itself does not reach the output.
                continue;
            }
            output_ += line;
            // Added even when the file lacks a final line end; otherwise its last line would run
            // into the includer's next one.
            output_ += '\n';
        }
        // Without this, a second #IncludeAgain of a finished file would be taken for a cycle.
        chain_.pop_back();
        return true;
    }

    // Replaces one directive by the named file's text, or by nothing.
    bool Include(const IncludeDirective& directive, std::string& base_directory) {
        // Used only to build the message below. MergeFile later adds to chain_, which can move the
        // entries and leave this reference dangling.
        const ChainEntry& includer = chain_.back();
        std::string where = "(included from ";
        where += Quoted(includer.display);
        where += " line ";
        where += std::to_string(includer.line_number);
        where += ')';
        // Checked before resolving, because an empty path joined to the base directory could name
        // that directory and pass as a folder change.
        if (directive.path.empty()) {
            error_ = "#Include without a file name " + where;
            return false;
        }
        std::string full_path = files_.ResolvePath(base_directory, directive.path);
        switch (files_.Classify(full_path)) {
        case PathKind::Directory:
            // Names a folder: later relative includes of this file start there.
            base_directory = full_path;
            return true;
        case PathKind::Missing:
            // The "*i" prefix covers just this case; a file that is found but cannot be read still
            // ends the merge.
            if (directive.when_missing == WhenMissing::Skip)
                return true;
            error_ = "cannot read " + Quoted(directive.path) + " " + where;
            return false;
        case PathKind::File:
            break;
        }
        std::string key = FoldAscii(full_path);
        for (const ChainEntry& entry : chain_) {
            if (entry.key == key) {
                error_ = "include cycle refused:";
                for (const ChainEntry& link : chain_) {
                    error_ += ' ';
                    error_ += Quoted(link.display);
                    error_ += " line ";
                    error_ += std::to_string(link.line_number);
                    error_ += " ->";
                }
                error_ += ' ';
                error_ += Quoted(directive.path);
                return false;
            }
        }
        if (directive.kind == IncludeKind::Once && included_.count(key))
            return true;
        std::optional<std::string> bytes = files_.TryReadFile(full_path);
        if (!bytes) {
            error_ = "cannot read " + Quoted(directive.path) + " " + where;
            return false;
        }
        // Recorded for both kinds, so a plain #Include after an #IncludeAgain of the same file
        // adds nothing.
        included_.insert(key);
        return MergeFile(full_path, directive.path, *bytes);
    }

    IncludeFiles& files_;
    std::unordered_set<std::string> included_;  // folded full paths merged so far
    // Outermost script first; the last entry is the file being read.
    std::vector<ChainEntry> chain_;
    std::string output_;
    std::string error_;
};

}  // namespace

std::string DecodeScriptBytes(const std::string& bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return bytes.substr(3);
    if (StartsWith(bytes, "\xFF\xFE"))
        return Utf16LeToUtf8(bytes, 2);
    return bytes;
}

// Empty lines are kept, so positions match the line numbers in messages: "a\r\n\nb" gives "a", ""
// and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\r' && text[index] != '\n')
            continue;
        lines.push_back(text.substr(start, index - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as an extra empty line.
        if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n')
            ++index;
        start = index + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// A fresh Merger for each call means that once-only records do not carry over between scripts.
MergeResult MergeScript(IncludeFiles& files, const std::string& script_path) {
    return Merger(files).Run(script_path);
}

}  // namespace packer
