// Merging a script with the files its #Include and #IncludeAgain lines name into one UTF-8
// text, as the packer stores it. Portable: files are reached only through IncludeFiles, so the
// merge can be exercised without a file system.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace packer {

enum class PathKind { Missing, File, Directory };

// The file system as the merge sees it. Paths are UTF-8; full paths are whatever the
// implementation's ResolvePath returns and are only ever handed back to it.
class IncludeFiles {
public:
    virtual ~IncludeFiles() = default;
    // The full path of `path`, taken relative to `base_directory` unless it is absolute.
    virtual std::string ResolvePath(const std::string& base_directory, const std::string& path) = 0;
    // The directory that holds the file at `full_path`.
    virtual std::string DirectoryOf(const std::string& full_path) = 0;
    virtual PathKind Classify(const std::string& full_path) = 0;
    // The file's bytes, or nothing when it cannot be read.
    virtual std::optional<std::string> TryReadFile(const std::string& full_path) = 0;
};

struct MergeResult {
    bool succeeded = false;
    std::string text;   // the merged script, every line ended by "\n", when succeeded
    std::string error;  // one line without the program's prefix, when not
};

// Merges the script at `script_path` (as given by the user; shown in messages) with its
// includes. Line ends of every kind become "\n"; byte-order marks are dropped and UTF-16 LE
// text is converted to UTF-8.
[[nodiscard]] MergeResult MergeScript(IncludeFiles& files, const std::string& script_path);

// The UTF-8 form of a file's bytes: a UTF-8 mark is dropped, a UTF-16 LE mark means the rest
// is UTF-16 LE, and anything else is taken as UTF-8 as it is.
std::string DecodeScriptBytes(const std::string& bytes);

// The text split into lines at CR LF, LF and lone CR (the run-time's reader ends lines at all
// three), without the line ends. A final line end does not start another line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace packer
