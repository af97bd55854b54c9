// Built into the host library although it sits in lib/: passed as a host file.
#include "host/main_window_win.h"
