// The conversions between script values and VARIANTs, and between the system code page and
// the UTF-16 of BSTRs.
#include <string>

#include "exec/eval_value.h"
#include "objects/com_enum_win.h"
#include "objects/com_object_win.h"
#include "vars/variable.h"

namespace {

// The interface of objects made by the .NET run-time, whose IDispatch they do not admit to
// through QueryInterface.
const GUID ManagedObjectInterface = {0x65074F7F, 0x63C0, 0x304E, {0xAF, 0x0A, 0xD5, 0x17, 0x41, 0xCB, 0x4A, 0x8D}};

void SetText(EvalToken& result, const std::string& text) { SetResultText(result, text.data(), text.size()); }

// An interface pointer as a script value: an enumerator, a dispatch wrapper or an unknown one.
void UnknownToToken(IUnknown* unknown, EvalToken& result, VariantUse use) {
    IEnumVARIANT* enumerator = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator))) && enumerator) {
        SetResultObject(result, new ComEnum(enumerator));
        if (use == VariantUse::Consume)
            unknown->Release();
        return;
    }
    IDispatch* dispatch = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(ManagedObjectInterface, reinterpret_cast<void**>(&dispatch))) && dispatch) {
        SetResultObject(result, ComObject::FromInterface(dispatch));
        if (use == VariantUse::Consume)
            unknown->Release();
        return;
    }
    if (use == VariantUse::Keep)
        unknown->AddRef();
    SetResultObject(result, new ComObject(reinterpret_cast<intptr_t>(unknown), VT_UNKNOWN, 0));
}

// The data of a VARIANT as a ComObject keeps it: pointers at their own width, 64-bit types
// whole, and anything narrower as its sign-extended 32-bit word (the rest of the union may
// hold whatever the server left there).
int64_t RawValue(const VARIANT& variant) {
    if (variant.vt & (VT_ARRAY | VT_BYREF))
        return reinterpret_cast<intptr_t>(variant.byref);
    switch (variant.vt) {
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return variant.llVal;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_RECORD: return reinterpret_cast<intptr_t>(variant.byref);
    default: return variant.lVal;
    }
}

}  // namespace

BSTR AnsiToBstr(const char* text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return SysAllocString(L"");
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
    if (wide)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide, length);
    return wide;
}

void AppendWideAsAnsi(std::string& out, const wchar_t* text, int length) {
    if (!text)
        return;
    if (length < 0)
        length = static_cast<int>(wcslen(text));
    if (length == 0)
        return;
    int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, text, length, out.data() + start, size, nullptr, nullptr);
}

VARIANT ComObject::SharedVariant() const {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = type;
    variant.llVal = value;
    return variant;
}

ComObject* TokenComObject(const EvalToken& token) {
    IObject* object = TokenObject(token);
    return object ? dynamic_cast<ComObject*>(object) : nullptr;
}

void TokenToVariant(const EvalToken& token, VARIANT& variant, bool* shared) {
    VariantInit(&variant);
    *shared = false;
    if (IObject* object = TokenObject(token)) {
        if (auto* com = dynamic_cast<ComObject*>(object)) {
            variant = com->SharedVariant();
            *shared = true;
        }
        return;  // any other object has no VARIANT form
    }
    // A variable's text is passed as text unless the variable holds a number it was given.
    NumberType number = NotNumber;
    if (token.kind == TkVar) {
        const Variable& variable = *token.variable->Target();
        if (variable.attributes & (AttributeIntegerValid | AttributeDoubleValid))
            number = TokenNumberType(token);
    } else if (token.kind != TkString) {
        number = TokenNumberType(token);
    }
    if (number == IntegerNumber) {
        int64_t integer = TokenToInteger(token);
        if (integer >= INT32_MIN && integer <= INT32_MAX) {
            variant.vt = VT_I4;
            variant.lVal = static_cast<LONG>(integer);
        } else {
            variant.vt = VT_R8;
            variant.dblVal = static_cast<double>(integer);
        }
        return;
    }
    if (number == FloatNumber) {
        variant.vt = VT_R8;
        variant.dblVal = TokenToFloat(token);
        return;
    }
    char buffer[NumberBufferSize];
    variant.vt = VT_BSTR;
    variant.bstrVal = AnsiToBstr(TokenToText(token, buffer));
}

void VariantToToken(VARIANT& variant, EvalToken& result, VariantUse use) {
    VARTYPE type = variant.vt;
    switch (type) {
    case VT_EMPTY:
    case VT_NULL: SetResultText(result, "", 0); return;
    case VT_I2:
    case VT_BOOL: SetResultInteger(result, variant.iVal); return;
    case VT_I4: SetResultInteger(result, variant.lVal); return;
    case VT_ERROR: SetResultInteger(result, variant.scode); return;
    case VT_R4: SetResultFloat(result, variant.fltVal); return;
    case VT_R8: SetResultFloat(result, variant.dblVal); return;
    case VT_BSTR: {
        std::string text;
        AppendWideAsAnsi(text, variant.bstrVal, static_cast<int>(SysStringLen(variant.bstrVal)));
        SetText(result, text);
        if (use == VariantUse::Consume)
            VariantClear(&variant);
        return;
    }
    case VT_DISPATCH:
        if (!variant.pdispVal)
            return;
        if (use == VariantUse::Keep)
            variant.pdispVal->AddRef();
        SetResultObject(result, ComObject::FromInterface(variant.pdispVal));
        return;
    case VT_UNKNOWN:
        if (variant.punkVal)
            UnknownToToken(variant.punkVal, result, use);
        return;
    default: break;
    }
    if (type < VT_ARRAY && !(type & VT_BYREF)) {
        VARIANT text;
        VariantInit(&text);
        if (SUCCEEDED(VariantChangeType(&text, &variant, 0, VT_BSTR))) {
            std::string converted;
            AppendWideAsAnsi(converted, text.bstrVal, static_cast<int>(SysStringLen(text.bstrVal)));
            VariantClear(&text);
            SetText(result, converted);
            if (use == VariantUse::Consume)
                VariantClear(&variant);
            return;
        }
    }
    // Arrays, references and values without a text form stay COM values.
    SetResultObject(result, new ComObject(RawValue(variant), type, use == VariantUse::Consume ? ComOwnsValue : 0));
}

void AssignVariant(Variable& variable, VARIANT& variant) {
    char scratch[ResultScratchSize];
    EvalToken value = EmptyResult(scratch);
    VariantToToken(variant, value, VariantUse::Keep);
    (void)AssignValue(variable, value);
    ReleaseResult(value, scratch);
}
