// ComObject's member access: get, set and call through IDispatch with positional and named
// arguments, the SAFEARRAY protocol (indexing, NewEnum, Clone, MinIndex, MaxIndex), and the
// release of what the object owns.
#include "objects/com_object_win.h"

#include <string>
#include <vector>

#include "exec/eval_value.h"
#include "loader/ascii_text.h"
#include "objects/com_enum_win.h"
#include "objects/com_event_win.h"

namespace {

std::string ParameterText(const EvalToken& token) {
    char buffer[NumberBufferSize];
    return TokenToText(token, buffer);
}

// The arguments of an IDispatch call, last script argument first as IDispatch expects; the
// ones converted from texts are cleared when the call is done, shared ones never.
class DispatchArguments {
public:
    DispatchArguments(EvalToken* parameters[], int count) : variants_(static_cast<size_t>(count)), shared_(static_cast<size_t>(count)) {
        for (int i = 0; i < count; ++i) {
            bool shared = false;
            TokenToVariant(*parameters[i], variants_[static_cast<size_t>(count - 1 - i)], &shared);
            shared_[static_cast<size_t>(count - 1 - i)] = shared;
        }
    }
    DispatchArguments(const DispatchArguments&) = delete;
    DispatchArguments& operator=(const DispatchArguments&) = delete;
    ~DispatchArguments() {
        for (size_t i = 0; i < variants_.size(); ++i)
            if (!shared_[i])
                VariantClear(&variants_[i]);
    }
    VARIANT* Data() { return variants_.empty() ? nullptr : variants_.data(); }
    UINT Count() const { return static_cast<UINT>(variants_.size()); }
    // The value of a set, which IDispatch expects first.
    const VARIANT& First() const { return variants_.front(); }

private:
    std::vector<VARIANT> variants_;
    std::vector<char> shared_;
};

ResultCode InvokeDispatch(ComObject& object, EvalToken& result, int mode, EvalToken* parameters[], int count) {
    std::string member = ParameterText(*parameters[0]);
    DispatchArguments arguments(parameters + 1, count - 1);
    DISPPARAMS call{arguments.Data(), nullptr, arguments.Count(), 0};
    DISPID put_id = DISPID_PROPERTYPUT;
    if (mode == InvokeSet) {
        call.rgdispidNamedArgs = &put_id;
        call.cNamedArgs = 1;
    }

    BSTR name = AnsiToBstr(member.c_str());
    DISPID id = 0;
    HRESULT code = object.Dispatch()->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    SysFreeString(name);
    VARIANT returned;
    VariantInit(&returned);
    EXCEPINFO exception{};
    bool done = false;
    if (SUCCEEDED(code)) {
        if (mode == InvokeSet && arguments.First().vt == VT_DISPATCH) {
            code = object.Dispatch()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUTREF, &call, nullptr,
                                             &exception, nullptr);
            done = SUCCEEDED(code);
            if (!done) {
                SysFreeString(exception.bstrSource);
                SysFreeString(exception.bstrDescription);
                SysFreeString(exception.bstrHelpFile);
                exception = EXCEPINFO{};
            }
        } else if (mode == InvokeCall && count == 1) {
            code = object.Dispatch()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &call, &returned,
                                             &exception, nullptr);
            done = code != DISP_E_MEMBERNOTFOUND;
        }
        if (!done) {
            VariantClear(&returned);
            WORD how = mode == InvokeSet ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
            code = object.Dispatch()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, how, &call,
                                             mode == InvokeSet ? nullptr : &returned, &exception, nullptr);
        }
    }
    if (FAILED(code)) {
        ReportComError(code, &exception, member.c_str());
        VariantClear(&returned);
    } else if (mode == InvokeSet) {
        const EvalToken& value = *parameters[count - 1];
        if (IObject* assigned = TokenObject(value)) {
            assigned->AddRef();
            SetResultObject(result, assigned);
        } else {
            // Numbers come back as their text, as every other value does.
            std::string text = ParameterText(value);
            SetResultText(result, text.data(), text.size());
        }
    } else {
        VariantToToken(returned, result, VariantUse::Consume);
    }
    SetComLastError(code);
    return Ok;
}

// --- SAFEARRAY ---

HRESULT CallArrayMethod(ComObject& object, EvalToken& result, EvalToken* parameters[], int count) {
    std::string name = ParameterText(*parameters[0]);
    const char* method = name.c_str();
    if (*method == '_')
        ++method;
    SAFEARRAY* array = object.Array();
    if (AsciiEqualIgnoringCase(method, "NewEnum")) {
        HRESULT code = S_OK;
        if (ComArrayEnum* enumerator = ComArrayEnum::Create(object, &code))
            SetResultObject(result, enumerator);
        return code;
    }
    if (AsciiEqualIgnoringCase(method, "Clone")) {
        SAFEARRAY* copy = nullptr;
        HRESULT code = SafeArrayCopy(array, &copy);
        if (SUCCEEDED(code))
            SetResultObject(result, new ComObject(reinterpret_cast<intptr_t>(copy), object.type, ComOwnsValue));
        return code;
    }
    bool maximum = AsciiEqualIgnoringCase(method, "MaxIndex");
    if (maximum || AsciiEqualIgnoringCase(method, "MinIndex")) {
        UINT dimension = count > 1 ? static_cast<UINT>(TokenToInteger(*parameters[1])) : 1;
        LONG bound = 0;
        HRESULT code = maximum ? SafeArrayGetUBound(array, dimension, &bound) : SafeArrayGetLBound(array, dimension, &bound);
        if (SUCCEEDED(code))
            SetResultInteger(result, bound);
        return code;
    }
    return DISP_E_UNKNOWNNAME;
}

