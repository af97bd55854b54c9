// What the files of the variables layer share among themselves and nobody else needs: the
// services other subsystems install, the warnings, and the error channel for run-time errors.
#pragma once

#include <cstddef>

#include "exec/error_reporting.h"
#include "exec/result_code.h"
#include "vars/variable.h"

extern ClipboardRoutines g_clipboard_routines;

// Reports an error of the current line (a load error while no line exists). Fail.
ResultCode ReportVariableError(Message message, Severity severity = Severity::RunTimeError);
ResultCode ReportVariableError(const FormattedMessage& message, Severity severity = Severity::RunTimeError);

// Gives the unset-variable warning for `variable` (an empty ordinary variable never
// assigned) when #Warn asks for it in its scope.
void WarnUnsetVariable(Variable& variable);
// Gives the use-of-environment warning for `variable` when #Warn asks for it.
void WarnEnvironmentValueUsed(const Variable& variable);

// Arranges, once, for the heap memory of every listed variable and of the lists themselves
// to be given back at exit, before the load-time arena that holds the records goes away.
void ReleaseVariableMemoryAtExit();
