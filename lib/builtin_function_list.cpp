// The engine's part of the built-in function table: the list of its files' tables.
#include "lib/builtin_function_table.h"

#include "lib/file_commands.h"
#include "lib/math_functions.h"
#include "lib/memory_functions.h"
#include "lib/object_functions.h"
#include "lib/regex_match.h"
#include "lib/script_introspection.h"
#include "lib/string_functions.h"
#include "objects/com_functions.h"

std::span<const BuiltInFunctionTable> EngineFunctionTables() {
    static const BuiltInFunctionTable Tables[] = {
        StringFunctionTable, MathFunctionTable,          RegExFunctionTable, MemoryFunctionTable,
        FileFunctionTable,   IntrospectionFunctionTable, ObjectFunctionTable, ComFunctionTable,
    };
    return Tables;
}
