// The interface every script object answers (IObject: get, set or call a member; count
// references) and ObjectBase, the reference-counted base of every object that is freed when
// its last reference goes. Also the few helpers an Invoke uses to hand back its result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exec/eval_token.h"
#include "exec/result_code.h"

// The low two bits are the mode; the rest are combined with it by OR.
enum InvokeFlags : int {
    InvokeGet = 0,
    InvokeSet = 1,
    InvokeCall = 2,
    InvokeModeMask = 3,
    // The object is searched as the base of the real target, which is the this-token.
    InvokeViaBase = 0x10000,
    // Meta-functions (__Get, __Set, __Call) may be looked up.
    InvokeMeta = 0x20000,
    // Only with a Func: the first parameter is the this-object and is passed to the function.
    InvokeAsMethod = 0x40000,
};

inline int InvokeMode(int flags) { return flags & InvokeModeMask; }

// Every script object. Invoke returns Ok (handled), Fail, Returned (a called function ended
// through Return; for a meta-function the default behaviour is then skipped) or CondFalse
// (the object did not handle the request).
//  - `result` arrives holding the empty string (TkString); a member that produces a value
//    sets its kind and value (objects with a reference of their own). Text goes through
//    SetResultText below.
//  - `this_token` is the token through which the target was reached: the object itself, a
//    variable holding it, or, for a non-object target, the value. Methods receive it first.
//  - `parameters`: the member name or keys; for a set followed by the value; for a call the
//    method name followed by the arguments.
// AddRef and Release return the new reference count.
struct IObject {
    virtual ResultCode Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                              int parameter_count) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Objects are never deleted through this interface: Release decides.
    ~IObject() = default;
};

// Born with one reference, owned by its creator. Release at count 1 asks Delete; when Delete
// agrees the object is gone (Release returns 0), otherwise the count goes down as usual.
class ObjectBase : public IObject {
public:
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    uint32_t AddRef() override { return ++reference_count; }
    uint32_t Release() override;

protected:
    ObjectBase() = default;
    // Runs the destructor and frees the object (which must have come from plain new).
    // Returns false when the object must live on: it was given a new reference meanwhile.
    virtual bool Delete();
    virtual ~ObjectBase() = default;

    uint32_t reference_count = 1;
};

// --- Results ---

// Text into `result` as TkString: into its scratch buffer when it has one and the text fits
// (ResultScratchSize - 1 bytes), else into a malloc'd block in `heap_block` that the taker
// frees (see ReleaseResult). Out of memory leaves the empty string.
void SetResultText(EvalToken& result, const char* text, size_t length);
void SetResultText(EvalToken& result, const char* text);
inline void SetResultInteger(EvalToken& result, int64_t value) {
    result.kind = TkInteger;
    result.int_value = value;
}
inline void SetResultFloat(EvalToken& result, double value) {
    result.kind = TkFloat;
    result.float_value = value;
}
// Takes over one reference held by the caller.
inline void SetResultObject(EvalToken& result, IObject* object) {
    result.kind = TkObject;
    result.object = object;
}
// A fresh result token as Invoke expects it, with `scratch` (ResultScratchSize bytes, or null).
EvalToken EmptyResult(char* scratch);
// Drops what a result token owns (an object reference, a heap text block) and makes it the
// empty string again with `scratch`. (A number result overlays the scratch pointer on 32-bit
// builds, so the caller passes it back in.)
void ReleaseResult(EvalToken& result, char* scratch = nullptr);
