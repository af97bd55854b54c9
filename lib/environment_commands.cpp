// EnvGet, EnvSet and OutputDebug, over the platform layer's environment and debugger output.
#include <string>

#include "exec/argument_expansion.h"
#include "exec/error_level.h"
#include "lib/system_commands.h"
#include "platform/platform.h"
#include "vars/variable.h"

// EnvGet, OutputVar, EnvVarName: a variable that does not exist reads as the empty string.
ResultCode RunEnvGet(Line&) {
    Variable* output = g_arg_variable[0];
    if (!output)
        return Ok;
    std::string value;
    if (!*g_arg_text[1] || !platform::TryGetEnvironmentVariable(g_arg_text[1], &value))
        value.clear();
    return output->Assign(value.data(), value.size());
}

// EnvSet, EnvVar, Value: for this process and the programs it starts from now on.
ResultCode RunEnvSet(Line&) {
    return SetErrorLevel(platform::TrySetEnvironmentVariable(g_arg_text[0], g_arg_text[1]) ? Outcome::Success
                                                                                           : Outcome::Failure);
}

ResultCode RunOutputDebug(Line&) {
    if (g_arg_text[0])
        platform::WriteDebugOutput(g_arg_text[0]);
    return Ok;
}
