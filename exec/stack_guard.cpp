// The native stack's headroom for script recursion.
#include "exec/stack_guard.h"

#include <cstddef>

#include "platform/platform.h"

namespace {

// One script level (a call's argument expansion, expression evaluation and line walk) takes a
// few kilobytes; reporting the error (a message box under Windows) takes more. Sanitizer
// builds have much larger frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t Headroom = 2 * 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t Headroom = 2 * 1024 * 1024;
#else
constexpr size_t Headroom = 384 * 1024;
#endif
#else
constexpr size_t Headroom = 384 * 1024;
#endif

}  // namespace

bool NativeStackIsLow() { return platform::RemainingStackBytes() < Headroom; }
