// Where the text and number library hands its routines to the function table and the
// command dispatcher.
#include "lib/text_library.h"

#include "exec/command_dispatch.h"
#include "lib/math_functions.h"
#include "lib/number_commands.h"
#include "lib/random.h"
#include "lib/regex_match.h"
#include "lib/string_commands.h"
#include "lib/string_functions.h"
#include "lib/transform.h"
#include "loader/command_table.h"
#include "platform/platform.h"

// Connects the library to the rest of the program in one pass. The three function groups register
// themselves first, then each command's action code is paired with the routine that carries it
// out, and the random generator is seeded last. The command routines are only handed over as
// pointers here, so none of them runs during registration. A command whose pair is absent from
// this list is not connected by this function, even if its routine is compiled in. Nothing is
// returned, so callers get no word of how a step went.
void RegisterTextLibrary() {
    RegisterStringFunctions();
    RegisterMathFunctions();
    RegisterRegExFunctions();
    SetCommandRoutine(ActionStringLeft, RunStringLeft);
    SetCommandRoutine(ActionStringRight, RunStringRight);
    SetCommandRoutine(ActionStringMid, RunStringMid);
    SetCommandRoutine(ActionStringTrimLeft, RunStringTrimLeft);
    SetCommandRoutine(ActionStringTrimRight, RunStringTrimRight);
    SetCommandRoutine(ActionStringLower, RunStringLower);
    SetCommandRoutine(ActionStringUpper, RunStringUpper);
    SetCommandRoutine(ActionStringLen, RunStringLen);
    SetCommandRoutine(ActionStringGetPos, RunStringGetPos);
    SetCommandRoutine(ActionStringReplace, RunStringReplace);
    SetCommandRoutine(ActionStringSplit, RunStringSplit);
    SetCommandRoutine(ActionStringCaseSense, RunStringCaseSense);
    SetCommandRoutine(ActionAutoTrim, RunAutoTrim);
    SetCommandRoutine(ActionAdd, RunAddCommand);
    SetCommandRoutine(ActionSubtract, RunSubtractCommand);
    SetCommandRoutine(ActionMultiply, RunMultiplyCommand);
    SetCommandRoutine(ActionDivide, RunDivideCommand);
    SetCommandRoutine(ActionSetFormat, RunSetFormat);
    SetCommandRoutine(ActionRandom, RunRandom);
    SetCommandRoutine(ActionTransform, RunTransform);
    SetCommandRoutine(ActionSort, RunSort);
    SetCommandRoutine(ActionFormatTime, RunFormatTime);
    // The low 32 bits of the system time: a different sequence on every run.
    SeedRandomGenerator(static_cast<uint32_t>(platform::SystemTimeAsFileTime()));
}
