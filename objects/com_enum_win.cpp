// Walking COM collections and SAFEARRAYs with For: the item (or element) and its VARTYPE.
#include "objects/com_enum_win.h"

#include "exec/eval_value.h"
#include "vars/variable.h"

VARIANT ElementVariant(const void* element, VARTYPE element_type, ULONG element_size) {
    if (element_type == VT_VARIANT)
        return *static_cast<const VARIANT*>(element);
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = element_type;
    memcpy(&variant.llVal, element, element_size < sizeof variant.llVal ? element_size : sizeof variant.llVal);
    return variant;
}

int ComEnum::Next(Variable* item, Variable* type) {
    VARIANT variant;
    VariantInit(&variant);
    if (enumerator->Next(1, &variant, nullptr) != S_OK)
        return 0;
    VARTYPE item_type = variant.vt;
    if (item) {
        char scratch[ResultScratchSize];
        EvalToken value = EmptyResult(scratch);
        VariantToToken(variant, value, VariantUse::Consume);
        (void)AssignValue(*item, value);
        ReleaseResult(value, scratch);
    } else {
        VariantClear(&variant);
    }
    if (type)
        (void)type->Assign(static_cast<int64_t>(item_type));
    return 1;
}

ComArrayEnum* ComArrayEnum::Create(ComObject& array_object, HRESULT* code) {
    SAFEARRAY* array = array_object.Array();
    if (SafeArrayGetDim(array) != 1) {
        *code = E_NOTIMPL;
        return nullptr;
    }
    char* data = nullptr;
    *code = SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    if (FAILED(*code))
        return nullptr;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    ULONG element_size = SafeArrayGetElemsize(array);
    char* last = data + static_cast<intptr_t>(upper - lower) * static_cast<intptr_t>(element_size);
    return new ComArrayEnum(array_object, data, last, element_size, static_cast<VARTYPE>(array_object.type & VT_TYPEMASK));
}

ComArrayEnum::~ComArrayEnum() {
    SafeArrayUnaccessData(array_object.Array());
    array_object.Release();
}

int ComArrayEnum::Next(Variable* element, Variable* type) {
    if (current + element_size > last)
        return 0;
    current += element_size;
    VARIANT value = ElementVariant(current, element_type, element_size);
    if (element)
        AssignVariant(*element, value);
    if (type)
        (void)type->Assign(static_cast<int64_t>(value.vt));
    return 1;
}
