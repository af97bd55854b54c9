// The enumerators of COM values for the For loop: ComEnum over a collection's IEnumVARIANT,
// ComArrayEnum over the elements of a one-dimensional SAFEARRAY.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "objects/com_object_win.h"
#include "objects/enumerator.h"

struct ComEnum : EnumBase {
    // Takes over one reference to `enumerator`.
    explicit ComEnum(IEnumVARIANT* enumerator) : enumerator(enumerator) {}
    // The item and its VARTYPE.
    int Next(Variable* item, Variable* type) override;

    IEnumVARIANT* enumerator;

protected:
    ~ComEnum() override { enumerator->Release(); }
};

struct ComArrayEnum : EnumBase {
    // Takes a reference to `array_object` and keeps its data locked while it lives. Null
    // (with the HRESULT in *code) for an array that is not one-dimensional or cannot be locked.
    static ComArrayEnum* Create(ComObject& array_object, HRESULT* code);
    int Next(Variable* element, Variable* type) override;

    ComObject& array_object;
    char* current;  // one element before the first at the start
    char* last;
    ULONG element_size;
    VARTYPE element_type;

protected:
    ComArrayEnum(ComObject& array_object, char* first, char* last, ULONG element_size, VARTYPE element_type)
        : array_object(array_object), current(first - element_size), last(last), element_size(element_size),
          element_type(element_type) {
        array_object.AddRef();
    }
    ~ComArrayEnum() override;
};

// An element of a SAFEARRAY as a VARIANT that shares the element's data: a VT_VARIANT
// element is itself; any other is a VARIANT of the element type made from its bytes.
VARIANT ElementVariant(const void* element, VARTYPE element_type, ULONG element_size);
