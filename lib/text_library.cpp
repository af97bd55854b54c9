// Where the text and number library hands its command routines to the dispatcher and its
// callout hook to the matcher.
#include "lib/text_library.h"

#include "exec/command_dispatch.h"
#include "lib/number_commands.h"
#include "lib/random.h"
#include "lib/regex_match.h"
#include "lib/string_commands.h"
#include "lib/transform.h"
#include "loader/command_table.h"
#include "platform/platform.h"

void RegisterTextLibrary() {
    InstallCalloutBridge();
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
