// Reading the answers file and choosing the entry for a dialog.
#include "tools/watcher/answer_list_win.h"

#include <windows.h>

#include "tools/common/wide_text_win.h"

namespace watcher {

namespace {

// Strips spaces and tabs from both ends only and keeps inner ones. Text with nothing else in it
// comes back empty, which TryLoad relies on to recognise blank lines.
std::wstring TrimBlanks(const std::wstring& text) {
    size_t begin = text.find_first_not_of(L" \t");
    if (begin == std::wstring::npos)
        return {};
    size_t end = text.find_last_not_of(L" \t");
    return text.substr(begin, end - begin + 1);
}

std::wstring Lowered(std::wstring text) {
    // The conversion works in place on a counted buffer and keeps the length, so pattern and title
    // positions stay one wchar_t per character.
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

bool AnswerList::TryLoad(const std::wstring& path, std::string& error) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot read the answers file '" + ToUtf8(path) + "'";
        return false;
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);

    std::wstring text = ToWide(bytes);
    size_t line_number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (TrimBlanks(line).empty())
            continue;
        size_t first_bar = line.find(L'|');
        if (first_bar == std::wstring::npos) {
            error = "line " + std::to_string(line_number) + " of the answers file '" + ToUtf8(path) +
                    "' is not \"<title pattern> | <button text> [| <text to type>]\"";
            return false;
        }
        Answer answer;
        answer.title_pattern = TrimBlanks(line.substr(0, first_bar));
        size_t second_bar = line.find(L'|', first_bar + 1);
        answer.button = TrimBlanks(line.substr(first_bar + 1, second_bar == std::wstring::npos ? std::wstring::npos : second_bar - first_bar - 1));
        // The typed text is everything after the second bar, so it may itself contain bars.
        if (second_bar != std::wstring::npos)
            answer.text = TrimBlanks(line.substr(second_bar + 1));
        entries_.push_back(std::move(answer));
    }
    return true;
}

// Entries are tried in file order and used up, so two identical lines answer two successive
// dialogs.
std::optional<Answer> AnswerList::Take(const std::wstring& title) {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (MatchesWildcard(entry->title_pattern, title)) {
            // Moved out first, because erase destroys the element and invalidates the iterator.
            Answer answer = std::move(*entry);
            entries_.erase(entry);
            return answer;
        }
    }
    return std::nullopt;
}

bool MatchesWildcard(const std::wstring& pattern_text, const std::wstring& subject_text) {
    std::wstring pattern = Lowered(pattern_text);
    std::wstring subject = Lowered(subject_text);
    // Greedy matching with one back-track point: the last "*" seen absorbs one more character
    // whenever the rest fails to match.
    size_t pattern_index = 0;
    size_t subject_index = 0;
    size_t star = std::wstring::npos;
    size_t star_subject = 0;
    while (subject_index < subject.size()) {
        if (pattern_index < pattern.size() && (pattern[pattern_index] == L'?' || pattern[pattern_index] == subject[subject_index])) {
            ++pattern_index;
            ++subject_index;
        } else if (pattern_index < pattern.size() && pattern[pattern_index] == L'*') {
            star = pattern_index++;
            star_subject = subject_index;
        } else if (star != std::wstring::npos) {
            // With "*ab" against "aab", "b" fails at index 1, so the star takes the first "a" and
            // matching resumes at index 1.
            pattern_index = star + 1;
            subject_index = ++star_subject;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "Save*" accepts "Save"; any other remainder is a mismatch.
    while (pattern_index < pattern.size() && pattern[pattern_index] == L'*')
        ++pattern_index;
    return pattern_index == pattern.size();
}

}  // namespace watcher
