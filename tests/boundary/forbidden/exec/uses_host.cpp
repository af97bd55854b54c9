// A line with a semicolon; and a backslash \ before the include, so that counting is tested.
int first = 1; int second = 2;
#include "host/lifecycle.h"
