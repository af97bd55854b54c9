// The commands that act on every file a pattern matches and report how many failed:
// FileDelete, FileCopy, FileMove, FileSetAttrib and FileSetTime.
#include <cstring>
#include <functional>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "exec/thread_settings.h"
#include "lib/file_command_support.h"
#include "lib/file_routines.h"
#include "loader/script_model.h"
#include "platform/platform.h"

namespace {

// Runs file operations over pattern matches and turns the outcome into a failure count plus the
// last error. FileCopy and FileMove share RunTransfer, which works out a target for each matched
// file. FileSetAttrib and FileSetTime go through WalkPattern, which checks the pattern and lets a
// PatternWalk call their action on each selected entry, with subfolders if asked. FileDelete has
// its own loop over a single folder. Rejected arguments end in Failed before a file is touched,
// whereas failures on matched files are counted and the loop goes on, to be reported by
// ReportFailureCount.
bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// The folder part of a pattern, with its separator ("" when it has none).
std::string FolderPrefix(const std::string& pattern) {
    size_t separator = pattern.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
}

// ErrorLevel is the number of failures, A_LastError the last error met (raised as a failure
// inside Try when the count is not 0).
ResultCode ReportFailureCount(int64_t failures, uint32_t last_error) {
    g_thread->last_error = last_error;
    return SetErrorLevelInteger(failures);
}

// The name a matched file gets from a Dest that holds "*": each of Dest's name and extension
// parts with a "*" becomes the text before its first "*", the source's part, then the rest
// without "*"s.
std::string TargetName(const std::string& dest_name, const std::string& source_name) {
    // Both names are cut at their last period, so "*.bak" applied to "a.tar.gz" pairs "*" with
    // "a.tar" and "bak" with "gz", giving "a.tar.bak". A Dest of just "*" has an empty extension
    // part, so the source's extension is dropped.
    auto split = [](const std::string& name, std::string* stem, std::string* extension) {
        size_t period = name.rfind('.');
        *stem = name.substr(0, period);
        *extension = period == std::string::npos ? std::string() : name.substr(period + 1);
    };
    auto fill = [](const std::string& part, const std::string& source_part) {
        size_t star = part.find('*');
        if (star == std::string::npos)
            return part;
        // Only the first "*" is replaced; later ones vanish. "new_*_*" with source part "a"
        // becomes "new_a_".
        std::string rest;
        for (char c : part.substr(star))
            if (c != '*')
                rest += c;
        return part.substr(0, star) + source_part + rest;
    };
    std::string dest_stem, dest_extension, source_stem, source_extension;
    split(dest_name, &dest_stem, &dest_extension);
    split(source_name, &source_stem, &source_extension);
    std::string stem = fill(dest_stem, source_stem);
    std::string extension = fill(dest_extension, source_extension);
    // A name ending in a period is the name without it, as the system stores it.
    return extension.empty() ? stem : stem + "." + extension;
}

// Removes one separator so that RunTransfer can append "\*.*" without doubling it. "C:\" becomes
// "C:" and, taken as a folder, then "C:\*.*". A lone separator is kept, since removing it would
// leave nothing.
std::string WithoutTrailingSeparator(std::string path) {
    if (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

enum class Transfer { Copy, Move };

ResultCode RunTransfer(Transfer transfer) {
    if (!*g_arg_text[0] || !*g_arg_text[1])
        return Failed(ErrorInvalidParameter);
    std::string source = WithoutTrailingSeparator(platform::FullPathName(g_arg_text[0]));
    std::string dest = WithoutTrailingSeparator(platform::FullPathName(g_arg_text[1]));
    bool overwrite = TextToInteger(g_arg_text[2]) == 1;
    uint32_t attributes = platform::FileAttributes(source.c_str());
    if (attributes != platform::InvalidFileAttributes && (attributes & platform::AttributeDirectory))
        source += "\\*.*";
    attributes = platform::FileAttributes(dest.c_str());
    if (attributes != platform::InvalidFileAttributes && (attributes & platform::AttributeDirectory))
        dest += "\\*.*";
    if (source.size() >= MaxPath)
        return Failed(ErrorBufferOverflow);

    std::string source_folder = FolderPrefix(source);
    std::string dest_folder = FolderPrefix(dest);
    std::string dest_name = dest.substr(dest_folder.size());
    bool dest_has_star = dest_name.find('*') != std::string::npos;
    platform::FileSearch search;
    platform::FileFindData found;
    if (!search.TryFindFirst(source.c_str(), &found))
        return ReportFailureCount(0, platform::LastSystemError());
    int64_t failures = 0;
    uint32_t last_error = 0;
    uint32_t last_check = platform::TickCount();
    do {
        if (found.attributes & platform::AttributeDirectory)
            continue;
        std::string from = source_folder + found.name;
        std::string to = dest_has_star ? dest_folder + TargetName(dest_name, found.name) : dest;
        bool ok = false;
        if (to.size() >= MaxPath) {
            last_error = ErrorBufferOverflow;
            ++failures;
            continue;
        }
        if (transfer == Transfer::Copy) {
            ok = platform::TryCopyFile(from.c_str(), to.c_str(),
                                       overwrite ? platform::ReplaceExisting::Yes : platform::ReplaceExisting::No);
        } else {
            // One replacing move rather than deleting the target first: a move that then
            // failed (a source held open, say) would have cost the old target.
            ok = platform::TryMoveFile(from.c_str(), to.c_str(),
                                       overwrite ? platform::ReplaceExisting::Yes : platform::ReplaceExisting::No);
        }
        if (!ok) {
            last_error = platform::LastSystemError();
            ++failures;
        }
        AllowMessageBreak(last_check);
    } while (search.TryFindNext(&found));
    if (transfer == Transfer::Copy && g_script.legacy_dialect && failures > 0)
        failures = 1;
    return ReportFailureCount(failures, last_error);
}

// Applies `action` to every entry a pattern matches (and, with recursion, in every subfolder),
// counting the failures. Folders are handled as OperateOnFolders says: 0 files only, 1 both,
// 2 folders only; a pattern without wildcards always names the entry itself.
class PatternWalk {
public:
    using Action = std::function<bool(const std::string& path, const platform::FileFindData& found)>;
    PatternWalk(int64_t folders_mode, bool recurse, Action action)
        : folders_mode_(folders_mode), recurse_(recurse), action_(std::move(action)) {}

    // `folder` must be empty or end in a separator, because names are appended to it directly.
    // Entries of this folder are handled before its subfolders, and the counters are members, so
    // every level of the recursion adds to the same totals.
    void Walk(const std::string& folder, const std::string& name_pattern) {
        bool single = !HasWildcards(name_pattern.c_str());
        platform::FileSearch search;
        platform::FileFindData found;
        for (bool more = search.TryFindFirst((folder + name_pattern).c_str(), &found); more;
             more = search.TryFindNext(&found)) {
            bool is_folder = (found.attributes & platform::AttributeDirectory) != 0;
            if (IsDotEntry(found.name))
                continue;
            // With wildcards, mode 0 passes over folders and mode 2 passes over files; any other
            // number takes both. A plain name ignores the mode.
            if (!single && (is_folder ? folders_mode_ == 0 : folders_mode_ == 2))
                continue;
            if (!action_(folder + found.name, found)) {
                last_error_ = platform::LastSystemError();
                ++failures_;
            }
            AllowMessageBreak(last_check_);
        }
        if (!recurse_)
            return;
        // Subfolders need a search of their own: a pattern such as "*.txt" would not match their
        // names, and the first loop may have skipped folders.
        platform::FileSearch folders;
        for (bool more = folders.TryFindFirst((folder + "*.*").c_str(), &found); more;
             more = folders.TryFindNext(&found)) {
            // The dot entries must be left out, or the walk would re-enter the same folder or
            // climb to its parent. The sum is the length of the next search path, with 1 for the
            // added backslash; a subfolder that would reach MaxPath is passed over without
            // counting as a failure.
            if ((found.attributes & platform::AttributeDirectory) && !IsDotEntry(found.name) &&
                folder.size() + found.name.size() + 1 + name_pattern.size() < MaxPath)
                Walk(folder + found.name + "\\", name_pattern);
        }
    }

    ResultCode Report() const { return ReportFailureCount(failures_, last_error_); }

private:
    int64_t folders_mode_;
    bool recurse_;
    Action action_;
    int64_t failures_ = 0;
    uint32_t last_error_ = 0;
    uint32_t last_check_ = platform::TickCount();
};

// Splits the pattern once into folder and name; the walk then reuses the name part in every
// subfolder. A pattern that matches nothing reports 0 failures and error 0.
ResultCode WalkPattern(const char* pattern_text, int64_t folders_mode, bool recurse, PatternWalk::Action action) {
    if (!*pattern_text)
        return Failed(ErrorInvalidParameter);
    std::string pattern = pattern_text;
    if (pattern.size() >= MaxPath)
        return Failed(ErrorBufferOverflow);
    std::string folder = FolderPrefix(pattern);
    PatternWalk walk(folders_mode, recurse, std::move(action));
    walk.Walk(folder, pattern.substr(folder.size()));
    return walk.Report();
}

// The attributes FileSetAttrib may change, and the letters that name them.
constexpr uint32_t SettableAttributes = platform::AttributeReadOnly | platform::AttributeHidden |
                                        platform::AttributeSystem | platform::AttributeArchive |
                                        platform::AttributeNormal | platform::AttributeTemporary |
                                        platform::AttributeOffline;

// Setting bit 0x20 folds ASCII capitals to lower case, so "R" and "r" are the same. The 0 for
// other characters lets the caller skip them.
uint32_t AttributeOfLetter(char letter) {
    switch (letter | 0x20) {
    case 'r': return platform::AttributeReadOnly;
    case 'a': return platform::AttributeArchive;
    case 's': return platform::AttributeSystem;
    case 'h': return platform::AttributeHidden;
    case 'n': return platform::AttributeNormal;
    case 'o': return platform::AttributeOffline;
    case 't': return platform::AttributeTemporary;
    default: return 0;
    }
}

// YYYYMMDDHH24MISS, any tail of which may be left out (month and day then 1, the time 0).
bool TryParseStamp(const char* stamp, platform::CalendarTime* time) {
    size_t length = strlen(stamp);
    // Allows 4, 6, 8, 10, 12 or 14 digits. Since the year takes four and every later field two, an
    // even length means the loop below cannot stop in the middle of a field or read past the end.
    if (length < 4 || length > 14 || length % 2 != 0)
        return false;
    // Fields the stamp leaves out keep these defaults: "202403" becomes 1 March 2024, 00:00:00.
    int fields[6] = {0, 1, 1, 0, 0, 0};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    size_t position = 0;
    for (int index = 0; index < 6 && position < length; ++index) {
        int value = 0;
        for (int digit = 0; digit < widths[index]; ++digit) {
            char c = stamp[position++];
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        fields[index] = value;
    }
    *time = platform::CalendarTime{};
    time->year = fields[0];
    time->month = fields[1];
    time->day = fields[2];
    time->hour = fields[3];
    time->minute = fields[4];
    time->second = fields[5];
    // The day is checked only against 31, not against the month's length. On a range failure
    // `time` has already been written, so callers must go by the return value.
    return time->month >= 1 && time->month <= 12 && time->day >= 1 && time->day <= 31 && time->hour < 24 &&
           time->minute < 60 && time->second < 60;
}

}  // namespace

// FileDelete, FilePattern
ResultCode RunFileDelete(Line&) {
    const char* pattern = g_arg_text[0];
    if (!*pattern)
        return Failed(ErrorInvalidParameter);
    if (strlen(pattern) >= MaxPath)
        return Failed(ErrorBufferOverflow);
    // A plain path is deleted directly, and its failure goes through Failed; with wildcards the
    // failures are counted instead.
    if (!HasWildcards(pattern))
        return platform::TryDeleteFile(pattern) ? Succeeded() : Failed(platform::LastSystemError());
    std::string folder = FolderPrefix(pattern);
    platform::FileSearch search;
    platform::FileFindData found;
    if (!search.TryFindFirst(pattern, &found))
        return ReportFailureCount(0, platform::LastSystemError());
    int64_t failures = 0;
    uint32_t last_error = 0;
    uint32_t last_check = platform::TickCount();
    do {
        if (found.attributes & platform::AttributeDirectory)
            continue;
        if (!platform::TryDeleteFile((folder + found.name).c_str())) {
            last_error = platform::LastSystemError();
            ++failures;
        }
        AllowMessageBreak(last_check);
    } while (search.TryFindNext(&found));
    return ReportFailureCount(failures, last_error);
}

// FileCopy, Source, Dest [, Overwrite]
ResultCode RunFileCopy(Line&) { return RunTransfer(Transfer::Copy); }

// FileMove, Source, Dest [, Overwrite]
ResultCode RunFileMove(Line&) { return RunTransfer(Transfer::Move); }

// FileSetAttrib, Attributes [, FilePattern, OperateOnFolders, Recurse]
ResultCode RunFileSetAttrib(Line&) {
    // A sign applies to all letters up to the next sign: "+RH-A" adds R and H and removes A.
    // Unknown characters are skipped without ending the run.
    uint32_t add = 0, remove = 0, toggle = 0;
    char sign = 0;
    for (const char* p = g_arg_text[0]; *p; ++p) {
        if (*p == '+' || *p == '-' || *p == '^') {
            sign = *p;
            continue;
        }
        uint32_t attribute = AttributeOfLetter(*p);
        if (!sign || !attribute)
            continue;  // letters before the first sign are ignored
        (sign == '+' ? add : sign == '-' ? remove : toggle) |= attribute;
    }
    return WalkPattern(g_arg_text[1], TextToInteger(g_arg_text[2]), strcmp(g_arg_text[3], "1") == 0,
                       [=](const std::string& path, const platform::FileFindData& found) {
                           // The order is fixed, whatever order the script wrote: remove, add,
                           // toggle. "+R-R" thus leaves R set, while "+R^R" clears it. For a file
                           // with R and A, "-R+H^A" goes from A to A and H, and ends with H alone.
                           uint32_t attributes = ((found.attributes & ~remove) | add) ^ toggle;
                           // Bits the search reports but this command does not set, such as the
                           // folder bit, are masked out. If nothing is left, Normal stands for
                           // having no attributes.
                           attributes &= SettableAttributes;
                           return platform::TrySetFileAttributes(path.c_str(),
                                                                 attributes ? attributes : platform::AttributeNormal);
                       });
}

// FileSetTime [, YYYYMMDDHH24MISS, FilePattern, WhichTime, OperateOnFolders, Recurse]
ResultCode RunFileSetTime(Line&) {
    // The current time is the default. It is fixed once, before the walk, so all matched files
    // receive the same time; a given stamp is read as local time and converted.
    uint64_t file_time = platform::SystemTimeAsFileTime();
    if (*g_arg_text[0]) {
        platform::CalendarTime local;
        if (!TryParseStamp(g_arg_text[0], &local) || !platform::TryLocalTimeToFileTime(local, &file_time))
            return Failed(ErrorInvalidParameter);
    }
    platform::FileTimeKind kind = platform::FileTimeKind::Modified;
    // An empty WhichTime yields a blank here and falls to the default, so it means the
    // modification time, as does any letter other than C or A.
    switch (g_arg_text[2][0] | 0x20) {
    case 'c': kind = platform::FileTimeKind::Created; break;
    case 'a': kind = platform::FileTimeKind::Accessed; break;
    default: break;
    }
    // Only the exact text "1" turns recursion on.
    return WalkPattern(g_arg_text[1], TextToInteger(g_arg_text[3]), strcmp(g_arg_text[4], "1") == 0,
                       [=](const std::string& path, const platform::FileFindData&) {
                           return platform::TrySetFileTime(path.c_str(), kind, file_time);
                       });
}
