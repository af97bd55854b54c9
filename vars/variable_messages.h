// Every message text of the variables layer, in one place so the wording is reviewed together.
#pragma once

namespace variable_messages {

// printf format: "variable" or "function", the name, and ThreadExitSuffix at run time.
constexpr const char* IllegalCharacter = "The following %s name contains an illegal character:\n\"%-1.300s\"%s";
constexpr const char* ThreadExitSuffix = "\n\nThe current thread will exit.";
constexpr const char* NameTooLong = "Variable name too long.";
constexpr const char* NameTooLongAtRunTime = "Variable name too long.  The current thread will exit.";
constexpr const char* IllegalParameterName = "Illegal parameter name.";
constexpr const char* OutOfMemory = "Out of memory.";
constexpr const char* OutOfMemoryAtRunTime = "Out of memory.  The current thread will exit.";
constexpr const char* MemoryLimitReached =
    "Memory limit reached (see #MaxMem in the help file).  The current thread will exit.";
constexpr const char* DynamicNameTooLong =
    "This dynamically built variable name is too long.  If this variable was not intended to be dynamic, "
    "remove the % symbols from it.";
constexpr const char* DynamicNameBlank =
    "This dynamic variable is blank. If this variable was not intended to be dynamic, remove the % symbols from it.";
constexpr const char* NotAllowedAsOutput = "Not allowed as an output variable.";

// #Warn texts, and the printf formats of their extra texts.
constexpr const char* UninitializedVariable = "Using value of uninitialized variable.";
constexpr const char* UninitializedDetail = "%s  (a %s variable%s)";
constexpr const char* SameNameAsGlobalSuffix = " with same name as a global";
constexpr const char* LocalSameAsGlobal = "Local variable with same name as global.";
constexpr const char* LocalSameAsGlobalDetail = "%s  (in function %s)";
constexpr const char* EnvironmentValueUsed = "Using value of environment variable.";

}  // namespace variable_messages
