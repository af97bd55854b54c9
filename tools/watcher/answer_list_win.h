// The watcher's scripted answers: the lines of an answers file, each naming the dialog title it
// applies to, the button to press and optionally the text to type first. Entries are used once.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace watcher {

struct Answer {
    std::wstring title_pattern;  // "*" and "?" wildcards, compared ignoring case
    std::wstring button;         // compared with button captions ignoring "&" and case
    std::optional<std::wstring> text;
};

class AnswerList {
public:
    // Reads "<title pattern> | <button text> [| <text to type>]" lines (UTF-8, blank lines
    // skipped). On failure returns false with a one-line reason in `error`.
    [[nodiscard]] bool TryLoad(const std::wstring& path, std::string& error);

    // Removes and returns the first remaining entry whose pattern matches `title`.
    std::optional<Answer> Take(const std::wstring& title);

private:
    std::vector<Answer> entries_;
};

// True when `text` matches `pattern`, where "*" is any run and "?" any one character; case is
// ignored.
bool MatchesWildcard(const std::wstring& pattern, const std::wstring& text);

}  // namespace watcher
