// Enumerators: EnumBase, the protocol every enumerator answers (Next through Invoke, for the
// For loop and for scripts), and Enumerator, which walks an Object's fields in storage order.
#pragma once

#include "objects/object.h"

struct Variable;

struct EnumBase : ObjectBase {
    ResultCode Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                      int parameter_count) override;
    // Assigns the next key and value to the variables that are given; 1 when there was one,
    // 0 at the end.
    virtual int Next(Variable* key, Variable* value) = 0;
};

// Visits integer keys ascending, then object keys, then text keys. Positions are not adjusted
// when the object changes meanwhile, so a field inserted or removed before the current one
// shifts what comes next.
struct Enumerator : EnumBase {
    // Takes a reference of its own to `object`.
    explicit Enumerator(Object& object) : object(object) { object.AddRef(); }
    int Next(Variable* key, Variable* value) override;

    Object& object;
    int position = -1;

protected:
    ~Enumerator() override { object.Release(); }
};

// Installs the For loop's access to enumerators: _NewEnum() of the object, then Next() until
// it is false, both through the invoke protocol so that a script may define either.
void RegisterEnumerationRoutines();
