// Command-line switches and script parameters.
#include "host/command_line.h"

#include "loader/ascii_text.h"

namespace {

bool SwitchIs(const char* argument, const char* short_form, const char* long_form) {
    // A null long_form marks a switch with a single spelling, so it is tested before the
    // comparison.
    return AsciiEqualIgnoringCase(argument, short_form) || (long_form && AsciiEqualIgnoringCase(argument, long_form));
}

}  // namespace

CommandLine ParseCommandLine(int argument_count, const char* const arguments[]) {
    CommandLine result;
    int index = 1;
    for (; index < argument_count; ++index) {
        const char* argument = arguments[index];
        if (SwitchIs(argument, "/R", "/restart"))
            result.restart = true;
        else if (SwitchIs(argument, "/F", "/force"))
            result.force = true;
        else if (SwitchIs(argument, "/ErrorStdOut", nullptr))
            result.error_to_stdout = true;
        else
            break;
    }
    // Resumes at the argument that ended the first loop: "/F a.txt /R" sets force and yields the
    // parameters "a.txt" and "/R", with restart still false.
    for (; index < argument_count; ++index)
        result.parameters.emplace_back(arguments[index]);
    return result;
}