// Frees what an element of `type` holds before its bytes are overwritten.
void ClearElement(void* element, VARTYPE type) {
    if (type == VT_BSTR) {
        SysFreeString(*static_cast<BSTR*>(element));
    } else if (type == VT_DISPATCH || type == VT_UNKNOWN) {
        if (IUnknown* unknown = *static_cast<IUnknown**>(element))
            unknown->Release();
    }
}

HRESULT SetArrayElement(SAFEARRAY* array, VARTYPE element_type, void* element, const EvalToken& value_token) {
    VARIANT value;
    bool shared = false;
    TokenToVariant(value_token, value, &shared);
    ComObject* source = TokenComObject(value_token);
    if (element_type == VT_VARIANT) {
        auto* target = static_cast<VARIANT*>(element);
        if (source && source->IsArray() && (source->flags & ComOwnsValue))
            return VariantCopy(target, &value);
        VariantClear(target);
        if (shared && (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal)
            value.punkVal->AddRef();
        *target = value;
        return S_OK;
    }
    if (value.vt != element_type) {
        VARIANT converted;
        VariantInit(&converted);
        HRESULT code = VariantChangeType(&converted, &value, 0, element_type);
        if (!shared)
            VariantClear(&value);
        if (FAILED(code))
            return code;
        value = converted;
        shared = false;
    } else if (shared && (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal) {
        value.punkVal->AddRef();
    } else if (shared && value.vt == VT_BSTR) {
        value.bstrVal = SysAllocStringLen(value.bstrVal, SysStringLen(value.bstrVal));
    }
    ClearElement(element, element_type);
    memcpy(element, &value.llVal, SafeArrayGetElemsize(array));
    return S_OK;
}

ResultCode InvokeArray(ComObject& object, EvalToken& result, int mode, EvalToken* parameters[], int count) {
    HRESULT code = S_OK;
    if (mode == InvokeCall) {
        code = CallArrayMethod(object, result, parameters, count);
    } else {
        SAFEARRAY* array = object.Array();
        UINT dimensions = SafeArrayGetDim(array);
        int index_count = mode == InvokeSet ? count - 1 : count;
        if (dimensions > 8 || static_cast<UINT>(index_count) != dimensions) {
            SetComLastError(DISP_E_BADPARAMCOUNT);
            return Ok;
        }
        LONG indexes[8];
        for (int i = 0; i < index_count; ++i) {
            if (TokenNumberType(*parameters[i]) == NotNumber) {
                SetComLastError(E_INVALIDARG);
                return Ok;
            }
            indexes[i] = static_cast<LONG>(TokenToInteger(*parameters[i]));
        }
        VARTYPE element_type = static_cast<VARTYPE>(object.type & VT_TYPEMASK);
        code = SafeArrayLock(array);
        if (SUCCEEDED(code)) {
            void* element = nullptr;
            code = SafeArrayPtrOfIndex(array, indexes, &element);
            if (SUCCEEDED(code)) {
                if (mode == InvokeSet) {
                    code = SetArrayElement(array, element_type, element, *parameters[count - 1]);
                    if (SUCCEEDED(code)) {
                        const EvalToken& value = *parameters[count - 1];
                        if (IObject* assigned = TokenObject(value)) {
                            assigned->AddRef();
                            SetResultObject(result, assigned);
                        } else {
                            std::string text = ParameterText(value);
                            SetResultText(result, text.data(), text.size());
                        }
                    }
                } else {
                    VARIANT value = ElementVariant(element, element_type, SafeArrayGetElemsize(array));
                    VariantToToken(value, result, VariantUse::Keep);
                }
            }
            SafeArrayUnlock(array);
        }
    }
    SetComLastError(code);
    if (FAILED(code))
        ReportComError(code);
    return Ok;
}

}  // namespace

ComObject::~ComObject() {
    if (IsInterface()) {
        if (event_sink)
            ReleaseEventSink(*this);
        Unknown()->Release();
    } else if (IsArray() && (flags & ComOwnsValue) && value) {
        SafeArrayDestroy(Array());
    }
}

ResultCode ComObject::Invoke(EvalToken& result, EvalToken&, int invoke_flags, EvalToken* parameters[],
                             int parameter_count) {
    int mode = InvokeMode(invoke_flags);
    if (parameter_count < (mode == InvokeSet ? 2 : 1)) {
        SetComLastError(DISP_E_BADPARAMCOUNT);
        ReportComError(DISP_E_BADPARAMCOUNT);
        return Ok;
    }
    if (type == VT_DISPATCH && value)
        return InvokeDispatch(*this, result, mode, parameters, parameter_count);
    if (IsArray() && value)
        return InvokeArray(*this, result, mode, parameters, parameter_count);
    SetComLastError(DISP_E_BADVARTYPE);
    ReportComError(NoValidComObject);
    return Ok;
}
