// Only engine headers; a mention of #include "host/lifecycle.h" in a comment is no include.
#include "exec/hostname.h"
#include "lib/windows_text.h"
#include <vector>
