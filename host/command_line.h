// The program's command line: the switches that change how it starts, and the script
// parameters that follow them.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    bool restart = false;          // "/R" or "/restart": started by Reload
    bool force = false;            // "/F" or "/force": skip the single-instance check
    bool error_to_stdout = false;  // "/ErrorStdOut"
    std::vector<std::string> parameters;  // become the variables 1, 2, ... with the count in 0
};

// Walks the arguments after the program's own name. Switches are whole arguments matched
// ignoring case; the first argument that is not a switch starts the parameters, and from
// there on every argument is a parameter, switches included.
CommandLine ParseCommandLine(int argument_count, const char* const arguments[]);
