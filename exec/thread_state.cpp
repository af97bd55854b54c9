// The default thread settings that expressions read until the thread layer installs its own.
#include "exec/thread_state.h"

namespace {

ExpressionThreadState g_default_thread_state;

}  // namespace

ExpressionThreadState* g_expression_thread_state = &g_default_thread_state;
