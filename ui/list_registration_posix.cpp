// Natively there are no script windows, so the list functions have no routines.
#include "ui/list_functions.h"

void RegisterListFunctions() {}
