#include "exec/thread_settings.h"
