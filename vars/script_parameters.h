// The parameters of this run, which the host takes from its command line at start; the
// variables "0", "1", ... are created from them (CreateScriptParameterVariables).
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> g_script_parameters;
