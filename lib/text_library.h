// Installing the text and number library: the string, math and regular-expression functions
// and the text, arithmetic, Transform, Sort and FormatTime commands.
#pragma once

// Registers every routine of the library and seeds the random generator from the clock.
void RegisterTextLibrary();
