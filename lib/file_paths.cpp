// Paths and places: SplitPath, SetWorkingDir, DriveSpaceFree, and FileExist with the
// attribute letters it shares with FileGetAttrib.
#include <cstdio>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_token.h"
#include "exec/eval_value.h"
#include "lib/file_command_support.h"
#include "lib/file_routines.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

// Answers script requests about paths, folders and drives. SplitPath works on the text alone:
// SplitPathText cuts it into a PathParts and RunSplitPath hands the pieces to the output
// variables, so the path need not exist. FileExist asks the platform instead, with
// AttributesOfMatch finding the attributes and AttributeLetters spelling them out. The commands
// take their arguments from g_arg_text and g_arg_variable, and SetWorkingDir also updates the
// shared g_working_directory.
struct PathParts {
    std::string file_name, folder, extension, name_without_extension, drive;
};

PathParts SplitPathText(const std::string& value) {
    PathParts parts;
    size_t name_start = 0;
    size_t folder_end = 0;  // the folder is value[0, folder_end)
    size_t scheme = value.find("://");
    if (scheme != std::string::npos) {
        size_t slash = value.find_first_of("/\\", scheme + 3);
        parts.drive = value.substr(0, slash);
        // With nothing after the host there is no file name: the whole text is the folder, and
        // name and extension stay empty.
        if (slash == std::string::npos || slash + 1 >= value.size()) {
            parts.folder = value;
            return parts;
        }
        size_t last_slash = value.rfind('/');
        // When the last "/" belongs to "://" itself, the separator after the host was a backslash,
        // so the last backslash divides folder from name.
        size_t separator = last_slash >= scheme && last_slash < scheme + 3 ? value.rfind('\\') : last_slash;
        name_start = separator + 1;
        folder_end = separator;
    } else {
        // Leading blanks are skipped only to recognise the drive; folder and name are cut from the
        // unskipped text.
        size_t start = value.find_first_not_of(" \t");
        if (start == std::string::npos)
            start = value.size();
        if (value.compare(start, 2, "\\\\") == 0) {
            size_t server_end = value.find('\\', start + 2);
            parts.drive = value.substr(start, server_end == std::string::npos ? std::string::npos : server_end - start);
        } else if (start + 1 < value.size() && value[start + 1] == ':') {
            parts.drive = value.substr(start, 2);
        }
        size_t backslash = value.rfind('\\');
        size_t colon = value.rfind(':');
        if (backslash != std::string::npos) {
            name_start = backslash + 1;
            folder_end = backslash;
        } else if (colon != std::string::npos) {
            // "C:a.txt" has no backslash, so the folder keeps the colon: "C:" and "a.txt".
            name_start = colon + 1;
            folder_end = colon + 1;
        }
    }
    parts.file_name = value.substr(name_start);
    parts.folder = value.substr(0, folder_end);
    // The last period counts: "a.tar.gz" gives extension "gz" and name "a.tar". Without a period,
    // substr(0, npos) keeps the whole name.
    size_t period = parts.file_name.rfind('.');
    parts.extension = period == std::string::npos ? std::string() : parts.file_name.substr(period + 1);
    parts.name_without_extension = parts.file_name.substr(0, period);
    return parts;
}

// A pattern's first match, or the attributes of a plain path; InvalidFileAttributes when
// nothing matches.
uint32_t AttributesOfMatch(const char* pattern) {
    if (!*pattern)
        return platform::InvalidFileAttributes;
    // The "?" in a "\\?\" prefix is no wildcard, so the test starts after it; the lookups still
    // get the full pattern.
    const char* path = strncmp(pattern, "\\\\?\\", 4) == 0 ? pattern + 4 : pattern;
    if (!HasWildcards(path))
        return platform::FileAttributes(pattern);
    platform::FileSearch search;
    platform::FileFindData found;
    return search.TryFindFirst(pattern, &found) ? found.attributes : platform::InvalidFileAttributes;
}

}  // namespace

// The table's order is the order of the letters, so a read-only folder gives "RD". `letters` needs
// room for all nine letters and the terminator.
void AttributeLetters(uint32_t attributes, char* letters) {
    static const struct {
        uint32_t attribute;
        char letter;
    } Letters[] = {
        {platform::AttributeReadOnly, 'R'}, {platform::AttributeArchive, 'A'},    {platform::AttributeSystem, 'S'},
        {platform::AttributeHidden, 'H'},   {platform::AttributeNormal, 'N'},     {platform::AttributeDirectory, 'D'},
        {platform::AttributeOffline, 'O'},  {platform::AttributeCompressed, 'C'}, {platform::AttributeTemporary, 'T'},
    };
    for (const auto& row : Letters)
        if (attributes & row.attribute)
            *letters++ = row.letter;
    *letters = '\0';
}

void FileExistFunction(EvalToken& result, EvalToken* parameters[], int) {
    char number_buffer[NumberBufferSize];
    const char* pattern = TokenToText(*parameters[0], number_buffer);
    uint32_t attributes = AttributesOfMatch(pattern);
    char* letters = result.scratch_buffer;
    if (attributes == platform::InvalidFileAttributes)
        *letters = '\0';
    else
        AttributeLetters(attributes, letters);
    // The text lives in the result's own scratch buffer, because number_buffer ends with this
    // call.
    result.kind = TkString;
    result.text = letters;
}

// SplitPath, InputVar [, OutFileName, OutDir, OutExtension, OutNameNoExt, OutDrive]
ResultCode RunSplitPath(Line&) {
    // All parts are separate copies made before the first assignment, so an output that is also
    // the input variable cannot disturb the later ones.
    PathParts parts = SplitPathText(g_arg_text[0]);
    const std::string* values[] = {&parts.file_name, &parts.folder, &parts.extension, &parts.name_without_extension,
                                   &parts.drive};
    for (int index = 0; index < 5; ++index) {
        Variable* output = g_arg_variable[index + 1];
        if (output && output->Assign(values[index]->data(), values[index]->size()) != Ok)
            return Fail;
    }
    return Ok;
}

// SetWorkingDir, DirName
ResultCode RunSetWorkingDir(Line&) {
    std::string folder = g_arg_text[0];
    // A bare drive would go to that drive's own current folder; the script means its root.
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    if (folder.empty() || !platform::TrySetWorkingFolder(folder.c_str()))
        return Failed(folder.empty() ? ErrorInvalidParameter : platform::LastSystemError());
    // Read back from the system, so that a relative argument is stored as the resulting folder
    // rather than as typed.
    std::string current = platform::CurrentDirectory();
    snprintf(g_working_directory, sizeof g_working_directory, "%s", current.c_str());
    return Succeeded();
}

// DriveSpaceFree, OutputVar, Path
ResultCode RunDriveSpaceFree(Line&) {
    Variable* output = g_arg_variable[0];
    // Emptied first, so that a later failure does not leave an old number behind.
    if (output)
        output->AssignEmpty();
    std::string path = g_arg_text[1];
    if (path.empty() || path.back() != '\\')
        path += '\\';
    if (path.size() >= MaxPath)
        return Failed(ErrorBufferOverflow);
    uint64_t bytes = 0;
    if (!platform::TryGetFreeDiskSpace(path.c_str(), &bytes))
        return Failed(platform::LastSystemError());
    // Whole megabytes, rounded down: 1572864 bytes give 1.
    if (output && output->Assign(static_cast<int64_t>(bytes / 1048576)) != Ok)
        return Fail;
    return Succeeded();
}
