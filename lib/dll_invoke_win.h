// The hand-written machine-code routine that makes a native call with arguments prepared as
// raw machine words, and the exception handler it registers, which turns an exception raised
// by the called function into a recorded code and a return to the caller.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

#if defined(_WIN64)
// Loads the first four slots into RCX, RDX, R8, R9 and also into XMM0 to XMM3 (so float
// arguments arrive in whichever the callee reads), the rest onto the stack above the 32-byte
// shadow space, and calls `function`. `slots` has room for at least four entries. The
// integer result is returned; XMM0 is stored in *float_result. After an exception the result
// is 0 and *exception_code holds the exception's code.
uint64_t QlsInvokeNative(void* function, const uint64_t* slots, size_t slot_count, double* float_result,
                         uint32_t* exception_code);
#else
// Pushes `words` from last to first and calls `function`. The EDX:EAX result is returned;
// with a non-null `float_result` the value on top of the floating-point stack is popped into
// it. *stack_delta receives how many bytes of the pushed arguments the function left on the
// stack (negative when it removed more); the stack is put right afterwards either way.
uint64_t QlsInvokeNative(void* function, const uint32_t* words, size_t word_count, double* float_result,
                         int32_t* stack_delta, uint32_t* exception_code);
#endif

}
