// The built-in text functions: StrLen, SubStr, Trim, LTrim, RTrim, InStr, Asc and Chr.
#pragma once

void RegisterStringFunctions();
