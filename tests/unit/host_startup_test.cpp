// Command-line switches, the script's path names and the exit-reason words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/script_paths.h"
#include "loader/script_model.h"

namespace {

// One row pairs the arguments with the result expected from them; the test puts the program name
// in front itself.
struct CommandLineCase {
    std::vector<const char*> arguments;  // after the program's own name
    bool restart, force, error_to_stdout;
    std::vector<std::string> parameters;
};

// Switches count only up to the first argument that is not one. In the second row "/f" sets force,
// "x" ends the switches, and the "/r" behind it becomes a plain parameter, so restart stays false.
// Case is ignored, and a switch must match in full: "/Rx" is a parameter, and so is an empty
// argument.
TEST(CommandLine, SwitchesThenParameters) {
    const CommandLineCase cases[] = {
        {{}, false, false, false, {}},
        {{"/f", "x", "/r"}, false, true, false, {"x", "/r"}},
        {{"/R", "/FORCE", "/errorstdout"}, true, true, true, {}},
        {{"/restart", "/ErrorStdOut", "a b", "/F"}, true, false, true, {"a b", "/F"}},
        {{"/Rx", "/r"}, false, false, false, {"/Rx", "/r"}},
        {{"", "/r"}, false, false, false, {"", "/r"}},
    };
    for (const CommandLineCase& row : cases) {
        std::vector<const char*> argv = {"prog.exe"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        // The brackets keep an empty argument visible in a failure message: the last row prints as
        // "[][/r]".
        std::string shown;
        for (const char* argument : row.arguments)
            shown += std::string("[") + argument + "]";
        EXPECT_EQ(parsed.restart, row.restart) << shown;
        EXPECT_EQ(parsed.force, row.force) << shown;
        EXPECT_EQ(parsed.error_to_stdout, row.error_to_stdout) << shown;
        EXPECT_EQ(parsed.parameters, row.parameters) << shown;
    }
}

// The dot is part of the ending, so "vxl" alone fails while ".vxl" passes, and an ending followed
// by another one, as in "tool.vxl.exe", does not count.
TEST(ScriptPaths, LegacyDialectOnlyWhenTheNameEndsInVxl) {
    const struct {
        const char* name;
        bool legacy;
    } cases[] = {
        {"tool.vxl", true}, {"TOOL.VXL", true}, {".vxl", true}, {"tool.vxl.exe", false},
        {"tool.exe", false}, {"vxl", false}, {"tool.vx", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IsLegacyDialectName(row.name), row.legacy) << row.name;
}

TEST(ScriptPaths, NamesDeriveFromTheExecutablePath) {
    // The two paths differ only in case, so each check below also shows which argument its field
    // came from.
    ASSERT_TRUE(DeriveScriptPaths("C:\\Tools\\Launcher.exe", "C:\\tools\\launcher.exe"));
    EXPECT_STREQ(g_script.file_spec, "C:\\Tools\\Launcher.exe");
    EXPECT_STREQ(g_script.file_directory, "C:\\Tools");
    EXPECT_STREQ(g_script.file_name, "Launcher.exe");
    EXPECT_STREQ(g_script.main_window_title, "C:\\Tools\\Launcher.exe");
    EXPECT_STREQ(g_script.quoted_executable_path, "\"C:\\tools\\launcher.exe\"");
    // This directory keeps its trailing backslash, while file_directory above is stored without
    // one.
    EXPECT_STREQ(g_script.executable_directory, "C:\\tools\\");
    EXPECT_FALSE(g_script.legacy_dialect);

    // Without a backslash the whole path is the name; the directory is empty.
    ASSERT_TRUE(DeriveScriptPaths("Old.vxl", ""));
    EXPECT_STREQ(g_script.file_directory, "");
    EXPECT_STREQ(g_script.file_name, "Old.vxl");
    EXPECT_STREQ(g_script.main_window_title, "\\Old.vxl");
    EXPECT_TRUE(g_script.legacy_dialect);
    // g_script is a global shared by the tests of this process, so the legacy flag must not
    // outlive this one.
    g_script.legacy_dialect = false;
}

TEST(ExitReasons, WordsOfAExitReason) {
    // The reason value is the index, and the loop includes ExitSingleInstance. A new reason up to
    // that value needs its word here at the same position, or the loop reads the wrong word or
    // runs past the end.
    const char* expected[] = {"", "Close", "Error", "Close", "Logoff", "Shutdown", "Close", "Close",
                              "Menu", "Exit", "Reload", "Single"};
    for (int reason = 0; reason <= ExitSingleInstance; ++reason)
        EXPECT_STREQ(ExitReasonName(reason), expected[reason]) << reason;
}

}  // namespace
