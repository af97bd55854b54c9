#include "host/main_window_win.h"
